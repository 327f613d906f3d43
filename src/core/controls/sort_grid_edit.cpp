// Row and column keys, special cells, validation of edited cells and the owner's property bags.

#include <algorithm>

#include "controls/sort_compare.h"
#include "controls/sort_grid.h"

namespace bz {

// Every key other than Insert counts as the delete key here. With Ctrl alone it deletes the
// current row, and with Ctrl+Shift it deletes the current column. The method returns true only
// when it acted, so the caller can let unhandled keys through.
bool SortGrid::ExtendedKeyPress(GridKey key, bool ctrl, bool shift, bool alt) {
  if (!extended_keys || editor_mode_ || !ctrl || alt) return false;
  if (!shift) {
    if (key == GridKey::Insert) {
      InsertRow(row_);
      return true;
    }
    // At two rows only the head row and one data row are left, and that last data row is kept.
    if (RowCount() <= 2) return false;
    DeleteRow(row_);
    return true;
  }
  if (key == GridKey::Insert) {
    InsertColumn(col_);
    return true;
  }
  if (ColCount() <= 1) return false;
  DeleteColumn(col_);
  return true;
}

// A blank row is appended first and then rotated into place. A row inside the data (1 to last-2)
// is pushed down. Any other value lands at row+1, clamped to 1..last. Example with old RowCount 5,
// so the new last is 5: row 2 gives target 2, row 4 gives min(5,5)=5 (appended), and row 0 gives
// 1.
void SortGrid::InsertRow(int row) {
  SetRowCount(RowCount() + 1);
  const int last = RowCount() - 1;
  const int target = row >= 1 && row < last - 1 ? row : std::min(std::max(row + 1, 1), last);
  // The rotation moves the element at last to target and shifts target..last-1 down by one.
  // Heights get the same rotation so each height stays with its row.
  std::rotate(rows_.begin() + target, rows_.begin() + last, rows_.begin() + last + 1);
  std::rotate(row_heights_.begin() + target, row_heights_.begin() + last,
              row_heights_.begin() + last + 1);
  // The remembered and edited cells in the shifted rows move down one, so validation still
  // compares the same text.
  FollowRows([target, last](int r) { return r >= target && r < last ? r + 1 : r; });
  // Blanks the moved-in row whatever SetRowCount left at the end.
  std::fill(rows_[target].begin(), rows_[target].end(), std::string());
  row_ = target;
  selection_ = {col_, target, col_, target};
  RecordSelectedRow(target);
  OnRowInsert(*this, target);
}

// A column equal to col_count_ appends. The rotation runs over every stored row in rows_,
// including rows a filter keeps beyond RowCount(), so hidden rows keep the same column layout.
// Example: with 3 columns, inserting at 1 moves new cell 3 to 1, and old columns 1 and 2 become 2
// and 3.
void SortGrid::InsertColumn(int col) {
  col = std::clamp(col, 0, col_count_);
  SetColCount(col_count_ + 1);
  const int last = col_count_ - 1;
  for (auto& r : rows_) {
    std::rotate(r.begin() + col, r.begin() + last, r.begin() + last + 1);
    r[col].clear();
  }
  std::rotate(col_widths_.begin() + col, col_widths_.begin() + last,
              col_widths_.begin() + last + 1);
  FollowCols([col, last](int c) { return c >= col && c < last ? c + 1 : c; });
  col_ = col;
  selection_.left = selection_.right = col;
  OnColumnInsert(*this, col);
}

// The last remaining column is never deleted. The cleared cell is rotated to the end of each
// stored row before SetColCount shrinks the count. always_show_editor is off while the count
// changes and is restored afterwards.
void SortGrid::DeleteColumn(int col) {
  if (col < 0 || col >= col_count_ || col_count_ <= 1) return;
  const bool editor_was_shown = always_show_editor;
  always_show_editor = false;
  for (auto& r : rows_) {
    r[col].clear();
    std::rotate(r.begin() + col, r.begin() + col + 1, r.end());
  }
  std::rotate(col_widths_.begin() + col, col_widths_.begin() + col + 1, col_widths_.end());
  // The deleted column maps to -1, which drops an edited or remembered cell in it. Columns to its
  // right shift left.
  FollowCols([col](int c) { return c == col ? -1 : (c > col ? c - 1 : c); });
  SetColCount(col_count_ - 1);
  if (editor_was_shown) always_show_editor = true;
  OnColumnDelete(*this, col);
}

// Checked is stored as "1" and unchecked as an empty string.
void SortGrid::ToggleCheckBox(int col, int row) {
  const bool checked = !IsCheckedText(Cell(col, row));
  SetCell(col, row, checked ? "1" : "");
  OnSetChecked(*this, col, row, checked);
}

// Only data cells react. A check box takes precedence over a combo box, and a combo box over an
// ellipsis. The ellipsis fires for a keyboard call (no release_x) or for a release inside the 16
// px at the cell's right edge. Example: with right 100, x from 84 to 99.
void SortGrid::SpecialCellAction(int col, int row, std::optional<int> release_x) {
  if (col < 0 || col >= col_count_ || row < 1 || row >= RowCount()) return;
  bool check_box = false, combo_box = false, ellipsis = false;
  GetCellFormat(col, row, DrawStateOf(col, row), check_box, combo_box, ellipsis);
  if (check_box) {
    ToggleCheckBox(col, row);
  } else if (combo_box) {
    OnComboListWanted(*this, col, row);
  } else if (ellipsis) {
    const GridRect rect = CellRect(col, row);
    if (!release_x || (*release_x >= rect.right - 16 && *release_x < rect.right)) {
      OnSetEllipsis(*this, col, row);
    }
  }
}

// The handler fills the entries and may set width, height and sorted. Zero width or height means
// the default, and sorted starts true. No plan results without a handler, outside data cells, or
// with an empty list.
std::optional<ComboListPlan> SortGrid::PlanComboList(int col, int row, int entry_height) {
  if (!OnGetComboBox || col < 0 || col >= col_count_ || row < 1 || row >= RowCount()) {
    return std::nullopt;
  }
  ComboListPlan plan;
  int width = 0, height = 0;
  bool sorted = true;
  OnGetComboBox(*this, col, row, plan.entries, width, height, sorted);
  if (plan.entries.empty()) return std::nullopt;
  if (sorted) {
    // The sort is stable and compares case-folded copies, so entries differing only in case keep
    // the handler's order.
    std::stable_sort(plan.entries.begin(), plan.entries.end(),
                     [](const std::string& a, const std::string& b) {
                       std::string x = a, y = b;
                       FoldAsciiCase(x);
                       FoldAsciiCase(y);
                       return x < y;
                     });
  }
  // The selection is an exact match of the cell text, or the first entry if there is none.
  const auto current = std::find(plan.entries.begin(), plan.entries.end(), Cell(col, row));
  plan.selected_index =
      current == plan.entries.end() ? 0 : static_cast<int>(current - plan.entries.begin());
  const GridRect cell = CellRect(col, row);
  // Defaults to the cell's width plus one.
  if (width == 0) width = cell.right - cell.left + 1;
  // Example: 25 entries of height 16 give 10*16+5 = 165.
  if (height == 0) {
    // Ten entries at most stand open; a longer list scrolls.
    height = std::min<int>(static_cast<int>(plan.entries.size()), 10) * entry_height + 5;
  }
  // The list opens 2 px right of and 1 px below the cell's top-left corner.
  plan.rect = {cell.left + 2, cell.top + 1, cell.left + 2 + width, cell.top + 1 + height};
  return plan;
}

void SortGrid::ChooseComboEntry(int col, int row, const std::string& entry) {
  SetCell(col, row, entry);
  OnSetComboBox(*this, col, row, entry);
}

// Coordinates outside the data cells clear the edited cell. FollowRows and FollowCols keep a valid
// one in step with row and column moves.
void SortGrid::BeginCellEdit(int col, int row) {
  if (col < 0 || col >= col_count_ || row < 1 || row >= RowCount()) {
    edited_cell_.reset();
    return;
  }
  edited_cell_ = GridCoord{col, row};
}

// A mapped row below 1 (the head row or -1) means the row is gone, and the coordinate is dropped.
void SortGrid::FollowRows(const std::function<int(int)>& new_row_of) {
  if (edited_cell_) {
    const int row = new_row_of(edited_cell_->row);
    if (row < 1) {
      edited_cell_.reset();
    } else {
      edited_cell_->row = row;
    }
  }
  if (remembered_) {
    const int row = new_row_of(remembered_->row);
    if (row < 1) {
      remembered_.reset();
    } else {
      remembered_->row = row;
    }
  }
}

void SortGrid::FollowCols(const std::function<int(int)>& new_col_of) {
  if (edited_cell_) {
    const int col = new_col_of(edited_cell_->col);
    if (col < 0) {
      edited_cell_.reset();
    } else {
      edited_cell_->col = col;
    }
  }
  if (remembered_) {
    const int col = new_col_of(remembered_->col);
    if (col < 0) {
      remembered_.reset();
    } else {
      remembered_->col = col;
    }
  }
}

// Outside editor mode the previous snapshot is left as it was.
void SortGrid::RememberCell() {
  if (!editor_mode_) return;
  remembered_ = RememberedCell{col_, row_, Cell(col_, row_), modified_};
}

// The handler gets the old text, a copy of the new text it may rewrite, and a validity flag that
// starts true. If the text is accepted, the handler's value is written when it differs. If it is
// rejected, the handler's own replacement is kept, or otherwise the old text returns, and the
// modified flag goes back to its snapshot value.
void SortGrid::ValidateCell() {
  if (editor_mode_ && remembered_) {
    // Copied, so a handler that moves or resets remembered_ cannot change what is restored.
    const RememberedCell old = *remembered_;
    const std::string& now = Cell(old.col, old.row);
    if (now != old.text) {
      std::string new_value = now;
      bool valid = true;
      if (OnCellValidate) OnCellValidate(*this, old.col, old.row, old.text, new_value, valid);
      if (valid) {
        if (new_value != Cell(old.col, old.row)) SetCell(old.col, old.row, new_value);
      } else {
        const bool changed_by_handler = new_value != Cell(old.col, old.row);
        SetCell(old.col, old.row, changed_by_handler ? new_value : old.text);
        SetModified(old.modified);
      }
    }
  }
  // Taken again after every validation, so the next check compares against the text just
  // validated.
  RememberCell();
}

// Marking modified also raises OnModified.
void SortGrid::SetUserSettings(std::vector<std::string> settings) {
  user_settings_ = std::move(settings);
  SetModified(true);
}

}  // namespace bz
