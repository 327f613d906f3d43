#include "controls/sort_grid.h"

#include <algorithm>
#include <exception>
#include <numeric>

#include "controls/comma_text.h"
#include "controls/safe_sort.h"
#include "controls/sort_compare.h"
#include "platform/locale_conversions.h"

namespace bz {
namespace {

const std::string k_empty;

int Sign(int v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

template <class T>
int CompareValues(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// One data row's key during one sort pass.
struct SortGrid::SortEntry {
  const std::string* key = nullptr;  // the key text (case-folded when the sort ignores case)
  int row_index = 0;                 // 1-based position before this pass
  bool converted = false;            // value holds the key as number, date-time or time
  long double value = 0;
};

// One pass of a sort: its column with the style and comparison its handler chose.
struct SortGrid::SortPassPlan {
  int col = 0;
  SortKind style = SortKind::kText;
  CompareFunc custom;
  SortKeyFunc custom_key;
  // Whether the pass's order is that of a number read from each text.
  bool Keyed() const {
    return style == SortKind::kText || style == SortKind::kAutomatic ||
           (style == SortKind::kCustom && (!custom || custom_key));
  }
  bool UsesCustomKey() const { return style == SortKind::kCustom && custom; }
};

SortGrid::SortGrid(Locale locale) : locale_(std::move(locale)) {
  rows_.assign(row_count_, std::vector<std::string>(col_count_));
  col_widths_.assign(col_count_, default_col_width_);
  row_heights_.assign(row_count_, default_row_height_);
  selected_rows_ = {std::to_string(row_)};
  selection_marks_ = {std::to_string(row_)};
}

// ---------------------------------------------------------------------------------------------
// Cells and dimensions

const std::string& SortGrid::Cell(int col, int row) const {
  if (col < 0 || col >= col_count_ || row < 0 || row >= StoredRowCount()) return k_empty;
  return rows_[row][col];
}

void SortGrid::SetCell(int col, int row, std::string text) {
  if (col < 0 || col >= col_count_ || row < 0 || row >= StoredRowCount()) return;
  rows_[row][col] = std::move(text);
}

std::vector<std::string> SortGrid::RowTexts(int row) const {
  if (row < 0 || row >= StoredRowCount()) return std::vector<std::string>(col_count_);
  return rows_[row];
}

void SortGrid::SetRowTexts(int row, const std::vector<std::string>& texts) {
  if (row < 0 || row >= StoredRowCount()) return;
  for (int c = 0; c < col_count_; ++c) {
    rows_[row][c] = c < static_cast<int>(texts.size()) ? texts[c] : std::string();
  }
}

void SortGrid::SetColCount(int count) {
  count = std::max(count, 1);
  if (count == col_count_) return;
  const int old_cols = col_count_;
  col_count_ = count;
  for (auto& row : rows_) row.resize(count);
  col_widths_.resize(count, default_col_width_);
  FollowCols([count](int c) { return c < count ? c : -1; });
  ClampCurrentCell();
  SizeChanged(old_cols, RowCount());
}

void SortGrid::SetRowCount(int count) {
  count = std::max(count, 1);
  if (count == RowCount()) return;
  const int old_rows = RowCount();
  // Rows hidden by the filter stay behind the last visible row: rows come and go before them.
  if (count > old_rows) {
    rows_.insert(rows_.begin() + old_rows, static_cast<size_t>(count - old_rows),
                 std::vector<std::string>(col_count_));
  } else {
    rows_.erase(rows_.begin() + count, rows_.begin() + old_rows);
  }
  FollowRows([old_rows, count](int r) {
    if (r >= old_rows) return r + count - old_rows;  // a hidden row, behind the visible ones
    return r < count ? r : -1;
  });
  row_count_ = count;
  row_heights_.resize(count, default_row_height_);
  ClampCurrentCell();
  SizeChanged(col_count_, old_rows);
}

void SortGrid::ClampCurrentCell() {
  const int last_row = std::max(1, RowCount() - 1);
  col_ = std::clamp(col_, 0, col_count_ - 1);
  row_ = std::clamp(row_, 1, last_row);
  selection_.left = std::clamp(selection_.left, 0, col_count_ - 1);
  selection_.right = std::clamp(selection_.right, 0, col_count_ - 1);
  selection_.top = std::clamp(selection_.top, 1, last_row);
  selection_.bottom = std::clamp(selection_.bottom, 1, last_row);
  top_row_ = std::clamp(top_row_, 1, last_row);
  left_col_ = std::clamp(left_col_, 0, col_count_ - 1);
}

void SortGrid::SizeChanged(int old_col_count, int old_row_count) {
  SetModified(true);
  if (proportional_scroll_bars_) OnScrollBarsChanged(*this);
  if (sort_options_.update_on_size_change) SortByColumn(sort_options_.sort_col);
  if (!NowUpdating()) {
    try {
      GoToCell(0, 1, true);
    } catch (const std::exception&) {
      // The size change stands even when the move of the current cell fails.
    }
  }
  if (RowCount() < 2) OnMessage(*this, "Rowsize too small");
  OnSizeChanged(*this, old_col_count, old_row_count);
}

// ---------------------------------------------------------------------------------------------
// Current cell and selection

void SortGrid::RecordSelectedRow(int row) {
  selected_rows_.assign(1, std::to_string(row));
  selection_marks_.assign(1, std::to_string(row));
}

void SortGrid::SelectRowByProgram(int row) {
  if (row < 1 || row >= RowCount()) return;
  selection_ = {0, row, col_count_ - 1, row};
  row_ = row;
  if (col_ < 0 || col_ >= col_count_) col_ = 0;
  RecordSelectedRow(row);
}

bool SortGrid::TrySelectCell(int col, int row) {
  if (col < 0 || col >= col_count_ || row < 1 || row >= RowCount()) return false;
  bool can_select = true;
  bool special_cell = false;
  if (editor_mode_) {
    bool check_box = false, combo_box = false, ellipsis = false;
    GetCellFormat(col, row, DrawStateOf(col, row), check_box, combo_box, ellipsis);
    if (check_box || combo_box) {
      // Check box and combo box cells are operated, not edited: Tab passes on to the next column.
      special_cell = true;
      can_select = false;
      if (combo_box) OnComboListWanted(*this, col, row);  // moving into it opens its list
      if (tab_key_held && col < col_count_ - 2) SetCurrentCell(col + 1, row);
    }
  }
  if (!special_cell && OnSelectCell) OnSelectCell(*this, col, row, can_select);
  if (can_select) {
    if (selection_recording_) RecordSelectedRow(row);
    OnRowSelected(*this);
  }
  return can_select;
}

bool SortGrid::SetCurrentCell(int col, int row) {
  if (!TrySelectCell(col, row)) return false;
  col_ = col;
  row_ = row;
  selection_ = {col, row, col, row};
  anchor_row_ = -1;
  return true;
}

void SortGrid::GoToCell(int col, int row, bool scroll) {
  if (RowCount() < 2) return;  // no data row to go to
  col = std::clamp(col, 0, col_count_ - 1);
  row = std::clamp(row, 1, RowCount() - 1);
  if (!TrySelectCell(col, row)) return;
  col_ = col;
  row_ = row;
  selection_ = {col, row, col, row};
  selected_rows_.assign(1, std::to_string(row));
  if (selection_marks_.empty()) {
    selection_marks_.push_back(std::to_string(row));
  } else {
    selection_marks_[0] = std::to_string(row);
  }
  if (scroll) ScrollToCell(col, row);
}

// ---------------------------------------------------------------------------------------------
// Rows and columns

int SortGrid::FindRow(int col, const std::string& text, bool ignore_case) const {
  if (col < 0 || col >= col_count_) return -1;
  for (int r = 1; r < StoredRowCount(); ++r) {
    const std::string& cell = rows_[r][col];
    if (ignore_case ? EqualsFoldedAscii(cell, text) : cell == text) return r;
  }
  return -1;
}

void SortGrid::DeleteRow(int row) {
  if (row < 1 || row >= RowCount()) return;  // only data rows can go
  SetModified(true);
  const bool editor_was_shown = always_show_editor;
  always_show_editor = false;
  if (RowCount() < 3) {
    for (auto& cell : rows_[1]) cell.clear();  // keep the head row and one data row
    FollowRows([](int r) { return r == 1 ? -1 : r; });
  } else {
    const int end = RowCount();
    FollowRows([row, end](int r) { return r == row ? -1 : (r > row && r < end ? r - 1 : r); });
    // Move the row to the end and cut it off; the rows behind it move up by one.
    std::rotate(rows_.begin() + row, rows_.begin() + row + 1, rows_.begin() + RowCount());
    std::rotate(row_heights_.begin() + row, row_heights_.begin() + row + 1, row_heights_.end());
    auto follow = [row](int& r) {
      if (r > row) --r;
    };
    follow(row_);
    follow(selection_.top);
    follow(selection_.bottom);
    SetRowCount(RowCount() - 1);
  }
  if (editor_was_shown) always_show_editor = true;
  OnRowDelete(*this, row);
}

void SortGrid::MoveColumn(int from, int to) {
  if (from < 0 || from >= col_count_ || to < 0 || to >= col_count_ || from == to) return;
  auto move = [from, to](auto& v) {
    if (from < to) {
      std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
    } else {
      std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    }
  };
  for (auto& r : rows_) move(r);
  move(col_widths_);
  FollowCols([from, to](int c) {
    if (c == from) return to;
    if (from < to && c > from && c <= to) return c - 1;
    if (to < from && c >= to && c < from) return c + 1;
    return c;
  });
  SetModified(true);
  // A column index follows the moved column: the moved one goes to `to`, those in between shift.
  auto follow = [from, to](int& c) {
    if (c == from) {
      c = to;
    } else if (from > c && c >= to) {
      ++c;
    } else if (from < c && c <= to) {
      --c;
    }
  };
  follow(sort_options_.sort_col);
  follow(col_);
}

// ---------------------------------------------------------------------------------------------
// Bulk updates

void SortGrid::BeginUpdate() {
  if (update_depth_++ > 0) return;
  saved_update_on_size_change_ = sort_options_.update_on_size_change;
  sort_options_.update_on_size_change = false;
  OnBeginUpdate(*this);
}

void SortGrid::EndUpdate() {
  if (update_depth_ == 0 || --update_depth_ > 0) return;
  sort_options_.update_on_size_change = saved_update_on_size_change_;
  OnEndUpdate(*this);
}

// ---------------------------------------------------------------------------------------------
// Sorting

SortKind SortGrid::DetectSortStyle(int col) const {
  bool number = true, date_time = true, time = true;
  for (int r = 1; r < RowCount(); ++r) {
    const std::string& text = Cell(col, r);
    if (number && !TextToFloat(text, locale_)) number = false;
    if (time && !TextToTime(text, locale_)) time = false;
    if (date_time && !TextToDateTime(text, locale_)) date_time = false;
  }
  if (number) return SortKind::kNumber;
  if (date_time) return SortKind::kDateTime;
  if (time) return SortKind::kTime;
  return SortKind::kText;
}

int SortGrid::CompareKeys(SortKind style, const std::string& a, const std::string& b) const {
  auto converted = [&](auto convert) {
    auto x = convert(a), y = convert(b);
    return x && y ? CompareValues(*x, *y) : CompareBytes(a, b);
  };
  switch (style) {
    case SortKind::kAutomatic:
    case SortKind::kText:
      return CompareBytes(a, b);
    case SortKind::kNumber:
      return converted([this](const std::string& s) { return TextToFloat(s, locale_); });
    case SortKind::kEmbeddedNumbers:
      return CompareEmbeddedNumbers(a, b);
    case SortKind::kDateTime:
      return converted([this](const std::string& s) { return TextToDateTime(s, locale_); });
    case SortKind::kTime:
      return converted([this](const std::string& s) { return TextToTime(s, locale_); });
    case SortKind::kCustom:
      // Without a comparison the texts compare byte-wise rather than failing the sort.
      return sort_options_.custom_compare ? Sign(sort_options_.custom_compare(a, b))
                                          : CompareBytes(a, b);
  }
  return 0;
}

std::vector<int> SortGrid::SortKeyColumns(int primary) const {
  std::vector<std::string> entries = SplitCommaText(sort_options_.secondary_index);
  const std::string primary_text = std::to_string(primary);
  auto it = std::find(entries.begin(), entries.end(), primary_text);
  if (it != entries.end()) entries.erase(it);
  std::vector<int> columns{primary};
  for (const std::string& entry : entries) {
    // Entries that name no column of the grid are left out.
    auto col = TextToInt32(entry);
    if (col && *col >= 0 && *col < col_count_) columns.push_back(*col);
  }
  return columns;
}

void SortGrid::SortPass(std::vector<SortEntry>& entries, const SortPassPlan& pass,
                        const std::vector<int>& position_of_row,
                        std::vector<std::string>& folded_texts) const {
  const SortKind style = pass.style;
  const int key_col = pass.col;
  const bool descending = sort_options_.direction == SortOrder::kDescending;
  const int data_rows = static_cast<int>(entries.size());
  const bool in_grid = key_col >= 0 && key_col < col_count_;
  const bool fold = !sort_options_.case_sensitive;
  // One sweep down the grid reads each key text once: its entry, and what `derive` takes from it
  // while the row is at hand (the rows lie apart in memory; the next ones are fetched ahead).
  auto read_keys = [&](auto derive) {
    constexpr int kAhead = 8;
    folded_texts.clear();
    folded_texts.reserve(static_cast<size_t>(data_rows));  // the entries point into it
    for (int r = 1; r <= data_rows; ++r) {
      if (in_grid && r + kAhead <= data_rows) __builtin_prefetch(&rows_[r + kAhead][key_col]);
      const int i = position_of_row[r];
      const std::string* text = in_grid ? &rows_[r][key_col] : &k_empty;
      if (fold && HasAsciiUpper(*text)) {
        folded_texts.push_back(*text);
        FoldAsciiCase(folded_texts.back());
        text = &folded_texts.back();
      }
      entries[i] = SortEntry{text, i + 1, false, 0};
      derive(entries[i]);
    }
  };
  auto sort_with = [&](auto compare_keys) {
    SafeSort(entries, [&](const SortEntry& a, const SortEntry& b) {
      int r = compare_keys(a, b);
      if (r == 0) return a.row_index < b.row_index;
      return descending ? r > 0 : r < 0;
    });
  };
  // Byte-wise and keyed custom orders: every key text is read once into a number; only texts whose
  // numbers tie without deciding are compared as texts, in the same order as the plain sort.
  auto sort_by_keys = [&](auto key_of, auto compare_texts) {
    const size_t n = entries.size();
    std::vector<KeyedPosition>& items = sort_keys_;
    std::vector<char>& exact = sort_key_exact_;
    items.resize(n);
    exact.resize(n);
    read_keys([&](const SortEntry& e) {
      const SortKey key = key_of(*e.key);
      const auto i = static_cast<uint32_t>(e.row_index - 1);
      items[i] = {descending ? ~key.value : key.value, i};
      exact[i] = key.exact;
    });
    SortByKey(items,
              sort_key_buffer_);  // stable: equal keys keep the previous order, as row_index does
    ForEachUndecidedRun(
        items, [&exact](const KeyedPosition& item) { return exact[item.position] != 0; },
        [&](size_t first, size_t last) {
          std::vector<KeyedPosition> run(items.begin() + static_cast<std::ptrdiff_t>(first),
                                         items.begin() + static_cast<std::ptrdiff_t>(last));
          SafeSort(run, [&](const KeyedPosition& a, const KeyedPosition& b) {
            int r = compare_texts(*entries[a.position].key, *entries[b.position].key);
            if (r == 0) return a.position < b.position;
            return descending ? r > 0 : r < 0;
          });
          std::copy(run.begin(), run.end(), items.begin() + static_cast<std::ptrdiff_t>(first));
        });
    std::vector<SortEntry> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[i] = entries[items[i].position];
    entries.swap(sorted);
  };
  auto by_value = [](const SortEntry& a, const SortEntry& b) {
    return a.converted && b.converted ? CompareValues(a.value, b.value)
                                      : CompareBytes(*a.key, *b.key);
  };
  // Convert every key once; the pair comparison then reads the converted values.
  auto convert_all = [&](auto convert) {
    read_keys([&](SortEntry& e) {
      auto v = convert(*e.key);
      e.converted = v.has_value();
      e.value = v ? static_cast<long double>(*v) : 0;
    });
  };
  auto read_only = [&] { read_keys([](SortEntry&) {}); };
  switch (style) {
    case SortKind::kAutomatic:
    case SortKind::kText:
      sort_by_keys(BytesSortKey, CompareBytes);
      break;
    case SortKind::kNumber:
      convert_all([this](const std::string& s) { return TextToFloat(s, locale_); });
      sort_with(by_value);
      break;
    case SortKind::kDateTime:
      convert_all([this](const std::string& s) { return TextToDateTime(s, locale_); });
      sort_with(by_value);
      break;
    case SortKind::kTime:
      convert_all([this](const std::string& s) { return TextToTime(s, locale_); });
      sort_with(by_value);
      break;
    case SortKind::kEmbeddedNumbers:
      read_only();
      sort_with([](const SortEntry& a, const SortEntry& b) {
        return CompareEmbeddedNumbers(*a.key, *b.key);
      });
      break;
    case SortKind::kCustom: {
      const CompareFunc& custom = pass.custom;
      const SortKeyFunc& custom_key = pass.custom_key;
      if (!custom) {
        sort_by_keys(BytesSortKey, CompareBytes);
      } else if (custom_key) {
        sort_by_keys(custom_key, [&custom](const std::string& a, const std::string& b) {
          return Sign(custom(a, b));
        });
      } else {
        read_only();
        sort_with([&custom](const SortEntry& a, const SortEntry& b) {
          return Sign(custom(*a.key, *b.key));
        });
      }
      break;
    }
  }
}

void SortGrid::SortByColumn(int col) {
  SortSettings& options = sort_options_;
  if (!options.can_sort) return;
  options.sort_col = col;
  BeginUpdate();
  try {
    if (OnBeginSort) OnBeginSort(*this, col);
    const std::vector<int> keys = SortKeyColumns(col);
    const int data_rows = RowCount() - 1;
    // The passes from the last tie-breaking column to the sort column.
    std::vector<SortPassPlan> passes;
    bool rows_kept = true;
    for (int k = static_cast<int>(keys.size()) - 1; k >= 0; --k) {
      const int key_col = keys[k];
      if (OnGetSortStyle) {
        SortKind style = options.sort_kind;
        OnGetSortStyle(*this, key_col, style);
        options.sort_kind = style;
      } else if (options.sort_kind == SortKind::kAutomatic) {
        options.sort_kind = DetectSortStyle(key_col);
      }
      if (RowCount() != data_rows + 1) {  // a handler changed the rows: stop sorting
        rows_kept = false;
        break;
      }
      passes.push_back({key_col, options.sort_kind, options.custom_compare, options.custom_key});
    }
    if (rows_kept) {
      // order[i]: the grid row whose texts go to row i + 1.
      std::vector<int> order;
      if (!SortAllByKeys(passes, data_rows, order)) order = SortByPasses(passes, data_rows);
      std::vector<std::vector<std::string>>& sorted = sorted_rows_;
      sorted.clear();
      sorted.reserve(rows_.size());
      sorted.push_back(std::move(rows_[0]));
      for (int r : order) sorted.push_back(std::move(rows_[r]));
      for (int r = RowCount(); r < StoredRowCount(); ++r) sorted.push_back(std::move(rows_[r]));
      rows_.swap(sorted);
      sorted.clear();  // the rows moved out
      std::vector<int> new_row_of(data_rows + 1, -1);
      for (int n = 0; n < data_rows; ++n) new_row_of[order[n]] = n + 1;
      FollowRows([&new_row_of, data_rows](int r) { return r <= data_rows ? new_row_of[r] : r; });
      CarrySelection(order);
    }
    options.custom_compare = nullptr;
    options.custom_key = nullptr;
    OnEndSort(*this, col);
  } catch (...) {
    options.custom_compare = nullptr;
    options.custom_key = nullptr;
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Stable passes one after the other, as the passes are defined.
std::vector<int> SortGrid::SortByPasses(const std::vector<SortPassPlan>& passes,
                                        int data_rows) const {
  // order[i]: the grid row whose texts are at working position i + 1.
  std::vector<int> order(data_rows);
  std::iota(order.begin(), order.end(), 1);
  std::vector<SortEntry> entries(data_rows);
  std::vector<std::string> folded_texts;  // key texts the case-insensitive sort folds
  std::vector<int> position_of_row(data_rows + 1, 0);
  for (const SortPassPlan& pass : passes) {
    for (int i = 0; i < data_rows; ++i) position_of_row[order[i]] = i;
    SortPass(entries, pass, position_of_row, folded_texts);
    std::vector<int> new_order(data_rows);
    for (int n = 0; n < data_rows; ++n) new_order[n] = order[entries[n].row_index - 1];
    order.swap(new_order);
  }
  return order;
}

// When every pass orders by a number read from each text and every number decides (see SortKey),
// the stable passes are one sort by these numbers, the last pass's most significant: one sweep down
// the grid reads all key texts. Returns false (and leaves the work to the passes)
// otherwise.
bool SortGrid::SortAllByKeys(const std::vector<SortPassPlan>& passes, int data_rows,
                             std::vector<int>& order) const {
  for (const SortPassPlan& pass : passes) {
    if (!pass.Keyed()) return false;
  }
  const size_t count = passes.size();
  const bool descending = sort_options_.direction == SortOrder::kDescending;
  const bool fold = !sort_options_.case_sensitive;
  std::vector<uint64_t>& keys = sort_key_values_;
  keys.resize(static_cast<size_t>(data_rows) * count);
  std::string folded;
  constexpr int kAhead = 8;  // the rows lie apart in memory: the next ones are fetched ahead
  for (int r = 1; r <= data_rows; ++r) {
    for (size_t p = 0; r + kAhead <= data_rows && p < count; ++p) {
      if (passes[p].col >= 0 && passes[p].col < col_count_) {
        __builtin_prefetch(&rows_[r + kAhead][passes[p].col]);
      }
    }
    for (size_t p = 0; p < count; ++p) {
      const int col = passes[p].col;
      const std::string* text = col >= 0 && col < col_count_ ? &rows_[r][col] : &k_empty;
      SortKey key;
      if (passes[p].UsesCustomKey()) {
        if (fold && HasAsciiUpper(*text)) {
          folded = *text;
          FoldAsciiCase(folded);
          text = &folded;
        }
        key = passes[p].custom_key(*text);
      } else {
        key = BytesSortKey(*text);
        if (fold) key.value = FoldAsciiKeyBytes(key.value);  // an exact key holds the whole text
      }
      if (!key.exact) return false;
      keys[static_cast<size_t>(r - 1) * count + p] = descending ? ~key.value : key.value;
    }
  }
  // By the sort column first; only rows whose keys there are equal need the further columns.
  const size_t primary = count - 1;
  std::vector<KeyedPosition>& items = sort_keys_;
  items.resize(static_cast<size_t>(data_rows));
  for (int i = 0; i < data_rows; ++i) {
    items[i] = {keys[static_cast<size_t>(i) * count + primary], static_cast<uint32_t>(i)};
  }
  SortByKey(items, sort_key_buffer_);
  auto less = [&](const KeyedPosition& a, const KeyedPosition& b) {
    for (size_t p = primary; p-- > 0;) {
      const uint64_t ka = keys[a.position * count + p], kb = keys[b.position * count + p];
      if (ka != kb) return ka < kb;
    }
    return a.position < b.position;  // the previous order
  };
  size_t first = 0;
  while (count > 1 && first < items.size()) {
    size_t last = first + 1;
    while (last < items.size() && items[last].key == items[first].key) ++last;
    const auto begin = items.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = items.begin() + static_cast<std::ptrdiff_t>(last);
    if (last - first > 64) {
      // A long run: one stable radix pass per further column, the least significant first.
      std::vector<KeyedPosition> run(begin, end), buffer;
      for (size_t p = 0; p < primary; ++p) {
        for (KeyedPosition& item : run) item.key = keys[item.position * count + p];
        SortByKey(run, buffer);
      }
      for (KeyedPosition& item : run) item.key = items[first].key;
      std::copy(run.begin(), run.end(), begin);
    } else if (last - first > 1) {
      std::sort(begin, end, less);
    }
    first = last;
  }
  order.resize(static_cast<size_t>(data_rows));
  for (int i = 0; i < data_rows; ++i) order[i] = static_cast<int>(items[i].position) + 1;
  return true;
}

// The rows selected before the sort stay selected at their new positions; the current cell moves
// to the first of them (unless the cell-selection rule refuses).
void SortGrid::CarrySelection(const std::vector<int>& old_row_at) {
  std::vector<char> was_selected(rows_.size(), 0);
  for (const std::string& text : selected_rows_) {
    auto r = TextToInt32(text);
    if (r && *r >= 1 && *r < RowCount() && std::to_string(*r) == text) was_selected[*r] = 1;
  }
  std::vector<std::string> new_selection;
  int first = -1;
  for (size_t n = 0; n < old_row_at.size(); ++n) {
    if (!was_selected[old_row_at[n]]) continue;
    if (first < 0) first = static_cast<int>(n) + 1;
    new_selection.push_back(std::to_string(n + 1));
  }
  if (first < 0) return;
  if (TrySelectCell(col_, first)) {
    row_ = first;
    selection_.top = selection_.bottom = first;
  }
  selected_rows_ = new_selection;
  selection_marks_ = std::move(new_selection);
}

}  // namespace bz
