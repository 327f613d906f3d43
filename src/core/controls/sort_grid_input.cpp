// Mouse wheel, first-letter jump, row drag start and column sizing of the sortable grid.

#include <algorithm>
#include <cstdlib>

#include "controls/sort_grid.h"

namespace bz {
namespace {

// The first UTF-8 character of a text, with a to z upper-cased.
std::string FirstCharacterFolded(const std::string& text) {
  if (text.empty()) return {};
  size_t length = 1;
  // UTF-8 continuation bytes have the bit pattern 10xxxxxx. The length covers the lead byte plus
  // its continuations, so two bytes for a two-byte character.
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    ++length;
  }
  std::string first = text.substr(0, length);
  // Only single-byte a to z are upper-cased. Other characters must match exactly.
  if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z') first[0] = first[0] - 'a' + 'A';
  return first;
}

}  // namespace

// The nearer edge of the head cell decides, and a tie goes to the right edge. The left edge
// belongs to the previous column, and to none when this is the first visible column.
int SortGrid::ResizedColumnAt(GridCoord cell, int x) const {
  if (!InColumnBorderZone(cell, x)) return -1;
  const GridRect head = CellRect(cell.col, 0);
  if (std::abs(x - head.right) <= std::abs(x - head.left)) return cell.col;
  return cell.col > left_col_ ? cell.col - 1 : -1;
}

// Stricter than ResizedColumnAt: the pointer must be within 3 px of a right edge. The left
// neighbour's right edge lies one grid line left of this cell.
int SortGrid::AutoSizedColumnAt(GridCoord cell, int x) const {
  if (!InColumnBorderZone(cell, x)) return -1;
  const GridRect head = CellRect(cell.col, 0);
  if (std::abs(x - head.right) <= 3) return cell.col;
  const int left_neighbour_right = head.left - grid_line_width;
  if (cell.col > left_col_ && std::abs(x - left_neighbour_right) <= 3) return cell.col - 1;
  return -1;
}

// Scrolls two rows, and ScrollToCell clamps at the ends.
void SortGrid::WheelStepDown() {
  ScrollToCell(left_col_, top_row_ + 2);
}

void SortGrid::WheelStepUp() {
  ScrollToCell(left_col_, top_row_ - 2);
}

// The search runs from the row after the current one to the end and then wraps to rows 1..row_.
// Repeated presses therefore cycle through matches, with the current row tested last.
bool SortGrid::JumpToFirstLetter(const std::string& character) {
  const std::string wanted = FirstCharacterFolded(character);
  const int col = sort_options_.sort_col;
  if (wanted.empty() || col < 0 || col >= col_count_ || RowCount() < 2) return false;
  auto matches = [&](int row) {
    const std::string& text = rows_[row][col];
    return !text.empty() && FirstCharacterFolded(text) == wanted;
  };
  int found = -1;
  for (int r = row_ + 1; r < RowCount() && found < 0; ++r) {
    if (matches(r)) found = r;
  }
  for (int r = 1; r <= row_ && r < RowCount() && found < 0; ++r) {
    if (matches(r)) found = r;
  }
  if (found < 0) return false;
  GoToCell(col, found, true);
  return true;
}

void SortGrid::NoteDragPress(GridCoord cell, int x, int y) {
  drag_start_.reset();
  if (cell.row < 1 || cell.row >= RowCount()) return;
  const std::string row_text = std::to_string(cell.row);
  // Selected rows are kept as decimal strings, so the row number is converted before the lookup.
  if (std::find(selected_rows_.begin(), selected_rows_.end(), row_text) != selected_rows_.end()) {
    drag_start_ = DragPoint{x, y};
  }
}

// A move of more than 10 px on either axis starts the drag. The start point is then cleared so the
// drag is reported only once.
bool SortGrid::DragStartsAt(int x, int y) {
  if (!drag_start_) return false;
  if (std::abs(x - drag_start_->x) <= 10 && std::abs(y - drag_start_->y) <= 10) return false;
  drag_start_.reset();
  return true;
}

// Without a handler nothing is accepted. With one, acceptance is the default.
bool SortGrid::DragOver(const RowDrag& drag, int x, int y) {
  if (!OnDragOver) return false;
  bool accept = true;
  OnDragOver(*this, drag, MouseCoord(x, y), accept);
  return accept;
}

bool SortGrid::DragDrop(const RowDrag& drag, int x, int y) {
  if (!DragOver(drag, x, y)) return false;
  if (OnDragDrop) OnDragDrop(*this, drag, MouseCoord(x, y));
  return true;
}

// Columns with a negative width are skipped unless forced. Only rows up to RowCount() are
// measured, so rows hidden by a filter do not count. The head gets 12 px extra when it shows the
// sort mark.
void SortGrid::AutoSizeColumn(int col, bool force, const FontTextWidthFunc& measure) {
  if (col < 0 || col >= col_count_) return;
  if (ColWidth(col) < 0 && !force) return;
  int widest_data = 0;
  int head_width = 0;
  for (int r = 0; r < RowCount(); ++r) {
    bool check_box = false, combo_box = false, ellipsis = false;
    const FormatOptions format =
        GetCellFormat(col, r, DrawStateOf(col, r), check_box, combo_box, ellipsis);
    const int width = measure(rows_[r][col], format.font_bold);
    if (r == 0) {
      const bool sorted = sort_options_.can_sort && col == sort_options_.sort_col;
      head_width = width + (sorted ? 12 : 0);
    } else {
      widest_data = std::max(widest_data, width);
    }
  }
  const int widest = std::max(widest_data, head_width);
  // Padding is the width of "X". An all-empty column gets the width of "xx".
  SetColWidth(col, widest > 0 ? widest + measure("X", false) : measure("xx", false));
  OnColumnWidthsChanged(*this);
}

}  // namespace bz
