#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/automation.h"
#include "protocol/protocol_rows.h"

namespace bz {

// The spreadsheet application ("Excel.Application") driven line by line: one line of texts fills
// one spreadsheet row (or column). Made for one export and dropped after it.
class SpreadsheetWriter {
 public:
  explicit SpreadsheetWriter(AutomationProvider& automation) : automation_(automation) {}

  bool always_start_new = false;  // false: use a running application when there is one
  bool horizontal = true;         // a line fills a row (true) or a column (false)
  int line = 1;                   // the row (or column) the next line fills
  std::vector<std::string> line_values;

  // True when an application is at hand (made visible); false, silently, when none can be reached
  // or started.
  bool Connect();
  // The following members throw AutomationError when the application refuses a call.
  void NewWorkbook();
  void PutLine();
  void AutoFitAll();

 private:
  AutomationProvider& automation_;
  std::shared_ptr<AutomationObject> application_;
};

// A cell text as the spreadsheet gets it: a text of fewer than five characters that holds a comma
// gets its first comma as a period (58,8 -> 58.8), so that the spreadsheet reads a number there;
// longer texts (12,34 and 1.23,45) keep their commas. Characters are counted, not bytes.
std::string SpreadsheetCellText(std::string_view cell);

// Fills a new workbook with every protocol row (heads in spreadsheet row 1) and fits the columns.
// Returns false, having sent nothing more, when no application could be reached. An application
// that refuses a call after that ends the export with AutomationError.
bool ExportToSpreadsheet(AutomationProvider& automation, const ProtocolRows& rows);

}  // namespace bz
