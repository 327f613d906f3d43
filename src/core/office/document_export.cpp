/*
 * Builds the protocol text and drives the word processor through an automation object to turn that
 * text into a table in a saved document.
 */
#include "office/document_export.h"

namespace bz {

namespace {
constexpr std::string_view kWordProcessorClass = "Word.Basic";
constexpr int32_t kTableColumns = 9;
constexpr int32_t kConvertFromTabs = 1;
constexpr int32_t kExtendSelection = 1;

}  // namespace

// Title "T" and one row {"a", "b c"} give T, CR LF twice, then a, TAB, "b c" in quotes, CR LF.
std::string DocumentText(std::string_view title, const ProtocolRows& rows) {
  std::string text(title);
  text += "\r\n\r\n";
  for (const std::vector<std::string>& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += '\t';
      text += QuoteDocumentCell(row[i]);
    }
    text += "\r\n";
  }
  return text;
}

IoResult ExportToDocument(AutomationProvider& automation, const DocumentExportRequest& request) {
  const bool show = request.mode == DocumentExportMode::kShow;
  bool saved = false;
  try {
    std::shared_ptr<AutomationObject> word = automation.CreateObject(kWordProcessorClass);
    word->Call(show ? "AppMaximize" : "AppMinimize");
    word->Call("FileOpen", {request.template_path});
    word->Call("Insert", {DocumentText(request.title, request.rows)});
    // Extends the selection up one line per row, which the table conversion then works on.
    word->Call("LineUp", {static_cast<int32_t>(request.rows.size()), kExtendSelection});
    word->Call("TextToTable", {},
               {{"ConvertFrom", kConvertFromTabs}, {"NumColumns", kTableColumns}});
    word->Call("FileSaveAs", {request.file_name});
    // Set before the close, so an exception from AppClose still ends in success.
    saved = true;
    if (!show) word->Call("AppClose");
  } catch (const std::exception& e) {
    // The automation layer's boundary. Whatever was saved stays saved; a failed close only costs
    // the office's memory.
    if (!saved) return IoResult::Fail("", e.what());
  }
  return IoResult::Ok();
}

}  // namespace bz
