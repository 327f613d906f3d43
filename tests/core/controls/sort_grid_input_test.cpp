#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/sort_grid.h"
#include "grid_test_util.h"

namespace bz {
namespace {

using test::Fill;
using test::FillColumn;
using test::Texts;

// Three columns 48 pixels wide, rows 19 high, 1-pixel lines: the head spans y 0..18, data row
// TopRow + k starts at y = 20 + 20k; column c spans x = 49c .. 49c + 47.
void FillNumbered(SortGrid& grid, int data_rows, int client_height) {
  std::vector<Texts> rows;
  for (int r = 1; r <= data_rows; ++r) rows.push_back({std::to_string(r), "", ""});
  Fill(grid, rows);
  grid.SetDefaultColWidth(48);
  grid.SetDefaultRowHeight(19);
  grid.SetClientSize(120, client_height);
}

std::vector<int> Indexes(const std::vector<GridLayout::Line>& lines) {
  std::vector<int> indexes;
  for (const auto& line : lines) indexes.push_back(line.index);
  return indexes;
}

TEST(VisibleLayout, EndsAtTheFirstRowBelowTheClientAreaWhateverTheRowCount) {
  for (int data_rows : {10, 20000}) {
    SCOPED_TRACE(data_rows);
    SortGrid grid;
    FillNumbered(grid, data_rows, 100);
    grid.SetTopRow(7);
    const GridLayout layout = grid.VisibleLayout();
    // Rows start at 20, 40, 60 and 80; the one at 100 lies below the area.
    EXPECT_EQ(Indexes(layout.rows), (std::vector<int>{0, 7, 8, 9, 10}));
    EXPECT_EQ(layout.rows.back().start, 80);
    // Columns at 0, 49 and 98 (the last one only partly inside).
    EXPECT_EQ(Indexes(layout.cols), (std::vector<int>{0, 1, 2}));
    for (const auto& row : layout.rows) {
      for (const auto& col : layout.cols) {
        EXPECT_EQ(layout.CellRect(col, row), grid.CellRect(col.index, row.index));
      }
    }
  }
}

TEST(VisibleLayout, EndsWithTheLastRowOfAShortGrid) {
  SortGrid grid;
  FillNumbered(grid, 2, 400);
  EXPECT_EQ(Indexes(grid.VisibleLayout().rows), (std::vector<int>{0, 1, 2}));
}

// 30 data rows, 9 fully visible (client height 200): the last full page starts at row 22.
TEST(Wheel, StepsOneRowDownAndThreeRowsUpWithinThePages) {
  struct Case {
    int top;
    bool down;
    int expected_top;
  };
  const Case cases[] = {
      {1, true, 2}, {5, false, 2}, {2, false, 1}, {1, false, 1}, {21, true, 22}, {22, true, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + (c.down ? " down" : " up"));
    SortGrid grid;
    FillNumbered(grid, 30, 200);
    grid.SetCurrentCell(1, 3);
    grid.SetTopRow(c.top);
    c.down ? grid.WheelStepDown() : grid.WheelStepUp();
    EXPECT_EQ(grid.TopRow(), c.expected_top);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 1);
  }
}

TEST(FirstLetterJump, FindsTheNextMatchBelowAndWrapsToTheTop) {
  struct Case {
    int current_row;
    std::string typed;
    int expected_row;
    bool found = true;
  };
  // Rows 1..7 of the sort column.
  const Texts names = {"Anna", "maier", "Bernd", "Müller", "", "Zeno", "Mo"};
  const Case cases[] = {
      {1, "m", 2},                                   // lower-case key, lower-case text
      {2, "m", 4},        {4, "M", 7}, {7, "m", 2},  // wraps to the top
      {2, "a", 1},                                   // the only match lies above
      {1, "a", 1},                                   // the current row itself is searched last
      {3, "q", 3, false},                            // no match: nothing moves
      {3, "ü", 3, false},  // only a to z are folded; "Müller" starts with "M"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current_row) + " " + c.typed);
    SortGrid grid;
    FillColumn(grid, names);
    grid.SortOptions().sort_col = 0;
    grid.SetCurrentCell(0, c.current_row);
    EXPECT_EQ(grid.JumpToFirstLetter(c.typed), c.found);
    EXPECT_EQ(grid.Row(), c.expected_row);
  }
}

TEST(FirstLetterJump, SearchesTheSortColumnAndScrollsToTheMatch) {
  SortGrid grid;
  FillNumbered(grid, 30, 100);
  grid.SetCell(2, 25, "Xaver");
  grid.SortOptions().sort_col = 2;
  ASSERT_TRUE(grid.JumpToFirstLetter("x"));
  EXPECT_EQ(grid.Row(), 25);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_LE(grid.TopRow(), 25);
  EXPECT_GT(grid.TopRow() + grid.VisibleRowCount(), 25);
}

TEST(RowDrag, StartsOnceTheMouseIsMoreThanTenPixelsAwayFromAPressOnASelectedRow) {
  struct Case {
    int dx, dy;
    bool starts;
  };
  const Case cases[] = {{10, 0, false}, {0, -10, false}, {10, 10, false},
                        {11, 0, true},  {0, -11, true},  {-11, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    SortGrid grid;
    FillNumbered(grid, 5, 200);
    grid.SetCurrentCell(0, 2);
    grid.NoteDragPress({0, 2}, 20, 50);
    EXPECT_EQ(grid.DragStartsAt(20 + c.dx, 50 + c.dy), c.starts);
    // Once started, the press point is gone: the same move starts nothing more.
    if (c.starts) {
      EXPECT_FALSE(grid.DragStartsAt(20 + c.dx, 50 + c.dy));
    }
  }
}

TEST(RowDrag, APressOnAnUnselectedRowOrTheHeadStartsNothing) {
  SortGrid grid;
  FillNumbered(grid, 5, 200);
  grid.SetCurrentCell(0, 2);
  for (int row : {0, 3}) {
    grid.NoteDragPress({0, row}, 20, 50);
    EXPECT_FALSE(grid.DragStartsAt(60, 90));
  }
}

TEST(ColumnBorders, ChooseTheColumnWhoseRightEdgeIsNear) {
  struct Case {
    int col;  // the head cell under the point
    int x;
    int resized;
    int auto_sized;
  };
  // Column 1 spans x 49..96 (right edge 97); column 0's right edge is 48.
  const Case cases[] = {
      {1, 97, 1, 1},   {1, 94, 1, 1}, {1, 93, 1, -1},  // near column 1's right edge
      {1, 49, 0, 0},   {1, 51, 0, 0}, {1, 52, 0, -1},  // near its left edge: column 0
      {1, 70, -1, -1},                                 // the middle: no border
      {0, 2, -1, -1},                                  // the first column has no left neighbour
  };
  SortGrid grid;
  FillNumbered(grid, 3, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + " at " + std::to_string(c.x));
    EXPECT_EQ(grid.ResizedColumnAt({c.col, 0}, c.x), c.resized);
    EXPECT_EQ(grid.AutoSizedColumnAt({c.col, 0}, c.x), c.auto_sized);
  }
  EXPECT_EQ(grid.ResizedColumnAt({1, 2}, 97), -1);  // data rows have no borders
}

// Six pixels per character, seven in bold.
int Measure(const std::string& text, bool bold) {
  return static_cast<int>(text.size()) * (bold ? 7 : 6);
}

TEST(AutoSizeColumn, FitsTheWidestTextInItsOwnFontPlusAnX) {
  struct Case {
    Texts column;  // head first
    bool sorted;
    int expected_width;
  };
  const Case cases[] = {
      {{"Head", "abc", "abcdefgh"}, false, 8 * 7 + 6},  // row 2 is bold: 56 + X
      {{"Head", "abcdefgh", "ab"}, false, 8 * 6 + 6},
      {{"Headline", "ab", "a"}, false, 8 * 6 + 6},
      {{"Head", "abcde", "a"}, true, 4 * 6 + 12 + 6},  // the sort mark's room counts
      {{"", "", ""}, false, 12},                       // nothing has a width: "xx"
  };
  for (const Case& c : cases) {
    SortGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(static_cast<int>(c.column.size()));
    for (int r = 0; r < static_cast<int>(c.column.size()); ++r) grid.SetCell(1, r, c.column[r]);
    grid.SortOptions().sort_col = c.sorted ? 1 : 0;
    grid.OnGetCellFormat = [](SortGrid&, int, int row, GridDrawState, FormatOptions& format, bool&,
                              bool&, bool&) { format.font_bold = row == 2; };
    int changes = 0;
    grid.OnColumnWidthsChanged += [&changes](SortGrid&) { ++changes; };
    grid.AutoSizeColumn(1, true, Measure);
    EXPECT_EQ(grid.ColWidth(1), c.expected_width) << c.column[0] << "/" << c.column[1];
    EXPECT_EQ(changes, 1);
  }
}

// A drop is asked for with the cell under the mouse; without OnDragOver the grid takes none, and
// OnDragDrop hears only of drops that OnDragOver accepts there (data rows only, here).
TEST(RowDrop, OnDragOverDecidesAndOnDragDropGetsTheCell) {
  struct Case {
    bool handlers;
    int x, y;
    bool taken;
    GridCoord target;
  };
  const Case cases[] = {
      {true, 60, 70, true, {1, 3}},  // row 3, column 1
      {true, 10, 5, false, {}},      // the head row is refused
      {false, 60, 70, false, {}},    // no handler: no drop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handlers);
    SCOPED_TRACE(c.y);
    SortGrid grid;
    FillNumbered(grid, 5, 200);
    std::vector<GridCoord> asked;
    std::vector<GridCoord> dropped;
    std::vector<Texts> dropped_texts;
    if (c.handlers) {
      grid.OnDragOver = [&asked](SortGrid&, const SortGrid::RowDrag&, GridCoord target,
                                 bool& accept) {
        asked.push_back(target);
        EXPECT_TRUE(accept);  // preset
        accept = target.row >= 1;
      };
      grid.OnDragDrop = [&](SortGrid&, const SortGrid::RowDrag& drag, GridCoord target) {
        dropped.push_back(target);
        dropped_texts.push_back(drag.texts);
      };
    }
    const SortGrid::RowDrag drag{&grid, 1, {"1", "", ""}};
    EXPECT_EQ(grid.DragOver(drag, c.x, c.y), c.taken);
    EXPECT_EQ(grid.DragDrop(drag, c.x, c.y), c.taken);
    if (c.handlers) {
      ASSERT_EQ(asked.size(), 2u);
      EXPECT_EQ(asked[0], grid.MouseCoord(c.x, c.y));
    }
    if (c.taken) {
      EXPECT_EQ(dropped, std::vector<GridCoord>{c.target});
      EXPECT_EQ(dropped_texts, std::vector<Texts>{drag.texts});
    } else {
      EXPECT_TRUE(dropped.empty());
    }
  }
}

// Rows 19 high with 1-pixel lines in a 200-pixel-high client area: the head and nine data rows
// are fully visible; 48-pixel columns in 120 pixels: two columns.
TEST(ProportionalScrollBars, PageSizesFollowTheVisiblePart) {
  struct Case {
    int data_rows;
    int min, max;
    int vertical_page;
    int horizontal_page;
  };
  const Case cases[] = {
      {20, 0, 11, 6, 8},   // round(10 / 21 x 12) = 6; round(2 / 3 x 12) = 8
      {99, 0, 90, 9, 61},  // round(10 / 100 x 91) = 9; round(2 / 3 x 91) = 61
      {99, 0, 0, 1, 1},    // a one-position range still keeps a page of 1
      {199, 0, 1, 1, 1},   // round(10 / 200 x 2) = 0 becomes 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data_rows);
    SCOPED_TRACE(c.max);
    SortGrid grid;
    FillNumbered(grid, c.data_rows, 200);
    ASSERT_EQ(grid.VisibleRowCount(), 9);
    ASSERT_EQ(grid.VisibleColCount(), 2);
    EXPECT_EQ(grid.VerticalPageSize(c.min, c.max), std::nullopt);
    grid.SetProportionalScrollBars(true);
    EXPECT_EQ(grid.VerticalPageSize(c.min, c.max), c.vertical_page);
    EXPECT_EQ(grid.HorizontalPageSize(c.min, c.max), c.horizontal_page);
  }
}

TEST(ProportionalScrollBars, SettingThemAndSizeChangesAskForNewBars) {
  SortGrid grid;
  FillNumbered(grid, 5, 200);
  int recomputed = 0;
  grid.OnScrollBarsChanged += [&recomputed](SortGrid&) { ++recomputed; };
  grid.SetRowCount(8);
  EXPECT_EQ(recomputed, 0);  // not proportional: nothing to recompute
  grid.SetProportionalScrollBars(true);
  EXPECT_EQ(recomputed, 1);
  grid.SetProportionalScrollBars(true);
  EXPECT_EQ(recomputed, 1);  // no change, no recompute
  grid.SetRowCount(12);
  EXPECT_EQ(recomputed, 2);
}

}  // namespace
}  // namespace bz
