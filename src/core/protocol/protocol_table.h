#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/sort_grid.h"
#include "platform/locale.h"

namespace bz {

// Enabled states of the protocol toolbar (sbLoad is always enabled).
struct ProtocolActions {
  bool can_save = false;
  bool can_export_spreadsheet = false;
  bool can_export_document = false;
  bool can_open_web_page = false;
  bool can_print = false;
  bool can_clear = false;
  std::string document_export_hint;
  friend bool operator==(const ProtocolActions&, const ProtocolActions&) = default;
};

// The results protocol on the sortable grid: one row per start number, heads
// in row 0, ranked by the current sort column after every change of a result.
class ProtocolTable {
 public:
  enum Column { kStartNumber = 0, kFamilyName, kFirstName, kBirthYear, kFree1, kFree2, kSpeed, kTime, kRank };
  static constexpr int kColCount = 9;
  static constexpr const char* kClearQuestion = "Zeitenprotokoll  l\xC3\xB6schen?";

  explicit ProtocolTable(Locale locale = Locale::German());
  ProtocolTable(const ProtocolTable&) = delete;
  ProtocolTable& operator=(const ProtocolTable&) = delete;

  SortGrid& Grid() { return grid_; }
  const SortGrid& Grid() const { return grid_; }

  void WriteHeads();
  int FindRunRow(const std::string& start_number) const;
  void SelectProtocolRow(int row);
  void AddRunRow(const std::string& start_number, const std::string& name,
                 const std::string& vorname, const std::string& jahrgang,
                 const std::string& reserve);
  void SetRunResult(const std::string& start_number, int32_t elapsed_ms);
  void VoidRunRow();
  void RankProtocol();
  static int CompareRunTimes(const std::string& a, const std::string& b);
  void UpdateProtocolActions();
  void ClearProtocol();
  void DeleteProtocolRow();

  // A text the user typed into an editable cell; stored as typed.
  void SetEditedCell(int col, int row, const std::string& text);

  // Replaces the data rows (a loaded file), then ranks and refreshes the toolbar.
  void ReplaceDataRows(const std::vector<std::vector<std::string>>& rows);
  // Row 0 and every data row, for the files, the web page and the backup.
  const std::vector<std::vector<std::string>>& AllRows() const { return grid_.AllRowTexts(); }

  const ProtocolActions& Buttons() const { return buttons_; }

  // What the protocol needs from the program around it.
  std::function<int()> CourseLength;                        // metres, for the speed
  std::function<std::string()> LastStoppedLaneNumberText;   // start number of the lane stopped last
  std::function<bool(const std::string& path)> FileExists;  // for the word template
  std::string WordTemplatePath;
  std::function<bool(const std::string& question)> AskYesNo;  // true only on "Ja"

  // Notifications.
  std::function<void(ProtocolTable&)> OnButtonsChanged;
  std::function<void(ProtocolTable&, bool allowed)>
      OnAccidentSelectable;                            // a row was selected by the user
  std::function<void(ProtocolTable&)> OnAccidentUsed;  // the accident voided a row
  std::function<void(ProtocolTable&)> OnChanged;       // any change of the data

  // Grid callbacks, installed on the grid at construction.
  void SortStyleFor(SortGrid& sender, int col, SortKind& style);
  void FormatCell(SortGrid& sender, int col, int row, GridDrawState state,
                              FormatOptions& format, bool& check_box, bool& combo_box,
                              bool& ellipsis);
  void AllowCellSelection(SortGrid& sender, int col, int row, bool& can_select);
  void OnRowSelected(SortGrid& sender);

 private:
  void EmptyRow(int row);
  void NotifyChanged();

  Locale locale_;
  SortGrid grid_;
  ProtocolActions buttons_;
};

}  // namespace bz
