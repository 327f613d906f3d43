/*
 * Checks ExportToSpreadsheet and SpreadsheetWriter by the calls they leave in a
 * RecordingAutomation log. An export first asks for a running spreadsheet application and creates
 * one only if none runs. It then makes the application visible, adds a workbook, puts each grid
 * row into one sheet row cell by cell, and ends by fitting all columns. CellPuts builds the
 * expected puts for one row, and Concat joins such pieces into one whole expected log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/spreadsheet_export.h"
#include "platform/recording_automation.h"

namespace bz {
namespace {

using Log = std::vector<std::string>;

// The second row's speed has four characters and the third row's five, so only the second one has
// its comma changed in the sheet.
const ProtocolRows kTwoRuns = {
    {"Nr.", "Name", "Vorname", "Jahrgang", "Res 1", "Res 2", "Km/h", "Zeit", "Platz"},
    {"12", "Meier", "Jonas", "1987", "", "", "99,9", "40,23", "1"},
    {"27", "Gr\xC3\xB6\xC3\x9F", "Lukas", "1959", "", "", "123,4", "1.23,45", "2"},
};

// Rows and columns in the log count from 1: CellPuts(2, {a, b}) gives Cells(2, 1) and Cells(2, 2).
Log CellPuts(int row, const std::vector<std::string>& texts) {
  Log log;
  for (size_t i = 0; i < texts.size(); ++i) {
    log.push_back("Excel.Application.Cells(" + std::to_string(row) + ", " + std::to_string(i + 1) +
                  ") = \"" + texts[i] + "\"");
  }
  return log;
}

Log Concat(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The five calls that select all cells and fit their columns, sent after the last row of a full
// export.
const Log kAutoFit = {
    "get Excel.Application.cells",
    "Excel.Application.cells.select()",
    "get Excel.Application.Selection",
    "get Excel.Application.Selection.Columns",
    "Excel.Application.Selection.Columns.Autofit()",
};

TEST(SpreadsheetExport, StartsTheApplicationAndFillsOneRowPerGridRowThenFitsTheColumns) {
  RecordingAutomation automation;
  ASSERT_TRUE(ExportToSpreadsheet(automation, kTwoRuns));
  // Only 99,9 becomes 99.9; 40,23 and the texts of row 3 have five or more characters and keep
  // their commas.
  const Log expected = Concat({
      {"GetRunningObject Excel.Application", "CreateObject Excel.Application",
       "Excel.Application.visible = true", "get Excel.Application.Workbooks",
       "Excel.Application.Workbooks.add()"},
      CellPuts(1, kTwoRuns[0]),
      CellPuts(2, {"12", "Meier", "Jonas", "1987", "", "", "99.9", "40,23", "1"}),
      CellPuts(3, {"27", "Gr\xC3\xB6\xC3\x9F", "Lukas", "1959", "", "", "123,4", "1.23,45", "2"}),
      kAutoFit,
  });
  EXPECT_EQ(automation.Log(), expected);
}

TEST(SpreadsheetExport, UsesARunningApplicationWithoutStartingAnother) {
  RecordingAutomation automation(
      {.application_running = true, .can_start = true, .failing_member = ""});
  // With an application already running, no CreateObject may come between the lookup and making it
  // visible.
  ASSERT_TRUE(ExportToSpreadsheet(automation, {kTwoRuns[0]}));
  const Log log = automation.Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "GetRunningObject Excel.Application");
  EXPECT_EQ(log[1], "Excel.Application.visible = true");
}

TEST(SpreadsheetExport, NoApplicationAtHandSendsNothingAndSaysSo) {
  RecordingAutomation automation(
      {.application_running = false, .can_start = false, .failing_member = ""});
  // With none running and none able to start, the export returns false after the two lookups and
  // sends nothing else.
  EXPECT_FALSE(ExportToSpreadsheet(automation, kTwoRuns));
  EXPECT_EQ(automation.Log(),
            (Log{"GetRunningObject Excel.Application", "CreateObject Excel.Application"}));
}

TEST(SpreadsheetExport, ARefusedCallAfterConnectEndsTheExportWithTheError) {
  RecordingAutomation automation({.application_running = false,
                                  .can_start = true,
                                  .failing_member = "cells"});  // matches "Cells" too
  // The failing member matches Cells regardless of letter case, so the very first put throws and
  // is the last log entry; the exception leaves ExportToSpreadsheet.
  EXPECT_THROW(ExportToSpreadsheet(automation, kTwoRuns), AutomationError);
  const Log log = automation.Log();
  EXPECT_EQ(log.back(), "Excel.Application.Cells(1, 1) = \"Nr.\"");
}

TEST(SpreadsheetExport, ATextWithDoubleQuotesReachesItsCellUnchanged) {
  RecordingAutomation automation;
  const ProtocolRows rows = {{"7", "Ma\"ier", "\"Jo\" Jo"}};
  ASSERT_TRUE(ExportToSpreadsheet(automation, rows));
  const Log expected = CellPuts(1, rows[0]);
  const Log log = automation.Log();
  // The first five entries are the connect and workbook calls, so entries 5 to 7 are the three
  // puts, with inner quotes left undoubled.
  EXPECT_EQ(Log(log.begin() + 5, log.begin() + 8), expected);
}

TEST(SpreadsheetExport, AVerticalWriterFillsColumnsAndCountsLinesOnEmptyLists) {
  RecordingAutomation automation(
      {.application_running = true, .can_start = true, .failing_member = ""});
  SpreadsheetWriter writer(automation);
  ASSERT_TRUE(writer.Connect());
  // Vertical mode writes line_values down a column: line picks the column, and the values take
  // rows 1, 2 and so on.
  writer.horizontal = false;
  writer.PutLine();  // empty: only the line moves on
  writer.line_values = {"a", "b"};
  writer.PutLine();
  // Each PutLine moves line on by one even for an empty list, so two calls starting from 1 end at
  // 3, and the values landed in column 2.
  EXPECT_EQ(writer.line, 3);
  const Log log = automation.Log();
  EXPECT_EQ(Log(log.end() - 2, log.end()), (Log{"Excel.Application.Cells(1, 2) = \"a\"",
                                                "Excel.Application.Cells(2, 2) = \"b\""}));
}

TEST(SpreadsheetCellText, ATextShorterThanFiveCharactersGetsItsFirstCommaAsAPeriod) {
  struct Case {
    const char* cell;
    const char* expected;
  };
  // A comma becomes a period only when the text has fewer than five characters, and only the first
  // comma: 1,,2 gives 1.,2, while 12,34 and 1,2,3 keep every comma.
  const Case cases[] = {
      {"99,9", "99.9"},
      {"9,87", "9.87"},
      {"58,8", "58.8"},
      {"1,,2", "1.,2"},
      {"123,4", "123,4"},
      {"12,34", "12,34"},
      {"1.23,45", "1.23,45"},
      {"1,2,3", "1,2,3"},
      {"", ""},
      {"1234", "1234"},
      // Four characters, six bytes: the rule counts characters.
      {"\xC3\xA4\xC3\xB6,1", "\xC3\xA4\xC3\xB6.1"},
      // Five characters, eight bytes: too long.
      {"\xC3\xA4\xC3\xB6\xC3\xBC,1", "\xC3\xA4\xC3\xB6\xC3\xBC,1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpreadsheetCellText(c.cell), c.expected) << c.cell;
  }
}

}  // namespace
}  // namespace bz
