#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/sort_grid.h"
#include "platform/locale.h"
#include "platform/signal.h"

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

// What the protocol asks of the program around it; every member may be left empty.
struct ProtocolServices {
  std::function<int()> course_length_m;  // for the speed
  // The start number whose row ranking keeps selected (the racer stopped last).
  std::function<std::string()> start_number_to_reselect;
  std::function<bool(const std::string& question)> ask_yes_no;  // true only on "Ja"
  std::string document_template_path;                           // the word-processor template
  std::function<bool(const std::string& path)> file_exists;
};

// The results protocol on the sortable grid: one row per start number, heads in row 0. After
// every change of a result the rows are sorted by the view's column and each run's place by time
// is written.
class ProtocolTable {
 public:
  enum Column {
    kStartNumber = 0,
    kFamilyName,
    kFirstName,
    kBirthYear,
    kFree1,
    kFree2,
    kSpeed,
    kTime,
    kRank
  };
  static constexpr int kColCount = 9;
  static constexpr const char* kClearQuestion = "Zeitenprotokoll  l\xC3\xB6schen?";

  explicit ProtocolTable(Locale locale = Locale::German(), ProtocolServices services = {});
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
  // Empties the run's speed, time and place: the run is on the course again.
  void ClearRunResult(const std::string& start_number);
  void VoidRunRow();
  void RankProtocol();
  static int CompareRunTimes(const std::string& a, const std::string& b);
  // The order of CompareRunTimes as a number (see SortKey).
  static SortKey RunTimeSortKey(std::string_view time);
  void UpdateProtocolActions();
  void ClearProtocol();
  void DeleteProtocolRow();

  // A text the user typed into an editable cell; stored as typed, control characters (TAB, CR,
  // LF, NUL, ...) as blanks (as every text that enters the protocol, so that its file can be read
  // back).
  void SetEditedCell(int col, int row, const std::string& text);
  // Renames the head of column `col` (a starter list's head line).
  void SetHead(int col, const std::string& text);
  // Whether a data row holds a start number.
  bool HasRuns() const;

  // Replaces the data rows (a loaded file), then ranks and refreshes the toolbar.
  void ReplaceDataRows(const std::vector<std::vector<std::string>>& rows);
  // Row 0 and every data row, for the files, the web page and the backup.
  const std::vector<std::vector<std::string>>& AllRows() const { return grid_.AllRowTexts(); }

  const ProtocolActions& Actions() const { return actions_; }

  Signal<ProtocolTable&> OnActionsChanged;
  Signal<ProtocolTable&, bool> OnAccidentSelectable;  // a row was selected by the user
  Signal<ProtocolTable&> OnAccidentUsed;              // the accident voided a row
  Signal<ProtocolTable&> OnChanged;                   // any change of the data
  // Runs are about to be thrown away at once: clearing, replacing by a file, removing a row, or
  // a new start of a number whose run has ended. Emitted before the change, so that the table
  // as it was can still be kept.
  Signal<ProtocolTable&> OnDiscarding;
  // The operator cleared the protocol: a new race day begins.
  Signal<ProtocolTable&> OnCleared;
  // The data rows were replaced by a file's: nothing of the race before applies to them.
  Signal<ProtocolTable&> OnReplaced;

  // Grid callbacks, installed on the grid at construction.
  void SortStyleFor(SortGrid& sender, int col, SortKind& style);
  void FormatCell(SortGrid& sender, int col, int row, GridDrawState state, FormatOptions& format,
                  bool& check_box, bool& combo_box, bool& ellipsis);
  void AllowCellSelection(SortGrid& sender, int col, int row, bool& can_select);
  void OnRowSelected(SortGrid& sender);

 private:
  void EmptyRow(int row);
  void WritePlacesByTime();
  void NotifyChanged();

  Locale locale_;
  ProtocolServices services_;
  SortGrid grid_;
  ProtocolActions actions_;
};

}  // namespace bz
