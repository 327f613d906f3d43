/*
 * Drives ExportToDocument against a RecordingAutomation and compares the exact list of automation
 * calls it sends. The calls are: create the word processor object, set its window, open the
 * template, insert the tab-separated text, convert it into a nine-column table, save, and in
 * hidden mode close. Request builds one fixed request per mode, and Sequence builds the matching
 * expected log. A failing case can then cut that log to the calls made before the failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/document_export.h"
#include "platform/recording_automation.h"

namespace bz {
namespace {

using Log = std::vector<std::string>;

// The header row plus one data row; the blank in a name, the embedded double quote and the empty
// cells are what make kText show the quoting.
const ProtocolRows kRows = {
    {"Nr.", "Name", "Vorname", "Jahrgang", "Res 1", "Res 2", "Km/h", "Zeit", "Platz"},
    {"12", "van Meier", "Jo\"Jo", "1987", "", "", "89,5", "40,23", "1"},
};

// The text Insert receives: the title, a blank line, then one CRLF-ended line per row with
// tab-joined cells, where cells with a blank are quoted, an inner quote is doubled and empty cells
// stay empty.
const char* const kText =
    "Kreismeisterschaft 2026\r\n\r\n"
    "Nr.\tName\tVorname\tJahrgang\t\"Res 1\"\t\"Res 2\"\tKm/h\tZeit\tPlatz\r\n"
    "12\t\"van Meier\"\t\"Jo\"\"Jo\"\t1987\t\t\t89,5\t40,23\t1\r\n";

DocumentExportRequest Request(DocumentExportMode mode) {
  return {.mode = mode,
          .template_path = "/prog/Protokollvorlage.doc",
          .file_name = "/docs/2026-12-13-10-00.doc",
          .title = "Kreismeisterschaft 2026",
          .rows = kRows};
}

// window_call is the window call made right after the object is created, and close adds AppClose
// after the save.
Log Sequence(const char* window_call, bool close) {
  Log log = {
      "CreateObject Word.Basic",
      std::string("Word.Basic.") + window_call + "()",
      "Word.Basic.FileOpen(\"/prog/Protokollvorlage.doc\")",
      std::string("Word.Basic.Insert(\"") + kText + "\")",
      "Word.Basic.LineUp(2, 1)",
      "Word.Basic.TextToTable(ConvertFrom:=1, NumColumns:=9)",
      "Word.Basic.FileSaveAs(\"/docs/2026-12-13-10-00.doc\")",
  };
  if (close) log.push_back("Word.Basic.AppClose()");
  return log;
}

TEST(DocumentExport, SendsTheExactSequenceInEachMode) {
  struct Case {
    DocumentExportMode mode;
    Log expected;
  };
  // Shown mode maximizes and leaves the application open; hidden mode minimizes and closes it
  // after saving.
  const Case cases[] = {
      {DocumentExportMode::kShow, Sequence("AppMaximize", false)},
      {DocumentExportMode::kHidden, Sequence("AppMinimize", true)},
  };
  for (const Case& c : cases) {
    RecordingAutomation automation;
    const IoResult result = ExportToDocument(automation, Request(c.mode));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(automation.Log(), c.expected);
  }
}

TEST(DocumentExport, HiddenModeStopsSilentlyAtAMissingTemplate) {
  RecordingAutomation automation(
      {.application_running = false, .can_start = true, .failing_member = "FileOpen"});
  IoResult result = IoResult::Ok();
  EXPECT_NO_THROW(result = ExportToDocument(automation, Request(DocumentExportMode::kHidden)));
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.error().reason.empty());
  const Log expected = Sequence("AppMinimize", true);
  // Only create, minimize and the failed FileOpen are logged: nothing is inserted, saved or
  // closed.
  EXPECT_EQ(automation.Log(), Log(expected.begin(), expected.begin() + 3));
}

TEST(DocumentExport, NoWordProcessorMeansNothingSaved) {
  RecordingAutomation automation(
      {.application_running = false, .can_start = false, .failing_member = ""});
  const IoResult result = ExportToDocument(automation, Request(DocumentExportMode::kShow));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(automation.Log(), Log{"CreateObject Word.Basic"});
}

// AppClose comes after FileSaveAs, so its failure still yields ok.
TEST(DocumentExport, AFailedCloseAfterSavingStillCountsAsSaved) {
  RecordingAutomation automation(
      {.application_running = false, .can_start = true, .failing_member = "AppClose"});
  EXPECT_TRUE(ExportToDocument(automation, Request(DocumentExportMode::kHidden)).ok());
}

TEST(QuoteDocumentCell, QuotesBlanksControlCharactersAndDoubleQuotes) {
  struct Case {
    const char* cell;
    const char* expected;
  };
  // Only cells holding a blank, a tab, another control character or a double quote are quoted,
  // with inner quotes doubled, so a lone quote becomes four quote characters.
  const Case cases[] = {
      {"Meier", "Meier"},
      {"M\xC3\xBCller", "M\xC3\xBCller"},
      {"", ""},
      {"Res 1", "\"Res 1\""},
      {"Ma\"ier", "\"Ma\"\"ier\""},
      {"\"", "\"\"\"\""},
      {"a\tb", "\"a\tb\""},
      {"a\x01", "\"a\x01\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteDocumentCell(c.cell), c.expected) << c.cell;
}

// The office module splits the inserted lines into table cells: what was quoted comes back whole.
TEST(SplitDocumentLine, GivesBackTheCellsTheLineWasQuotedFrom) {
  const std::vector<std::vector<std::string>> rows = {
      {"1", "Meier", "Res 1", "", "Ma\"ier", "\"", "a\tb", "12,34", "007"},
      {""},
      {"", ""},
      {"\"\"", "x y"},
  };
  for (const auto& cells : rows) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i)
      line += (i > 0 ? "\t" : "") + QuoteDocumentCell(cells[i]);
    EXPECT_EQ(SplitDocumentLine(line), cells) << line;
  }
}

}  // namespace
}  // namespace bz
