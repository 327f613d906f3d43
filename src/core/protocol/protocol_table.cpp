#include "protocol/protocol_table.h"

#include <algorithm>
#include <vector>

#include "platform/locale_conversions.h"
#include "protocol/cell_text.h"
#include "protocol/run_time_text.h"

namespace bz {

namespace {

const char* const kHeads[ProtocolTable::kColCount] = {
    "Nr.", "Name", "Vorname", "Jahrgang", "Res 1", "Res 2", "Km/h", "Zeit", "Platz"};

// A cell saved empty comes back from a protocol file as a single blank; for
// the ranking such a cell is as empty as it was before saving.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

bool IsUnranked(std::string_view key) {
  return key == "-" || IsBlank(key);
}

}  // namespace

ProtocolTable::ProtocolTable(Locale locale, ProtocolServices services)
    : locale_(locale), services_(std::move(services)), grid_(locale) {
  grid_.SetColCount(kColCount);
  grid_.SetRowCount(2);
  auto& options = grid_.SortOptions();
  options.can_sort = true;
  options.sort_col = kTime;
  options.direction = SortOrder::kAscending;
  options.sort_kind = SortKind::kText;
  options.secondary_index = "3";
  options.case_sensitive = false;
  options.update_on_size_change = false;
  grid_.horizontal_alignment = Alignment::kRight;
  grid_.vertical_alignment = VerticalAlignment::kMiddle;
  grid_.bevel_style = CellBevelStyle::kNone;
  grid_.SetEditorMode(false);

  grid_.OnGetSortStyle = [this](SortGrid& g, int col, SortKind& style) {
    SortStyleFor(g, col, style);
  };
  grid_.OnGetCellFormat = [this](SortGrid& g, int col, int row, GridDrawState state,
                                 FormatOptions& format, bool& check_box, bool& combo_box,
                                 bool& ellipsis) {
    FormatCell(g, col, row, state, format, check_box, combo_box, ellipsis);
  };
  grid_.OnSelectCell = [this](SortGrid& g, int col, int row, bool& can_select) {
    AllowCellSelection(g, col, row, can_select);
  };
  grid_.OnRowSelected += [this](SortGrid& g) { OnRowSelected(g); };
  grid_.has_popup_menu = true;
}

void ProtocolTable::WriteHeads() {
  for (int col = 0; col < kColCount; ++col) grid_.SetCell(col, 0, kHeads[col]);
}

int ProtocolTable::FindRunRow(const std::string& start_number) const {
  return grid_.FindRow(kStartNumber, start_number, false);
}

void ProtocolTable::SelectProtocolRow(int row) {
  grid_.SelectRowByProgram(row);
}

void ProtocolTable::EmptyRow(int row) {
  for (int col = 0; col < grid_.ColCount(); ++col) grid_.SetCell(col, row, "");
}

void ProtocolTable::AddRunRow(const std::string& start_number, const std::string& name,
                              const std::string& vorname, const std::string& jahrgang,
                              const std::string& reserve) {
  int row = FindRunRow(start_number);
  bool had_place = false;
  if (row >= 0) {
    // A new start of this number empties its row: a finished run there is about to go.
    if (!IsBlank(grid_.Cell(kTime, row))) OnDiscarding(*this);
    had_place = !IsUnranked(grid_.Cell(kTime, row));
    EmptyRow(row);
    SelectProtocolRow(row);
  } else {
    if (!grid_.Cell(kStartNumber, grid_.RowCount() - 1).empty()) {
      grid_.SetRowCount(grid_.RowCount() + 1);
      EmptyRow(grid_.RowCount() - 1);
    }
    row = grid_.RowCount() - 1;
  }
  grid_.SetCell(kStartNumber, row, CellText(start_number));
  grid_.SetCell(kFamilyName, row, CellText(name));
  grid_.SetCell(kFirstName, row, CellText(vorname));
  grid_.SetCell(kBirthYear, row, CellText(jahrgang));
  grid_.SetCell(kFree1, row, CellText(reserve));
  // The racers behind the time that went move up now, not at the next stop.
  if (had_place) WritePlacesByTime();
  UpdateProtocolActions();
  NotifyChanged();
}

void ProtocolTable::SetRunResult(const std::string& start_number, int32_t elapsed_ms) {
  const int row = FindRunRow(start_number);
  if (row < 0) return;
  const int length = services_.course_length_m ? services_.course_length_m() : 0;
  grid_.SetCell(kTime, row, RunTimeText(elapsed_ms));
  grid_.SetCell(kSpeed, row, SpeedText(length, elapsed_ms, locale_.decimal_separator));
  SelectProtocolRow(row);
  NotifyChanged();
}

void ProtocolTable::ClearRunResult(const std::string& start_number) {
  const int row = FindRunRow(start_number);
  if (row < 0) return;
  for (int col = kSpeed; col < grid_.ColCount(); ++col) grid_.SetCell(col, row, "");
  NotifyChanged();
}

void ProtocolTable::VoidRunRow() {
  const int row = grid_.Row();
  for (int col = kSpeed; col < grid_.ColCount(); ++col) {
    if (!grid_.Cell(col, row).empty()) grid_.SetCell(col, row, "-");
  }
  OnAccidentUsed(*this);
  RankProtocol();
}

void ProtocolTable::RankProtocol() {
  // The view's sort column and direction only order the rows on screen.
  grid_.SortOptions().can_sort = true;
  grid_.SortByColumn(grid_.SortOptions().sort_col);
  WritePlacesByTime();

  if (services_.start_number_to_reselect) {
    const int row = FindRunRow(services_.start_number_to_reselect());
    if (row >= 0) SelectProtocolRow(row);
  }
  NotifyChanged();
}

// The place is the rank of the run's time among all times, whatever order the rows are shown in:
// equal times share the place of the first of them (1, 2, 2, 4); a row without a time has none.
void ProtocolTable::WritePlacesByTime() {
  // Each time is read once into its sort key (the length first: a time's key is exact up to seven
  // characters). The rows are usually in time order already (the view sorted by time, either way
  // round), so a sort is needed only when they are not. The rows lie apart in memory: the next
  // ones are fetched ahead.
  constexpr int kAhead = 8;
  auto exact = [](uint64_t key) { return (key >> 56) <= 7; };
  auto time_at = [this](uint32_t row) -> const std::string& {
    return grid_.Cell(kTime, static_cast<int>(row));
  };
  const int rows = grid_.RowCount();
  std::vector<KeyedPosition> timed;
  timed.reserve(static_cast<size_t>(rows));
  auto write_place = [this](int row, size_t place) {
    std::string text = std::to_string(place);
    if (grid_.Cell(kRank, row) != text) grid_.SetCell(kRank, row, std::move(text));
  };
  // While the times come in ascending order, each place is written as its row is read: one sweep.
  bool ascending = true;
  size_t lead = 0;
  for (int r = 1; r < rows; ++r) {
    if (r + kAhead < rows) {
      __builtin_prefetch(&grid_.Cell(kTime, r + kAhead));
      __builtin_prefetch(&grid_.Cell(kRank, r + kAhead));
    }
    const std::string& time = grid_.Cell(kTime, r);
    if (IsUnranked(time)) {
      const std::string& place = grid_.Cell(kRank, r);
      if (!IsUnranked(place)) grid_.SetCell(kRank, r, "");
      continue;
    }
    const KeyedPosition run{RunTimeSortKey(time).value, static_cast<uint32_t>(r)};
    if (ascending && !timed.empty()) {
      const KeyedPosition& last = timed.back();
      if (run.key < last.key || (run.key == last.key && !exact(run.key))) {
        ascending = false;
      } else if (run.key != timed[lead].key) {
        lead = timed.size();
      }
    }
    timed.push_back(run);
    if (ascending) write_place(r, lead + 1);
  }
  if (ascending) return;
  auto by_key = [](const KeyedPosition& a, const KeyedPosition& b) { return a.key < b.key; };
  if (std::is_sorted(timed.rbegin(), timed.rend(), by_key)) {
    std::reverse(timed.begin(), timed.end());
  } else if (!std::is_sorted(timed.begin(), timed.end(), by_key)) {
    std::vector<KeyedPosition> buffer;
    SortByKey(timed, buffer);
  }
  // Keys that tie without deciding (times of eight characters or more): the texts decide.
  ForEachUndecidedRun(
      timed, [&exact](const KeyedPosition& item) { return exact(item.key); },
      [&](size_t first, size_t last) {
        std::stable_sort(timed.begin() + static_cast<std::ptrdiff_t>(first),
                         timed.begin() + static_cast<std::ptrdiff_t>(last),
                         [&time_at](const KeyedPosition& a, const KeyedPosition& b) {
                           return CompareRunTimes(time_at(a.position), time_at(b.position)) < 0;
                         });
      });
  lead = 0;
  for (size_t i = 0; i < timed.size(); ++i) {
    if (i + kAhead < timed.size()) {
      __builtin_prefetch(&grid_.Cell(kRank, static_cast<int>(timed[i + kAhead].position)));
    }
    const KeyedPosition& run = timed[i];
    if (run.key != timed[lead].key ||
        (!exact(run.key) && time_at(run.position) != time_at(timed[lead].position))) {
      lead = i;
    }
    write_place(static_cast<int>(run.position), lead + 1);
  }
}

int ProtocolTable::CompareRunTimes(const std::string& a, const std::string& b) {
  const size_t len_a = IsUnranked(a) ? 19 : a.size();
  const size_t len_b = IsUnranked(b) ? 19 : b.size();
  if (len_a != len_b) return len_a > len_b ? 1 : -1;
  // Both unranked: an empty time before "-", as a byte-wise comparison gives.
  return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
}

// The length as CompareRunTimes sees it in the first byte, then the first seven bytes of the text
// (an unranked mark holds only blanks or "-", never a zero byte that padding could imitate).
SortKey ProtocolTable::RunTimeSortKey(std::string_view time) {
  const size_t length = IsUnranked(time) ? 19 : time.size();
  if (length > 0xFE) return {uint64_t{0xFF} << 56, false};
  return {(uint64_t{length} << 56) | (LeadingBytes(time, 7) >> 8), time.size() <= 7};
}

void ProtocolTable::UpdateProtocolActions() {
  ProtocolActions b;
  const bool filled = grid_.RowCount() >= 2 && !grid_.Cell(kStartNumber, 1).empty();
  b.can_clear = filled;
  b.can_print = b.can_clear;
  b.can_export_spreadsheet = b.can_print;
  b.can_export_document = b.can_print && services_.file_exists &&
                          services_.file_exists(services_.document_template_path);
  if (b.can_export_document) {
    b.document_export_hint = "Datei in MS Word";
  } else {
    b.document_export_hint = "Nein die Datei ";
    b.document_export_hint += services_.document_template_path;
  }
  b.can_save = b.can_clear;
  b.can_open_web_page = b.can_clear;
  actions_ = b;
  OnActionsChanged(*this);
}

void ProtocolTable::ClearProtocol() {
  if (!services_.ask_yes_no || !services_.ask_yes_no(kClearQuestion)) return;
  if (HasRuns()) OnDiscarding(*this);
  grid_.EndCellEdit();  // its row is thrown away
  grid_.SetRowCount(2);
  EmptyRow(1);
  UpdateProtocolActions();
  NotifyChanged();
  OnCleared(*this);
}

void ProtocolTable::DeleteProtocolRow() {
  const int row = grid_.Row();
  if (row >= 1 && row < grid_.RowCount() && !grid_.Cell(kStartNumber, row).empty()) {
    OnDiscarding(*this);
  }
  grid_.DeleteRow(row);
  RankProtocol();
  UpdateProtocolActions();
}

void ProtocolTable::SetEditedCell(int col, int row, const std::string& text) {
  grid_.SetCell(col, row, CellText(text));
  NotifyChanged();
}

void ProtocolTable::SetHead(int col, const std::string& text) {
  grid_.SetCell(col, 0, CellText(text));
}

bool ProtocolTable::HasRuns() const {
  for (int row = 1; row < grid_.RowCount(); ++row) {
    if (!grid_.Cell(kStartNumber, row).empty()) return true;
  }
  return false;
}

void ProtocolTable::ReplaceDataRows(const std::vector<std::vector<std::string>>& rows) {
  if (HasRuns()) OnDiscarding(*this);
  grid_.EndCellEdit();  // its row is thrown away
  grid_.SetRowCount(2);
  EmptyRow(1);
  // One resize for the whole file instead of one per line.
  grid_.SetRowCount(std::max<int>(2, static_cast<int>(rows.size()) + 1));
  int i = 1;
  for (const auto& cells : rows) {
    EmptyRow(i);
    for (int col = 0; col < grid_.ColCount() && col < static_cast<int>(cells.size()); ++col) {
      grid_.SetCell(col, i, CellText(cells[col]));
    }
    ++i;
  }
  OnReplaced(*this);
  RankProtocol();
  UpdateProtocolActions();
}

void ProtocolTable::SortStyleFor(SortGrid& sender, int col, SortKind& style) {
  if (col == kStartNumber || col == kSpeed || col == kRank) {
    style = SortKind::kNumber;
  } else if (col == kTime) {
    sender.SortOptions().custom_compare = &ProtocolTable::CompareRunTimes;
    sender.SortOptions().custom_key = &ProtocolTable::RunTimeSortKey;
    style = SortKind::kCustom;
  } else {
    style = SortKind::kText;
  }
}

void ProtocolTable::FormatCell(SortGrid&, int col, int row, GridDrawState, FormatOptions& format,
                               bool&, bool&, bool&) {
  if (row == 0 || (col >= kFamilyName && col <= kFree2))
    format.horizontal_alignment = Alignment::kLeft;
}

void ProtocolTable::AllowCellSelection(SortGrid& sender, int col, int row, bool& can_select) {
  if (col >= kFamilyName && col <= kFree2) {
    sender.SetEditorMode(true);
    can_select = true;
  } else {
    SelectProtocolRow(row);
    sender.SetEditorMode(false);
    can_select = false;
  }
}

void ProtocolTable::OnRowSelected(SortGrid& sender) {
  // The row the user just selected; the current cell moves only after this.
  int row = sender.Row();
  if (!sender.SelectedRows().empty()) {
    if (const auto selected = TextToInt32(sender.SelectedRows().front())) row = *selected;
  }
  bool allowed = true;
  for (int col = kFamilyName; col < sender.ColCount(); ++col) {
    if (sender.Cell(col, row) == "-") allowed = false;
  }
  OnAccidentSelectable(*this, allowed);
}

void ProtocolTable::NotifyChanged() {
  OnChanged(*this);
}

}  // namespace bz
