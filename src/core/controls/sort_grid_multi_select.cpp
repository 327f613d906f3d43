// Selecting several rows with the mouse and the keys.

#include <algorithm>

#include "controls/sort_grid.h"
#include "platform/locale_conversions.h"

namespace bz {

// Turning multi-select on forces whole-row selection; turning it off leaves row_select as it was.
void SortGrid::SetMultiSelect(bool on) {
  multi_select_ = on;
  if (on) row_select = true;
}

bool SortGrid::IsRowSelected(int row) const {
  // Rows are stored as decimal strings, so each check is a linear search over the list.
  return std::find(selected_rows_.begin(), selected_rows_.end(), std::to_string(row)) !=
         selected_rows_.end();
}

void SortGrid::AddToSelection(int row) {
  // Keeps selected_rows_ free of duplicates; each row added also gets a mark in selection_marks_.
  if (IsRowSelected(row)) return;
  selected_rows_.push_back(std::to_string(row));
  selection_marks_.push_back(std::to_string(row));
}

void SortGrid::TakeSelectionRectangleRows() {
  selected_rows_.clear();
  selection_marks_.clear();
  // Skips row 0 and stops before RowCount(); for example, a rectangle spanning rows 0 to 3 in a
  // grid of 3 rows selects rows 1 and 2.
  for (int r = std::max(selection_.top, 1); r <= selection_.bottom && r < RowCount(); ++r) {
    AddToSelection(r);
  }
}

bool SortGrid::MultiSelectPress(GridMouseButton button, bool shift, bool ctrl, GridCoord cell) {
  // Returns true when multi-select does not handle the press; otherwise it returns true only for a
  // Shift+left press while a range is being selected.
  if (!multi_select_ || editor_mode_ || cell.row < 1) return true;
  const bool left = button == GridMouseButton::kLeft;
  // A plain left click on an unselected row collapses the selection to that row, while a click on
  // a row that is already selected keeps the set until the release.
  if (left && !shift && !ctrl && !IsRowSelected(cell.row)) {
    range_select = false;
    row_ = cell.row;
    if (cell.col >= 0) col_ = cell.col;
    selection_ = {row_select ? 0 : col_, row_, row_select ? col_count_ - 1 : col_, row_};
    // Clearing the anchor makes ExtendSelectionTo anchor again at the new current row.
    anchor_row_ = -1;
    RecordSelectedRow(cell.row);
    OnRowSelected(*this);
  }
  return shift && left && range_select;
}

void SortGrid::MultiSelectRelease(GridMouseButton button, bool shift, bool ctrl, GridCoord cell) {
  if (!multi_select_ || editor_mode_ || button != GridMouseButton::kLeft) return;
  // Both the press and the release must land on data rows (1 or more).
  if (cell.row < 1 || cell.row >= RowCount() || mouse_down_cell_.row < 1) return;
  const int row = cell.row;
  if (ctrl) {
    if (!IsRowSelected(row)) {
      AddToSelection(row);
      row_ = row;
    } else if (selected_rows_.size() > 1) {
      const std::string text = std::to_string(row);
      std::erase(selected_rows_, text);
      std::erase(selection_marks_, text);
      // A Shift+key press the grid saw without the Shift press before it (Shift went down
      // elsewhere) moves the first mark onto the current row, so no mark may be left: the last
      // row still selected becomes current then.
      const std::string& last =
          selection_marks_.empty() ? selected_rows_.back() : selection_marks_.back();
      // row_ moves only when the text parses to a row of 1 or more.
      if (const auto last_row = TextToInt32(last); last_row && *last_row >= 1) row_ = *last_row;
    }
    range_select = false;
  } else if (shift) {
    TakeSelectionRectangleRows();
  } else {
    row_ = row;
    RecordSelectedRow(row);
    range_select = false;
  }
  OnRowSelected(*this);
}

void SortGrid::MultiSelectKeyPress(SelectionKey key, bool shift) {
  if (!multi_select_ || editor_mode_) return;
  // Recording is off while a key is held and turns back on when it is released.
  selection_recording_ = false;
  if (key == SelectionKey::Shift) {
    range_select = true;
    selected_rows_.clear();
    selection_marks_.clear();
  } else if (shift) {
    const std::string current = std::to_string(row_);
    if (selection_marks_.empty()) {
      selection_marks_.push_back(current);
    } else {
      // Only the first mark is replaced; later marks keep their rows.
      selection_marks_[0] = current;
    }
  } else if (key == SelectionKey::Navigation) {
    selection_recording_ = true;
  }
}

void SortGrid::MultiSelectKeyRelease(SelectionKey key, bool shift) {
  if (!multi_select_ || editor_mode_) return;
  selection_recording_ = true;
  // When a Shift press cleared the lists and nothing was added since, the rectangle rows become
  // the selection.
  if (key == SelectionKey::Shift && selected_rows_.empty()) {
    TakeSelectionRectangleRows();
  } else if (key == SelectionKey::Navigation && !shift) {
    TakeSelectionRectangleRows();
    range_select = false;
  }
  OnRowSelected(*this);
}

void SortGrid::ExtendSelectionTo(int col, int row) {
  if (row < 1 || row >= RowCount() || col < 0 || col >= col_count_) return;
  // An anchor outside the data rows is taken from the current row before that row moves.
  if (anchor_row_ < 1 || anchor_row_ >= RowCount()) anchor_row_ = row_;
  // When TrySelectCell refuses the cell, the current cell and the selection stay as they were.
  if (!TrySelectCell(col, row)) return;
  col_ = col;
  row_ = row;
  const int left = row_select ? 0 : col;
  const int right = row_select ? col_count_ - 1 : col;
  // For example, anchor 5 and row 2 give top 2 and bottom 5.
  selection_ = {left, std::min(anchor_row_, row), right, std::max(anchor_row_, row)};
}

}  // namespace bz
