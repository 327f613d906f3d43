// The row filter, row blanking and the modified flag of the sortable grid.

#include <algorithm>

#include "controls/sort_grid.h"

namespace bz {
namespace {

bool IsEmptyRow(const std::vector<std::string>& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& s) { return s.empty(); });
}

}  // namespace

void SortGrid::SetModified(bool modified) {
  modified_ = modified;
  if (modified) OnModified(*this);
}

void SortGrid::SetHideRows(bool hide) {
  hide_rows_ = hide;
  GoToCell(col_, 1, false);
}

void SortGrid::SetFiltered(bool filtered) {
  filtered_ = filtered;
  if (filtered && IsEmptyRow(RowTexts(1))) return;
  if (!filtered && hidden_row_count_ == 0) return;
  const bool was_modified = modified_;
  const bool own_update = !NowUpdating();
  if (own_update) BeginUpdate();
  try {
    filtered ? ApplyFilter() : RemoveFilter();
  } catch (...) {
    if (own_update) EndUpdate();
    throw;
  }
  if (own_update) EndUpdate();
  SetModified(was_modified);
}

void SortGrid::ApplyFilter() {
  const int old_rows = RowCount();
  std::vector<std::vector<std::string>> accepted, rejected;
  std::vector<bool> was_accepted(static_cast<size_t>(old_rows), false);
  for (int r = 1; r < old_rows; ++r) {
    bool accept = false;
    if (OnSetFilter) OnSetFilter(*this, rows_[r], accept);
    (accept ? accepted : rejected).push_back(rows_[r]);
    was_accepted[r] = accept;
  }
  // Head row, accepted rows (or one empty row), rejected rows, then what an earlier filter hid.
  std::vector<std::vector<std::string>> stored;
  stored.reserve(rows_.size() + 1);
  stored.push_back(std::move(rows_[0]));
  for (auto& row : accepted) stored.push_back(std::move(row));
  if (accepted.empty()) stored.emplace_back(col_count_);
  for (auto& row : rejected) stored.push_back(std::move(row));
  for (int r = old_rows; r < StoredRowCount(); ++r) stored.push_back(std::move(rows_[r]));
  rows_.swap(stored);
  // Where each row went: accepted ones in order from row 1, the rejected ones after them (after
  // the empty row when none was accepted), the rows hidden before at the end.
  const int first_rejected = 1 + std::max<int>(1, static_cast<int>(accepted.size()));
  std::vector<int> new_row_of(static_cast<size_t>(old_rows), -1);
  int next_accepted = 1, next_rejected = first_rejected;
  for (int r = 1; r < old_rows; ++r)
    new_row_of[r] = was_accepted[r] ? next_accepted++ : next_rejected++;
  const int added = accepted.empty() ? 1 : 0;
  FollowRows(
      [&new_row_of, old_rows, added](int r) { return r < old_rows ? new_row_of[r] : r + added; });
  hidden_row_count_ += static_cast<int>(rejected.size());
  row_count_ = 1 + std::max<int>(1, static_cast<int>(accepted.size()));
  row_heights_.resize(row_count_, default_row_height_);
  ClampCurrentCell();
  SizeChanged(col_count_, old_rows);
  if (!accepted.empty()) SortByColumn(sort_options_.sort_col);
  GoToCell(0, 1, true);
}

void SortGrid::RemoveFilter() {
  const int old_rows = RowCount();
  const int hidden = hidden_row_count_;
  row_count_ += hidden;
  hidden_row_count_ = 0;
  row_heights_.resize(row_count_, default_row_height_);
  SizeChanged(col_count_, old_rows);
  if (IsEmptyRow(RowTexts(1))) DeleteRow(1);
  if (hidden != 0) SortByColumn(sort_options_.sort_col);
}

}  // namespace bz
