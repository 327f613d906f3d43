// Geometry, scrolling, head clicks and cell drawing of the sortable grid.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/sort_grid.h"

namespace bz {
namespace {

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts lead bytes only, so a multi-byte character counts once.
size_t CharCount(const std::string& s) {
  return static_cast<size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !IsUtf8Continuation(c); }));
}

// Removes the last character (a whole UTF-8 sequence).
void PopChar(std::string& s) {
  while (!s.empty() && IsUtf8Continuation(s.back())) s.pop_back();
  // Continuation bytes go first, then the lead byte, so no partial sequence is left behind.
  if (!s.empty()) s.pop_back();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Geometry

void SortGrid::SetDefaultColWidth(int width) {
  // A negative width becomes 0, and every column is reset to the new default.
  default_col_width_ = std::max(width, 0);
  std::fill(col_widths_.begin(), col_widths_.end(), default_col_width_);
}

// Columns out of range report the default width.
int SortGrid::ColWidth(int col) const {
  return col >= 0 && col < col_count_ ? col_widths_[col] : default_col_width_;
}

void SortGrid::SetColWidth(int col, int width) {
  if (col >= 0 && col < col_count_) col_widths_[col] = std::max(width, 0);
}

// Resets every row and always notifies, unlike SetRowHeight.
void SortGrid::SetDefaultRowHeight(int height) {
  default_row_height_ = std::max(height, 0);
  std::fill(row_heights_.begin(), row_heights_.end(), default_row_height_);
  OnRowHeightsChanged(*this);
}

int SortGrid::RowHeight(int row) const {
  return row >= 0 && row < RowCount() ? row_heights_[row] : default_row_height_;
}

void SortGrid::SetRowHeight(int row, int height) {
  // Notifies only when the clamped height actually changes.
  if (row < 0 || row >= RowCount() || row_heights_[row] == std::max(height, 0)) return;
  row_heights_[row] = std::max(height, 0);
  OnRowHeightsChanged(*this);
}

void SortGrid::SetClientSize(int width, int height) {
  client_width_ = std::max(width, 0);
  client_height_ = std::max(height, 0);
}

void SortGrid::SetTopRow(int row) {
  // The top row is always a data row, and is 1 even when there are none.
  top_row_ = std::clamp(row, 1, std::max(1, RowCount() - 1));
}

void SortGrid::SetLeftCol(int col) {
  left_col_ = std::clamp(col, 0, col_count_ - 1);
}

int SortGrid::VisibleRowCount() const {
  int y = RowHeight(0) + grid_line_width;
  int count = 0;
  for (int r = top_row_; r < RowCount() && y + RowHeight(r) <= client_height_; ++r) {
    y += RowHeight(r) + grid_line_width;
    ++count;
  }
  return count;
}

int SortGrid::VisibleColCount() const {
  int x = 0;
  int count = 0;
  for (int c = left_col_; c < col_count_ && x + ColWidth(c) <= client_width_; ++c) {
    x += ColWidth(c) + grid_line_width;
    ++count;
  }
  // At least 1, so a column wider than the client still counts as visible.
  return std::max(count, 1);
}

// Coordinates are relative to the client, with x starting at left_col_. The head row always sits
// at y 0. Columns left of the view and rows scrolled above the top return an empty rect. Cells
// past the bottom or right edge still get off-screen rects.
GridRect SortGrid::CellRect(int col, int row) const {
  if (col < left_col_ || col >= col_count_ || row < 0 || row >= RowCount()) return {};
  if (row >= 1 && row < top_row_) return {};
  int x = 0;
  for (int c = left_col_; c < col; ++c) x += ColWidth(c) + grid_line_width;
  int y = 0;
  if (row > 0) {
    y = RowHeight(0) + grid_line_width;
    for (int r = top_row_; r < row; ++r) y += RowHeight(r) + grid_line_width;
  }
  return {x, y, x + ColWidth(col), y + RowHeight(row)};
}

// Returns -1 on an axis that falls past the last column or row or is negative. The client size is
// not checked.
GridCoord SortGrid::MouseCoord(int x, int y) const {
  GridCoord cell{-1, -1};
  if (x >= 0) {
    int right = 0;
    for (int c = left_col_; c < col_count_; ++c) {
      right += ColWidth(c) + grid_line_width;  // the line right of a cell belongs to it
      if (x < right) {
        cell.col = c;
        break;
      }
    }
  }
  if (y >= 0) {
    int bottom = RowHeight(0) + grid_line_width;
    if (y < bottom) {
      cell.row = 0;
    } else {
      for (int r = top_row_; r < RowCount(); ++r) {
        bottom += RowHeight(r) + grid_line_width;
        if (y < bottom) {
          cell.row = r;
          break;
        }
      }
    }
  }
  return cell;
}

// Stretches the last column to fill grid_width_, but only while its left edge is in view. Example:
// first visible column 0, widths 50 and 60 before a third column, grid_width_ 200: 200-110-3-3 =
// 84. A result of zero or less leaves the width unchanged.
void SortGrid::FillLastColumn() {
  const int last = col_count_ - 1;
  if (last < left_col_) return;
  int before = 0;
  for (int c = left_col_; c < last; ++c) before += ColWidth(c);
  const int left_of_last = before + (last - left_col_) * grid_line_width;
  if (left_of_last >= client_width_) return;  // the last column is out of sight
  const int visible_cols = last - left_col_ + 1;
  const int width = grid_width_ - before - visible_cols - 3;
  if (width > 0) SetColWidth(last, width);
}

void SortGrid::SetProportionalScrollBars(bool on) {
  // Notifies only on a real change.
  if (on == proportional_scroll_bars_) return;
  proportional_scroll_bars_ = on;
  OnScrollBarsChanged(*this);
}

namespace {

int ProportionalPage(int visible, int count, int min, int max) {
  if (count <= 0) return 1;
  const double range = static_cast<double>(max) - min + 1;
  return std::max(1, static_cast<int>(std::lround(visible / static_cast<double>(count) * range)));
}

}  // namespace

// The +1 counts the head row, since RowCount() includes it. Without proportional bars the result
// is empty.
std::optional<int> SortGrid::VerticalPageSize(int min, int max) const {
  if (!proportional_scroll_bars_) return std::nullopt;
  return ProportionalPage(VisibleRowCount() + 1, RowCount(), min, max);
}

std::optional<int> SortGrid::HorizontalPageSize(int min, int max) const {
  if (!proportional_scroll_bars_) return std::nullopt;
  return ProportionalPage(VisibleColCount(), col_count_, min, max);
}

// Unlike VisibleColCount, this includes partly visible columns and rows. Rows stay empty at zero
// client height, and otherwise the head row comes first at y 0.
GridLayout SortGrid::VisibleLayout() const {
  GridLayout layout;
  int x = 0;
  for (int c = left_col_; c < col_count_ && x < client_width_; ++c) {
    layout.cols.push_back({c, x, ColWidth(c)});
    x += ColWidth(c) + grid_line_width;
  }
  if (client_height_ <= 0) return layout;
  layout.rows.push_back({0, 0, RowHeight(0)});
  int y = RowHeight(0) + grid_line_width;
  for (int r = top_row_; r < RowCount() && y < client_height_; ++r) {
    layout.rows.push_back({r, y, RowHeight(r)});
    y += RowHeight(r) + grid_line_width;
  }
  return layout;
}

// A column right of the view advances left_col_ until it fits. The target row goes one below the
// top so a row stays visible above it, but the top never passes RowCount()-VisibleRowCount() and
// is at least 1. Example: 50 rows, 10 visible, row 45 gives top 40.
void SortGrid::ScrollToCell(int col, int row) {
  if (RowCount() < 2) return;
  col = std::clamp(col, 0, col_count_ - 1);
  row = std::clamp(row, 1, RowCount() - 1);
  if (col < left_col_) left_col_ = col;  // a column left of the view becomes the first visible
  while (col > left_col_ + VisibleColCount() - 1 && left_col_ < col) ++left_col_;
  top_row_ = std::max(1, std::min(RowCount() - VisibleRowCount(), row - 1));
}

// ---------------------------------------------------------------------------------------------
// Head clicks

bool SortGrid::InColumnBorderZone(GridCoord cell, int x) const {
  // Only head cells qualify. The zone is 5 px either side of each edge.
  if (cell.row != 0 || cell.col < left_col_ || cell.col >= col_count_) return false;
  GridRect head = CellRect(cell.col, 0);
  return std::abs(x - head.left) <= 5 || std::abs(x - head.right) <= 5;
}

void SortGrid::MouseDown(GridMouseButton /*button*/, GridCoord cell) {
  // A press below the last row counts as the last row.
  if (cell.row == -1) cell.row = RowCount() - 1;
  mouse_down_cell_ = cell;
}

// A head click sorts only when released on the column where it was pressed and away from a border,
// which is for resizing. Descending turns to ascending. Otherwise a repeated click on the sort
// column gives descending and a new column gives ascending. A right click on the head always sorts
// descending.
void SortGrid::MouseUp(GridMouseButton button, GridCoord cell, int x, int y) {
  const bool right = button == GridMouseButton::kRight;
  if (right && cell.row != 0 && has_popup_menu) OnPopupMenu(*this, x, y);
  if (cell.row == 0 && cell.col >= 0 && cell.col < col_count_ && cell.col == mouse_down_cell_.col &&
      !InColumnBorderZone(cell, x)) {
    SortSettings& options = sort_options_;
    if (options.direction == SortOrder::kDescending) {
      options.direction = SortOrder::kAscending;
    } else {
      options.direction =
          cell.col == options.sort_col ? SortOrder::kDescending : SortOrder::kAscending;
    }
    if (right) options.direction = SortOrder::kDescending;
    SortByColumn(cell.col);
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing

GridDrawState SortGrid::DrawStateOf(int col, int row) const {
  // Focus marks only the current cell and only while the grid has focus. Only the head row is
  // fixed.
  GridDrawState state;
  state.selected = col >= selection_.left && col <= selection_.right && row >= selection_.top &&
                   row <= selection_.bottom;
  state.focused = has_focus && col == col_ && row == row_;
  state.fixed = row == 0;
  return state;
}

FormatOptions SortGrid::GetCellFormat(int col, int row, GridDrawState state, bool& check_box,
                                      bool& combo_box, bool& ellipsis) {
  FormatOptions format;
  format.brush_color = state.fixed ? fixed_color : color;
  format.font_color = font_color;
  format.horizontal_alignment = horizontal_alignment;
  format.vertical_alignment = vertical_alignment;
  format.bevel_style = bevel_style;
  const ColorRef highlight = ColorRef::Sys(SystemColor::ButtonHighlight);
  const ColorRef shadow = ColorRef::Sys(SystemColor::ButtonShadow);
  // Raised uses highlight then shadow, lowered swaps them, and none uses the window colour for
  // both.
  switch (bevel_style) {
    case CellBevelStyle::kRaised:
      format.highlight_color = highlight;
      format.shadow_color = shadow;
      break;
    case CellBevelStyle::kLowered:
      format.highlight_color = shadow;
      format.shadow_color = highlight;
      break;
    case CellBevelStyle::kNone:
      format.highlight_color = format.shadow_color = ColorRef::Sys(SystemColor::Window);
      break;
  }
  // The flags are reset so a handler must set them to turn cells into special cells.
  check_box = combo_box = ellipsis = false;
  if (OnGetCellFormat)
    OnGetCellFormat(*this, col, row, state, format, check_box, combo_box, ellipsis);
  return format;
}

int SortGrid::HeadTextWidth(int col) const {
  const bool sorted = sort_options_.can_sort && col == sort_options_.sort_col;
  // The sorted column reserves 12 px for the sort mark, any other column 1 px.
  return ColWidth(col) - (sorted ? 12 : 1);
}

std::string SortGrid::FitHeadText(const std::string& text, int width,
                                  const TextWidthFunc& measure) {
  // Text that fits or is shorter than two characters is returned unchanged. Otherwise two
  // characters go, then more until text plus ".." fits. At least one character remains.
  if (measure(text) <= width || CharCount(text) < 2) return text;
  std::string head = text;
  PopChar(head);
  PopChar(head);
  while (measure(head + "..") > width && CharCount(head) + 2 > 3) PopChar(head);
  return head + "..";
}

// A 2 px margin applies at the left and right. Centred text wider than the cell gets a negative
// offset.
int SortGrid::TextOffsetX(Alignment alignment, int cell_width, int text_width) {
  switch (alignment) {
    case Alignment::kLeft:
      return 2;
    case Alignment::kRight:
      return cell_width - text_width - 2;
    case Alignment::kCenter:
      return (cell_width - text_width) / 2;
  }
  return 2;
}

// Bottom alignment leaves 3 px below the text.
int SortGrid::TextOffsetY(VerticalAlignment alignment, int cell_height, int text_height) {
  switch (alignment) {
    case VerticalAlignment::kTop:
      return 2;
    case VerticalAlignment::kBottom:
      return cell_height - text_height - 3;
    case VerticalAlignment::kMiddle:
      return (cell_height - text_height) / 2;
  }
  return 2;
}

// Empty unless sorting is on and the sort column is at or right of the first visible column. The
// mark is 8 by 7 px, 3 px in from the head's left edge and near its vertical middle. Columns of 10
// px or less shrink it to width-3.
SortMarkPlacement SortGrid::SortMark() const {
  SortMarkPlacement mark;
  const int col = sort_options_.sort_col;
  if (!sort_options_.can_sort || col < left_col_ || col >= col_count_) return mark;
  const GridRect head = CellRect(col, 0);
  const int width = ColWidth(col);
  const int left = head.left + 3;
  const int top = RowHeight(0) / 2 - 4;
  mark.visible = true;
  mark.points_up = sort_options_.direction == SortOrder::kAscending;
  mark.rect = {left, top, left + (width <= 10 ? std::max(width - 3, 0) : 8), top + 7};
  return mark;
}

CellDrawPlan SortGrid::PlanCellDraw(int col, int row, GridDrawState state,
                                    const TextWidthFunc& measure, int text_height) {
  return PlanCellDraw(col, row, state, measure, text_height, CellRect(col, row));
}

CellDrawPlan SortGrid::PlanCellDraw(int col, int row, GridDrawState state,
                                    const TextWidthFunc& measure, int text_height,
                                    const GridRect& rect) {
  CellDrawPlan plan;
  // While updating or with rows hidden, data rows are only filled with the grid colour. The head
  // row is still drawn in full.
  if (row >= 1 && (NowUpdating() || hide_rows_)) {
    plan.fill_only = true;
    plan.format.brush_color = color;
    return plan;
  }
  plan.format = GetCellFormat(col, row, state, plan.check_box, plan.combo_box, plan.ellipsis);
  if (plan.check_box) {
    plan.format.hide_text = true;
    plan.checked = IsCheckedText(Cell(col, row));
    const int width = rect.right - rect.left;
    // A 10 px box centred across the cell, narrowed to width-1 in cells of 10 px or less.
    const int box_width = width <= 10 ? std::max(width - 1, 0) : 10;
    const int left = rect.left + std::max(0, (width - 10) / 2);
    const int top = rect.top + RowHeight(row) / 2 - 5;
    plan.check_box_rect = {left, top, left + box_width, top + 10};
  }
  const bool current_row = row >= 1 && row == row_;
  // A drop-down shows on the current row's combo cell when it is the current column or the editor
  // is active. An ellipsis shows on the current row only away from the current column.
  if (plan.combo_box && current_row && (col == col_ || editor_mode_)) {
    plan.button = CellDrawPlan::CellButton::DropDown;
  } else if (plan.ellipsis && current_row && col != col_) {
    plan.button = CellDrawPlan::CellButton::Ellipsis;
  }
  if (plan.button != CellDrawPlan::CellButton::None) {
    // The button is 16 px square at the right edge, or narrower in a narrow cell. This matches the
    // 16 px hit area in SpecialCellAction.
    const int width = std::min(16, rect.right - rect.left);
    plan.button_rect = {rect.right - width, rect.top, rect.right, rect.top + 16};
  }
  // Selection colours: inside the selection, on a row of a range selection, or on a row of a
  // multi-selection outside editing.
  plan.selected = state.selected ||
                  (range_select && row >= selection_.top && row <= selection_.bottom && row >= 1) ||
                  (multi_select_ && !editor_mode_ && row >= 1 && IsRowSelected(row));
  plan.text = Cell(col, row);
  if (row == 0) plan.text = FitHeadText(plan.text, HeadTextWidth(col), measure);
  const int text_width = measure(plan.text);
  // Offsets come from the column's width and row's height, not from the rect passed in.
  int dx = TextOffsetX(plan.format.horizontal_alignment, ColWidth(col), text_width);
  const int dy = TextOffsetY(plan.format.vertical_alignment, RowHeight(row), text_height);
  if (sort_options_.can_sort && col == sort_options_.sort_col && row == 0) {
    dx += 10;  // room for the sort mark
    plan.sort_mark = SortMark();
  }
  plan.text_x = rect.left + dx;
  plan.text_y = rect.top + dy;
  return plan;
}

}  // namespace bz
