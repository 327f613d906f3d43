/*
 * Drives a spreadsheet application through an AutomationProvider. Connect attaches to an
 * application or starts one. NewWorkbook opens a workbook and sets the line counter back to 1.
 * Each PutLine writes line_values into the next row or column, and AutoFitAll widens the columns.
 * ExportToSpreadsheet runs these steps in that order once per export, turning each cell into its
 * spreadsheet text first.
 */
#include "office/spreadsheet_export.h"

namespace bz {

namespace {
constexpr std::string_view kSpreadsheetClass = "Excel.Application";

// Counts UTF-8 characters by counting every byte that is not a continuation byte: "ä,5" is four
// bytes but three characters.
size_t CharacterCount(std::string_view utf8) {
  size_t count = 0;
  for (const char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;  // not a continuation byte
  }
  return count;
}
}  // namespace

bool SpreadsheetWriter::Connect() {
  // Cleared first, so a failed attempt never leaves an earlier application in use.
  application_.reset();
  if (!always_start_new) {
    try {
      application_ = automation_.GetRunningObject(kSpreadsheetClass);
    } catch (const AutomationError&) {
    }
  }
  if (!application_) {
    try {
      application_ = automation_.CreateObject(kSpreadsheetClass);
    } catch (const AutomationError&) {
      return false;
    }
  }
  if (!application_) return false;
  try {
    application_->Put("visible", {true});
  } catch (const AutomationError&) {
    // An application that cannot be made visible counts as unreachable, so the writer keeps none.
    application_.reset();
    return false;
  }
  return true;
}

void SpreadsheetWriter::NewWorkbook() {
  line = 1;
  AsObject(application_->Get("Workbooks"), "Workbooks")->Call("add");
}

void SpreadsheetWriter::PutLine() {
  int32_t position = 1;
  for (const std::string& value : line_values) {
    const int32_t row = horizontal ? line : position;
    const int32_t column = horizontal ? position : line;
    application_->Put("Cells", {row, column, value});
    ++position;
  }
  ++line;
}

void SpreadsheetWriter::AutoFitAll() {
  AsObject(application_->Get("cells"), "cells")->Call("select");
  auto selection = AsObject(application_->Get("Selection"), "Selection");
  AsObject(selection->Get("Columns"), "Columns")->Call("Autofit");
}

std::string SpreadsheetCellText(std::string_view cell) {
  std::string text(cell);
  const size_t comma = text.find(',');
  // Only the first comma changes: 58,8 (four characters) becomes 58.8, while 12,34 (five) stays as
  // it is.
  if (comma != std::string::npos && CharacterCount(text) < 5) text[comma] = '.';
  return text;
}

bool ExportToSpreadsheet(AutomationProvider& automation, const ProtocolRows& rows) {
  SpreadsheetWriter writer(automation);
  if (!writer.Connect()) return false;
  writer.NewWorkbook();
  for (const std::vector<std::string>& row : rows) {
    writer.line_values.clear();
    for (const std::string& cell : row) writer.line_values.push_back(SpreadsheetCellText(cell));
    writer.PutLine();
  }
  writer.AutoFitAll();
  return true;
}

}  // namespace bz
