/*
 * Tests SortGrid's layout and pointer logic. It covers head-row clicks that choose the sort column
 * and direction, cell and mouse geometry under scrolling, scrolling a cell into view, cutting head
 * text to fit, text offsets per alignment, where the sort mark goes, and the draw plan built from
 * the format callback. Most grids here use 48-pixel columns and 19-pixel rows with 1-pixel lines,
 * so column c starts at x = 49c and row r at y = 20r. The HeadClick fixture presses with MouseDown
 * and releases with MouseUp at positions converted by MouseCoord, and logs every OnBeginSort call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/sort_grid.h"
#include "grid_test_util.h"

namespace bz {
namespace {

using test::Column;
using test::Fill;
using test::Texts;

constexpr auto Asc = SortOrder::kAscending;
constexpr auto Desc = SortOrder::kDescending;
constexpr auto Left = GridMouseButton::kLeft;
constexpr auto Right = GridMouseButton::kRight;

// Nine columns 48 pixels wide with 1-pixel lines: column c spans x = 49c .. 49c + 48.
class HeadClick : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Texts> rows;
    for (int r = 0; r < 4; ++r) {
      Texts row;
      // Gives each column its own mix of the digits 0 to 3, so sorting by different columns orders
      // the rows differently; e.g. row 3 reads "3" in column 0 and "2" (6 % 4) in column 1.
      for (int c = 0; c < 9; ++c) row.push_back(std::to_string((r * (c + 1)) % 4));
      rows.push_back(row);
    }
    Fill(grid, rows);
    grid.SetDefaultColWidth(48);
    grid.SetDefaultRowHeight(19);
    // 600 pixels holds all nine columns (9 * 49 = 441). The four data rows end at y = 99, so y =
    // 190 lies below the last row.
    grid.SetClientSize(600, 200);
    // Starting from column 7 lets a refused click be seen as sort_col staying 7.
    grid.SortOptions().sort_col = 7;
    // One entry per sort begun, so the vector's size counts the sorts.
    grid.OnBeginSort = [this](SortGrid&, int& col) { sorted.push_back(col); };
  }
  // The default dx of 24 hits the middle of the 48-pixel head cell, and y = 5 lies inside the head
  // row (0..18).
  void Click(GridMouseButton button, int col, int dx = 24) {
    int x = col * 49 + dx;
    grid.MouseDown(button, grid.MouseCoord(x, 5));
    grid.MouseUp(button, grid.MouseCoord(x, 5), x, 5);
  }
  // Compares the column's strings. The values are single digits, so text order equals numeric
  // order; descending is checked by running is_sorted over reverse iterators.
  bool SortedBy(int col, SortOrder direction) const {
    Texts texts = Column(grid, col);
    return direction == Asc ? std::is_sorted(texts.begin(), texts.end())
                            : std::is_sorted(texts.rbegin(), texts.rend());
  }
  SortGrid grid;
  std::vector<int> sorted;
};

TEST_F(HeadClick, FollowsTheDirectionRules) {
  struct Step {
    GridMouseButton button;
    int col;
    SortOrder direction;
  };
  // A left click on a new column sorts ascending, and a repeated left click flips the direction. A
  // right click always sorts descending, even when the column is already descending.
  const Step steps[] = {
      {Left, 2, Asc}, {Left, 2, Desc},  {Left, 2, Asc},   {Right, 5, Desc},
      {Left, 6, Asc}, {Right, 6, Desc}, {Right, 6, Desc}, {Left, 6, Asc},
  };
  int n = 0;
  for (const auto& s : steps) {
    Click(s.button, s.col);
    ++n;
    EXPECT_EQ(grid.SortOptions().sort_col, s.col) << "step " << n;
    EXPECT_EQ(grid.SortOptions().direction, s.direction) << "step " << n;
    EXPECT_TRUE(SortedBy(s.col, s.direction)) << "step " << n;
    // Every click starts a sort, including a right click that leaves the direction unchanged.
    EXPECT_EQ(sorted.size(), static_cast<size_t>(n));
  }
}

TEST_F(HeadClick, DoesNotSortInTheBorderZones) {
  struct Case {
    int dx;  // from the left edge of the head cell of column 3
    bool sorts;
  };
  // Only dx 6 to 42 sorts. Pixels 0..5, 43..47 and the line at 48 form border zones. dx -1 is x =
  // 146, the right line of column 2.
  const Case cases[] = {{0, false}, {5, false},  {6, true},   {24, true},
                        {42, true}, {43, false}, {48, false}, {-1, false}};
  for (const auto& c : cases) {
    sorted.clear();
    Click(Left, 3, c.dx);
    EXPECT_EQ(!sorted.empty(), c.sorts) << "dx " << c.dx;
  }
}

TEST_F(HeadClick, NeedsPressAndReleaseInTheSameColumn) {
  grid.MouseDown(Left, {2, 0});
  // The press was on column 2 and the release on column 3's head, so nothing sorts and the start
  // column 7 is kept.
  grid.MouseUp(Left, {3, 0}, 3 * 49 + 24, 5);
  EXPECT_TRUE(sorted.empty());
  EXPECT_EQ(grid.SortOptions().sort_col, 7);
  // A press on a data row of the same column counts: only the column is compared.
  grid.MouseDown(Left, {3, 2});
  grid.MouseUp(Left, {3, 0}, 3 * 49 + 24, 5);
  EXPECT_EQ(sorted, std::vector<int>{3});
  // A release on a data row never sorts.
  grid.MouseDown(Left, {4, 0});
  // y = 30 lies in data row 1.
  grid.MouseUp(Left, {4, 1}, 4 * 49 + 24, 30);
  EXPECT_EQ(sorted, std::vector<int>{3});
}

TEST_F(HeadClick, PressBelowTheLastRowCountsAsTheLastRow) {
  grid.MouseDown(Left, grid.MouseCoord(30, 190));
  // y = 190 has no row under it, yet the press is stored as the last data row, 4.
  EXPECT_EQ(grid.MouseDownCell(), (GridCoord{0, grid.RowCount() - 1}));
}

TEST_F(HeadClick, RightReleaseOverADataRowShowsThePopupMenu) {
  std::vector<std::pair<int, int>> shown;
  grid.OnPopupMenu += [&](SortGrid&, int x, int y) { shown.emplace_back(x, y); };
  grid.MouseDown(Right, {1, 2});
  // The popup menu, when shown, receives the release's pixel position, not the cell.
  grid.MouseUp(Right, {1, 2}, 70, 45);
  EXPECT_TRUE(shown.empty());  // no popup menu set
  grid.has_popup_menu = true;
  grid.MouseUp(Right, {1, 2}, 70, 45);
  // A left release never shows the popup menu.
  grid.MouseUp(Left, {1, 2}, 70, 45);
  grid.MouseUp(Right, {1, -1}, 70, 190);  // below the last row is not the head row either
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{70, 45}, {70, 190}}));
  Click(Right, 1);  // the head row sorts instead
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(sorted, std::vector<int>{1});
}

TEST(Geometry, CellsAndMousePositionsFollowTheScrolledView) {
  SortGrid grid;
  grid.SetColCount(4);
  grid.SetRowCount(10);
  grid.SetDefaultColWidth(48);
  grid.SetDefaultRowHeight(19);
  grid.SetColWidth(1, 100);
  EXPECT_EQ(grid.CellRect(0, 0), (GridRect{0, 0, 48, 19}));
  // Column 1 is 100 wide, so column 2 starts at 49 + 101 = 150. Row 3 starts at 3 * 20 = 60. The
  // right and bottom values are left + width and top + height.
  EXPECT_EQ(grid.CellRect(2, 3), (GridRect{150, 60, 198, 79}));
  EXPECT_EQ(grid.MouseCoord(48, 19), (GridCoord{0, 0}));  // the lines belong to the cell before
  EXPECT_EQ(grid.MouseCoord(49, 20), (GridCoord{1, 1}));
  EXPECT_EQ(grid.MouseCoord(149, 59), (GridCoord{1, 2}));
  EXPECT_EQ(grid.MouseCoord(150, 60), (GridCoord{2, 3}));
  // A point beyond every cell gives -1 for both column and row.
  EXPECT_EQ(grid.MouseCoord(1000, 1000), (GridCoord{-1, -1}));
  grid.SetTopRow(5);
  grid.SetLeftCol(1);
  // Column 0 scrolls out with the rest; only the head row stays fixed.
  EXPECT_EQ(grid.CellRect(0, 0), GridRect{});  // scrolled out
  EXPECT_EQ(grid.CellRect(2, 2), GridRect{});
  EXPECT_EQ(grid.CellRect(1, 0), (GridRect{0, 0, 100, 19}));
  // Row 5, the new top row, is drawn directly below the head row at y = 20.
  EXPECT_EQ(grid.CellRect(2, 5), (GridRect{101, 20, 149, 39}));
  EXPECT_EQ(grid.MouseCoord(120, 25), (GridCoord{2, 5}));
  EXPECT_EQ(grid.MouseCoord(120, 5), (GridCoord{2, 0}));  // the head row stays on top
}

TEST(ScrollToCell, BringsTheRowToTheSecondVisibleLine) {
  SortGrid grid;
  grid.SetColCount(9);
  grid.SetRowCount(101);
  grid.SetDefaultColWidth(48);
  grid.SetDefaultRowHeight(19);
  // The height is 220, a 20-pixel head row plus ten 20-pixel rows. The width of 200 holds four
  // whole 49-pixel columns (196).
  grid.SetClientSize(200, 20 + 10 * 20);  // head row plus ten data rows
  EXPECT_EQ(grid.VisibleRowCount(), 10);
  EXPECT_EQ(grid.VisibleColCount(), 4);
  struct Case {
    int col, row, top, left;
  };
  // The cases run in order on one grid, so each starts from the previous scroll position. The top
  // row is the target minus one, but never below 1 and never above 91 (101 rows give data rows
  // 1..100, and 100 - 10 + 1 = 91). A column right of the view becomes the last visible one, e.g.
  // column 5 gives left 2 (columns 2..5). A column already visible, like 6 with left 5, leaves the
  // view as it is.
  const Case cases[] = {
      {0, 50, 49, 0}, {0, 1, 1, 0},    {0, 2, 1, 0},   {0, 100, 91, 0},
      {0, 95, 91, 0}, {0, 500, 91, 0}, {5, 40, 39, 2}, {8, 40, 39, 5},
      {6, 40, 39, 5}, {2, 40, 39, 2},  // a column left of the view becomes the first one
  };
  for (const auto& c : cases) {
    grid.ScrollToCell(c.col, c.row);
    EXPECT_EQ(grid.TopRow(), c.top) << c.col << "," << c.row;
    EXPECT_EQ(grid.LeftCol(), c.left) << c.col << "," << c.row;
  }
}

int SixPerChar(const std::string& s) {
  // Every byte counts 6 pixels, the dots included.
  return 6 * static_cast<int>(s.size());
}

// Letters 6 pixels wide, dots 2.
int NarrowDots(const std::string& s) {
  int w = 0;
  // With dots this narrow, the cases below can be traced in whole characters.
  for (char ch : s) w += ch == '.' ? 2 : 6;
  return w;
}

TEST(HeadText, IsCutToEndInTwoDots) {
  struct Case {
    std::string text;
    int width;
    std::string drawn;
  };
  // Traced with 6-pixel letters: "Platz" needs 30 and fits at 30. Below that, the last two letters
  // become dots, "Pla.." at 22 pixels. Then one more letter goes each time it is still too wide
  // ("Pl.." 16, "P.." 10). At least one letter stays, except for "Nr", where both letters were
  // replaced. A single letter and an empty text come back unchanged.
  const Case cases[] = {
      {"Platz", 30, "Platz"}, {"Platz", 29, "Pla.."},
      {"Platz", 22, "Pla.."}, {"Platz", 21, "Pl.."},
      {"Platz", 16, "Pl.."},  {"Platz", 15, "P.."},
      {"Platz", 0, "P.."},    {"Nr", 3, ".."},
      {"N", 0, "N"},          {"", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SortGrid::FitHeadText(c.text, c.width, NarrowDots), c.drawn)
        << c.text << " " << c.width;
  }
  // Characters, not bytes: a multi-byte letter is cut whole.
  auto per_char = [](const std::string& s) {
    int n = 0;
    for (char ch : s)
      n += (static_cast<unsigned char>(ch) & 0xC0) == 0x80 ? 0 : (ch == '.' ? 2 : 6);
    return n;
  };
  EXPECT_EQ(SortGrid::FitHeadText("Höhe", 23, per_char), "Hö..");
  EXPECT_EQ(SortGrid::FitHeadText("Höhe", 15, per_char), "H..");
  EXPECT_EQ(SortGrid::FitHeadText("Straße", 35, per_char), "Stra..");
  EXPECT_EQ(SortGrid::FitHeadText("Straße", 27, per_char), "Str..");
  EXPECT_EQ(SortGrid::FitHeadText("Maß", 5, per_char), "M..");
}

TEST(HeadText, TheSortedColumnLeavesRoomForTheMark) {
  SortGrid grid;
  grid.SetDefaultColWidth(48);
  grid.SortOptions().sort_col = 2;
  // The unsorted head gives the column width minus the 1-pixel line.
  EXPECT_EQ(grid.HeadTextWidth(1), 47);
  // The sorted head loses 11 more pixels, the right edge of the sort mark at column left + 11.
  EXPECT_EQ(grid.HeadTextWidth(2), 36);
  grid.SortOptions().can_sort = false;
  EXPECT_EQ(grid.HeadTextWidth(2), 47);
}

TEST(TextOffsets, FollowTheAlignment) {
  EXPECT_EQ(SortGrid::TextOffsetX(Alignment::kLeft, 48, 20), 2);
  EXPECT_EQ(SortGrid::TextOffsetX(Alignment::kRight, 48, 20), 26);
  EXPECT_EQ(SortGrid::TextOffsetX(Alignment::kCenter, 48, 21), 13);
  // The offset is (20 - 27) / 2 = -3.5, and integer division gives -3.
  EXPECT_EQ(SortGrid::TextOffsetX(Alignment::kCenter, 20, 27), -3);  // toward zero
  EXPECT_EQ(SortGrid::TextOffsetY(VerticalAlignment::kTop, 19, 15), 2);
  // Bottom alignment leaves 3 pixels: 19 - 15 - 3 = 1.
  EXPECT_EQ(SortGrid::TextOffsetY(VerticalAlignment::kBottom, 19, 15), 1);
  EXPECT_EQ(SortGrid::TextOffsetY(VerticalAlignment::kMiddle, 19, 14), 2);
  // (14 - 17) / 2 = -1.5 gives -1 by integer division.
  EXPECT_EQ(SortGrid::TextOffsetY(VerticalAlignment::kMiddle, 14, 17), -1);
}

TEST(SortMark, SitsAtTheLeftOfTheSortedHead) {
  SortGrid grid;
  grid.SetColCount(9);
  grid.SetDefaultColWidth(48);
  grid.SetDefaultRowHeight(19);
  grid.SortOptions().sort_col = 7;
  SortMarkPlacement mark = grid.SortMark();
  EXPECT_TRUE(mark.visible);
  EXPECT_TRUE(mark.points_up);
  // Column 7 starts at 343. The mark is 8 pixels wide and 7 high, 3 pixels in from the left.
  EXPECT_EQ(mark.rect, (GridRect{7 * 49 + 3, 5, 7 * 49 + 11, 12}));
  grid.SortOptions().direction = Desc;
  grid.SetColWidth(7, 10);
  // A 24-pixel head row moves the mark 3 pixels down, to 8..15.
  grid.SetRowHeight(0, 24);
  mark = grid.SortMark();
  EXPECT_FALSE(mark.points_up);
  EXPECT_EQ(mark.rect, (GridRect{7 * 49 + 3, 8, 7 * 49 + 10, 15}));  // cut to width - 3
  grid.SetColWidth(7, 2);
  // At a column width of 2 the mark's width is 0, not negative.
  EXPECT_EQ(grid.SortMark().rect.right - grid.SortMark().rect.left, 0);
  grid.SortOptions().can_sort = false;
  EXPECT_FALSE(grid.SortMark().visible);
}

TEST(PlanCellDraw, AppliesFormatFittingAndMarkOffsets) {
  SortGrid grid;
  // One data row; the head row keeps its own texts, and SetCell then replaces head 2.
  Fill(grid, {{"1", "Müller", "12,34"}});
  grid.SetCell(2, 0, "Zeit und mehr");
  grid.SetDefaultColWidth(48);
  grid.SetDefaultRowHeight(19);
  grid.horizontal_alignment = Alignment::kRight;
  grid.vertical_alignment = VerticalAlignment::kMiddle;
  grid.SortOptions().sort_col = 2;
  grid.OnGetCellFormat = [](SortGrid&, int col, int row, GridDrawState, FormatOptions& f,
                            bool& check_box, bool&, bool&) {
    if (row == 0 || col == 1) f.horizontal_alignment = Alignment::kLeft;
    check_box = col == 0 && row == 1;
  };
  // The last argument, 13, is the text height. With a 19-pixel row it gives the text_y of 3, (19 -
  // 13) / 2.
  CellDrawPlan head = grid.PlanCellDraw(2, 0, grid.DrawStateOf(2, 0), SixPerChar, 13);
  // At 6 pixels per character, "Zeit.." is exactly 36 pixels (24 + 12).
  EXPECT_EQ(head.text, "Zeit..");  // 36 pixels available
  // Column 2's left 98, plus the 2-pixel left margin, plus 10 pixels past the sort mark.
  EXPECT_EQ(head.text_x, 2 * 49 + 2 + 10);
  EXPECT_EQ(head.text_y, 3);
  EXPECT_TRUE(head.sort_mark.visible);
  EXPECT_EQ(head.format.brush_color, grid.fixed_color);
  CellDrawPlan name = grid.PlanCellDraw(1, 1, grid.DrawStateOf(1, 1), SixPerChar, 13);
  // "Müller" is 7 bytes, 42 pixels, so it fits in 47.
  EXPECT_EQ(name.text, "Müller");
  EXPECT_EQ(name.text_x, 49 + 2);
  EXPECT_EQ(name.text_y, 20 + 3);
  EXPECT_FALSE(name.sort_mark.visible);
  EXPECT_EQ(name.format.brush_color, grid.color);
  CellDrawPlan time = grid.PlanCellDraw(2, 1, grid.DrawStateOf(2, 1), SixPerChar, 13);
  // Right alignment: column left 98 + width 48 - text 30 - margin 2 = 114.
  EXPECT_EQ(time.text_x, 2 * 49 + 48 - 30 - 2);  // data cells of the sorted column: no shift
  CellDrawPlan box = grid.PlanCellDraw(0, 1, grid.DrawStateOf(0, 1), SixPerChar, 13);
  EXPECT_TRUE(box.check_box);
  EXPECT_TRUE(box.format.hide_text);
  grid.BeginUpdate();
  // While updating, data cells are only filled; the head row is still planned in full.
  EXPECT_TRUE(grid.PlanCellDraw(1, 1, {}, SixPerChar, 13).fill_only);
  EXPECT_FALSE(grid.PlanCellDraw(1, 0, {}, SixPerChar, 13).fill_only);
  grid.EndUpdate();
  grid.SetHideRows(true);
  EXPECT_TRUE(grid.PlanCellDraw(1, 1, {}, SixPerChar, 13).fill_only);
}

TEST(CellFormat, IsPresetFromTheGrid) {
  SortGrid grid;
  struct Case {
    CellBevelStyle bevel;
    SystemColor highlight, shadow;
  };
  const Case cases[] = {
      {CellBevelStyle::kRaised, SystemColor::ButtonHighlight, SystemColor::ButtonShadow},
      {CellBevelStyle::kLowered, SystemColor::ButtonShadow, SystemColor::ButtonHighlight},
      {CellBevelStyle::kNone, SystemColor::Window, SystemColor::Window},
  };
  for (const auto& c : cases) {
    grid.bevel_style = c.bevel;
    grid.horizontal_alignment = Alignment::kCenter;
    // Set to true so the false values afterwards can only come from GetCellFormat.
    bool check_box = true, combo_box = true, ellipsis = true;
    FormatOptions f = grid.GetCellFormat(1, 1, {}, check_box, combo_box, ellipsis);
    EXPECT_EQ(f.bevel_style, c.bevel);
    EXPECT_EQ(f.horizontal_alignment, Alignment::kCenter);
    // Raised bevels use the button highlight as highlight colour and the button shadow as shadow;
    // lowered swaps the two; none uses the window colour for both.
    EXPECT_EQ(f.highlight_color, ColorRef::Sys(c.highlight));
    EXPECT_EQ(f.shadow_color, ColorRef::Sys(c.shadow));
    EXPECT_FALSE(f.hide_text);
    EXPECT_FALSE(check_box || combo_box || ellipsis);  // the flags come in as False
  }
}

TEST(DrawState, ReportsSelectionFocusAndHeadRow) {
  SortGrid grid;
  grid.SelectRowByProgram(2);
  grid.has_focus = true;
  // Row 2 is selected and current at column 0, so (3, 2) is selected but not focused.
  GridDrawState s = grid.DrawStateOf(3, 2);
  EXPECT_TRUE(s.selected);
  EXPECT_FALSE(s.focused);
  EXPECT_FALSE(s.fixed);
  s = grid.DrawStateOf(0, 2);
  EXPECT_TRUE(s.focused);
  s = grid.DrawStateOf(0, 0);
  EXPECT_TRUE(s.fixed);
  EXPECT_FALSE(s.selected);
}

}  // namespace
}  // namespace bz
