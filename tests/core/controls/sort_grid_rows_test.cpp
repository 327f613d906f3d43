/*
 * Tests SortGrid's cell storage and row operations. It covers reads and writes outside the grid,
 * resizing, FindRow, DeleteRow and the events it fires, row count changes and the sort they may
 * start, nesting of BeginUpdate and EndUpdate, cell selection through OnSelectCell and its
 * editor-mode rules, and MoveColumn keeping sort_col on its column. Fill and FillColumn put texts
 * into data rows from row 1 on; row 0 is the head row, whose texts start as H0, H1 and so on.
 * Recorder logs the grid's events as text in the order they fire.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/sort_grid.h"
#include "grid_test_util.h"

namespace bz {
namespace {

using test::Column;
using test::Fill;
using test::FillColumn;
using test::Texts;

TEST(Cells, OutsideTheGridReadEmptyAndIgnoreWrites) {
  SortGrid grid;
  Fill(grid, {{"a", "b"}});
  grid.SetCell(2, 1, "x");
  grid.SetCell(-1, 1, "x");
  grid.SetCell(0, 2, "x");
  grid.SetCell(0, -1, "x");
  EXPECT_EQ(grid.Cell(2, 1), "");
  EXPECT_EQ(grid.Cell(-1, 0), "");
  EXPECT_EQ(grid.Cell(0, 5), "");
  // The head row holds H0 and H1; Fill wrote only data rows.
  EXPECT_EQ(grid.RowTexts(0), (Texts{"H0", "H1"}));
  EXPECT_EQ(grid.RowTexts(1), (Texts{"a", "b"}));
  // A row that does not exist reads as one empty string per column.
  EXPECT_EQ(grid.RowTexts(9), (Texts{"", ""}));
  grid.SetRowTexts(1, {"only"});
  EXPECT_EQ(grid.RowTexts(1), (Texts{"only", ""}));
  grid.SetRowTexts(1, {"1", "2", "3"});
  // Texts beyond the column count are dropped, and short lists are padded with empty cells.
  EXPECT_EQ(grid.RowTexts(1), (Texts{"1", "2"}));
}

TEST(Cells, ResizingKeepsCellsAddsEmptyOnesAndDropsTheRest) {
  SortGrid grid;
  Fill(grid, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
  // Four rows (head plus three), so SetRowCount(3) drops the last data row.
  grid.SetRowCount(3);
  grid.SetColCount(1);
  EXPECT_EQ(grid.RowTexts(1), (Texts{"a"}));
  EXPECT_EQ(grid.RowTexts(2), (Texts{"c"}));
  grid.SetRowCount(4);
  grid.SetColCount(3);
  EXPECT_EQ(grid.RowTexts(1), (Texts{"a", "", ""}));
  EXPECT_EQ(grid.RowTexts(3), (Texts{"", "", ""}));
  // A new column gets the default width.
  EXPECT_EQ(grid.ColWidth(2), grid.DefaultColWidth());
  grid.SetRowCount(0);  // the head row always stays
  EXPECT_EQ(grid.RowCount(), 1);
  // The head keeps H0; the two columns added back start with empty heads.
  EXPECT_EQ(grid.RowTexts(0), (Texts{"H0", "", ""}));
}

TEST(FindRow, FindsTheTopmostExactMatch) {
  SortGrid grid;
  FillColumn(grid, {"7", "12 ", "12", "ABC", "12", "Äx"});
  struct Case {
    std::string text;
    bool ignore_case;
    int row;
  };
  // Rows 1 to 6 hold "7", "12 ", "12", "ABC", "12", "Äx". Matching is exact, spaces included, and
  // the first of the two "12" rows (3) wins. Case is ignored for "abc" but "äx" still misses "Äx".
  // An empty text never matches.
  const Case cases[] = {
      {"12", false, 3},   {"12 ", false, 2}, {" 12", false, -1}, {"99", false, -1},
      {"abc", false, -1}, {"abc", true, 4},  {"ABC", true, 4},   {"äx", true, -1},
      {"Äx", false, 6},   {"", false, -1},   {"H0", false, -1},  // the head row is not searched
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grid.FindRow(0, c.text, c.ignore_case), c.row) << "'" << c.text << "'";
  }
  // Column 5 and column -1 lie outside the single column and give -1.
  EXPECT_EQ(grid.FindRow(5, "7", false), -1);
  EXPECT_EQ(grid.FindRow(-1, "7", false), -1);
}

struct Recorder {
  std::vector<std::string> log;
  void Attach(SortGrid& grid) {
    grid.OnSizeChanged += [this](SortGrid&, int c, int r) {
      log.push_back("size " + std::to_string(c) + "x" + std::to_string(r));
    };
    grid.OnRowDelete += [this](SortGrid&, int r) { log.push_back("delete " + std::to_string(r)); };
    grid.OnMessage += [this](SortGrid&, const std::string& t) { log.push_back("message " + t); };
    grid.OnRowSelected +=
        [this](SortGrid& g) { log.push_back("selected " + g.SelectedRows().at(0)); };
  }
};

TEST(DeleteRow, RemovesTheRowOrEmptiesTheLastDataRow) {
  struct Case {
    Texts rows;
    int remove;
    Texts after;
    int row_count;
    Texts log;
  };
  // The size event carries the counts from before the change: deleting from three rows logs "size
  // 1x3" and leaves two. The move to the first cell ("selected 1") comes first and "delete" with
  // the row index last. Row 0 and row 3 are no data rows, so nothing happens.
  const Case cases[] = {
      {{"a", "b"}, 1, {"b"}, 2, {"selected 1", "size 1x3", "delete 1"}},
      {{"a", "b"}, 2, {"a"}, 2, {"selected 1", "size 1x3", "delete 2"}},
      {{"a", "b", "c", "d"}, 2, {"a", "c", "d"}, 4, {"selected 1", "size 1x5", "delete 2"}},
      {{"a"}, 1, {""}, 2, {"delete 1"}},   // a single data row is emptied, not removed
      {{"a", "b"}, 0, {"a", "b"}, 3, {}},  // the head row is no data row
      {{"a", "b"}, 3, {"a", "b"}, 3, {}},
  };
  for (const auto& c : cases) {
    SortGrid grid;
    FillColumn(grid, c.rows);
    grid.SetModified(false);
    Recorder rec;
    rec.Attach(grid);
    grid.DeleteRow(c.remove);
    EXPECT_EQ(Column(grid, 0), c.after) << c.rows.size() << " rows, remove " << c.remove;
    EXPECT_EQ(grid.RowCount(), c.row_count);
    EXPECT_EQ(rec.log, c.log) << c.rows.size() << " rows, remove " << c.remove;
    // The grid is marked modified exactly when any event was logged.
    EXPECT_EQ(grid.Modified(), !c.log.empty());
  }
}

TEST(DeleteRow, SwitchesAnAlwaysShownEditorOffForTheDuration) {
  SortGrid grid;
  FillColumn(grid, {"a", "b", "c"});
  grid.always_show_editor = true;
  std::vector<bool> during;
  grid.OnSizeChanged += [&](SortGrid& g, int, int) { during.push_back(g.always_show_editor); };
  grid.DeleteRow(1);
  // The size event saw the editor switched off; afterwards the flag is restored.
  EXPECT_EQ(during, std::vector<bool>{false});
  EXPECT_TRUE(grid.always_show_editor);
}

TEST(SizeChange, MovesToTheFirstCellMarksModifiedAndReports) {
  SortGrid grid;
  FillColumn(grid, {"a", "b", "c"});
  grid.SelectRowByProgram(3);
  grid.SetModified(false);
  Recorder rec;
  rec.Attach(grid);
  grid.SetRowCount(6);
  // The current row 3 moves to the first cell before the size event, which again reports the old
  // 1x4.
  EXPECT_EQ(rec.log, (Texts{"selected 1", "size 1x4"}));
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 0);
  EXPECT_EQ(grid.SelectedRows(), (Texts{"1"}));
  EXPECT_TRUE(grid.Modified());
  rec.log.clear();
  grid.SetRowCount(6);  // no change, no reaction
  EXPECT_TRUE(rec.log.empty());
  grid.SetRowCount(1);
  // A count of 1 first sends the message and then the size event with the old 1x6; the count ends
  // at 1.
  EXPECT_EQ(rec.log, (Texts{"message Rowsize too small", "size 1x6"}));
  EXPECT_EQ(grid.RowCount(), 1);
}

TEST(SizeChange, SortsAgainOnlyOutsideBulkUpdates) {
  SortGrid grid;
  FillColumn(grid, {"c", "a", "b"});
  grid.SortOptions().update_on_size_change = true;
  int sorts = 0, selections = 0;
  grid.OnBeginSort = [&](SortGrid&, int&) { ++sorts; };
  grid.OnRowSelected += [&](SortGrid&) { ++selections; };
  grid.BeginUpdate();
  // BeginUpdate clears update_on_size_change, and EndUpdate restores it.
  EXPECT_FALSE(grid.SortOptions().update_on_size_change);
  grid.SetRowCount(5);
  grid.SetCell(0, 4, "0");
  EXPECT_EQ(sorts, 0);
  EXPECT_EQ(selections, 0);  // no move to the first cell while updating
  grid.EndUpdate();
  EXPECT_TRUE(grid.SortOptions().update_on_size_change);
  grid.SetRowCount(6);
  EXPECT_EQ(sorts, 1);
  // The empty new row sorts before "0", and the five data rows come out ordered.
  EXPECT_EQ(Column(grid, 0), (Texts{"", "0", "a", "b", "c"}));
}

TEST(BulkUpdate, NestedBracketsEndWithTheOutermost) {
  SortGrid grid;
  grid.SortOptions().update_on_size_change = true;
  Texts log;
  grid.OnBeginUpdate += [&](SortGrid&) { log.push_back("begin"); };
  grid.OnEndUpdate += [&](SortGrid& g) {
    log.push_back(std::string("end ") + (g.SortOptions().update_on_size_change ? "on" : "off"));
  };
  grid.BeginUpdate();
  grid.SortByColumn(0);  // a sort inside a bulk update
  EXPECT_TRUE(grid.NowUpdating());
  // The sort inside does not end the bulk update; only the outer EndUpdate does, and each update
  // event fires once.
  EXPECT_FALSE(grid.SortOptions().update_on_size_change);
  grid.EndUpdate();
  EXPECT_FALSE(grid.NowUpdating());
  grid.EndUpdate();  // unmatched: ignored
  EXPECT_FALSE(grid.NowUpdating());
  // OnEndUpdate already sees update_on_size_change restored.
  EXPECT_EQ(log, (Texts{"begin", "end on"}));
  EXPECT_TRUE(grid.SortOptions().update_on_size_change);
}

TEST(CellSelection, TheApplicationMayRefuseACell) {
  SortGrid grid;
  Fill(grid, {{"a", "b", "c"}, {"d", "e", "f"}});
  int row_selected = 0;
  grid.OnRowSelected += [&](SortGrid&) { ++row_selected; };
  grid.OnSelectCell = [](SortGrid&, int col, int, bool& can_select) { can_select = col != 1; };
  EXPECT_FALSE(grid.SetCurrentCell(1, 2));
  // The refused call leaves the current cell at (0, 1), where it was after Fill.
  EXPECT_EQ(grid.Col(), 0);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.SelectedRows(), (Texts{"1"}));
  EXPECT_EQ(row_selected, 0);
  EXPECT_TRUE(grid.SetCurrentCell(2, 2));
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.Row(), 2);
  // Outside row selection the selection covers the single cell.
  EXPECT_EQ(grid.Selection(), (GridRect{2, 2, 2, 2}));
  EXPECT_EQ(grid.SelectedRows(), (Texts{"2"}));
  EXPECT_EQ(grid.SelectionMarks(), (Texts{"2"}));
  EXPECT_EQ(row_selected, 1);
  // Outside the data rows nothing can be selected, and the application is not asked.
  EXPECT_FALSE(grid.TrySelectCell(0, 0));
  EXPECT_FALSE(grid.TrySelectCell(3, 1));
  EXPECT_EQ(row_selected, 1);
}

TEST(CellSelection, GoToCellClampsAsksAndScrolls) {
  SortGrid grid;
  Fill(grid, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
  Texts asked;
  bool refuse = false;
  grid.OnSelectCell = [&](SortGrid&, int col, int row, bool& can_select) {
    asked.push_back(std::to_string(col) + "," + std::to_string(row));
    can_select = !refuse;
  };
  grid.GoToCell(9, 9, true);
  // OnSelectCell is asked with the clamped cell, the last column 1 and last row 3.
  EXPECT_EQ(asked, (Texts{"1,3"}));
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.SelectedRows(), (Texts{"3"}));
  refuse = true;
  grid.GoToCell(-4, 0, true);
  // (-4, 0) clamps to the first data cell (0, 1); the refusal keeps row 3.
  EXPECT_EQ(asked.back(), "0,1");
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.SelectedRows(), (Texts{"3"}));
}

TEST(CellSelection, SelectingARowByProgramAsksNothing) {
  SortGrid grid;
  Fill(grid, {{"a", "b", "c"}, {"d", "e", "f"}});
  int events = 0;
  grid.OnSelectCell = [&](SortGrid&, int, int, bool&) { ++events; };
  grid.OnRowSelected += [&](SortGrid&) { ++events; };
  grid.SelectRowByProgram(2);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(grid.Row(), 2);
  // The program selection covers the whole row, columns 0 to 2, and fires neither callback.
  EXPECT_EQ(grid.Selection(), (GridRect{0, 2, 2, 2}));
  EXPECT_EQ(grid.SelectedRows(), (Texts{"2"}));
  grid.SelectRowByProgram(5);  // no such row: ignored
  EXPECT_EQ(grid.Row(), 2);
}

TEST(CellSelection, InEditorModeCheckBoxAndComboBoxCellsAreRefused) {
  SortGrid grid;
  Fill(grid, {{"a", "b", "c", "d", "e"}});
  grid.SetEditorMode(true);
  grid.OnGetCellFormat = [](SortGrid&, int col, int, GridDrawState, FormatOptions&, bool& check_box,
                            bool& combo_box, bool&) {
    check_box = col == 1;
    combo_box = col == 2;
  };
  int asked = 0;
  grid.OnSelectCell = [&](SortGrid&, int, int, bool&) { ++asked; };
  EXPECT_FALSE(grid.TrySelectCell(1, 1));
  EXPECT_FALSE(grid.TrySelectCell(2, 1));
  // Check box and combo box cells are refused before OnSelectCell is asked.
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(grid.TrySelectCell(3, 1));
  EXPECT_EQ(asked, 1);
  // With Tab held, the next column is tried and becomes current (below the last two columns).
  grid.tab_key_held = true;
  EXPECT_FALSE(grid.TrySelectCell(1, 1));
  EXPECT_EQ(grid.Col(), 3);  // 2 is a combo box too, so 3 was reached through it
  // The single extra question was for column 3, the cell that became current.
  EXPECT_EQ(asked, 2);
  grid.SetColCount(4);
  grid.SetCurrentCell(0, 1);
  EXPECT_FALSE(grid.TrySelectCell(1, 1));
  EXPECT_EQ(grid.Col(), 0);  // 2 is refused and 3 is not tried from it
  // Outside editor mode the format is not consulted.
  grid.tab_key_held = false;
  grid.SetEditorMode(false);
  EXPECT_TRUE(grid.TrySelectCell(1, 1));
}

TEST(MoveColumn, TheSortColumnFollowsItsColumn) {
  struct Case {
    int from, to, sort_col, expected;
  };
  // The moved column itself takes sort_col along. A column moved from behind sort_col to before it
  // or onto it raises sort_col by one; one moved from before it to behind it or onto it lowers it
  // by one. Moves that do not cross it, such as 5 to 4 with sort_col 3, leave it alone.
  const Case cases[] = {
      {3, 5, 3, 5}, {5, 2, 5, 2},                // the sorted column itself
      {5, 2, 3, 4}, {5, 3, 3, 4}, {5, 4, 3, 3},  // moved from behind to before or at it
      {1, 4, 3, 2}, {1, 3, 3, 2}, {1, 2, 3, 3},  // moved from before to behind or at it
      {0, 1, 5, 5}, {6, 7, 2, 2},
  };
  for (const auto& c : cases) {
    SortGrid grid;
    grid.SetColCount(8);
    grid.SortOptions().sort_col = c.sort_col;
    grid.SetModified(false);
    grid.SetCell(c.from, 1, "moved");
    grid.SetColWidth(c.from, 33);
    grid.MoveColumn(c.from, c.to);
    EXPECT_EQ(grid.SortOptions().sort_col, c.expected) << c.from << "->" << c.to;
    EXPECT_EQ(grid.Cell(c.to, 1), "moved");
    // Cell texts and the width travel with the column, and every move marks the grid modified.
    EXPECT_EQ(grid.ColWidth(c.to), 33);
    EXPECT_TRUE(grid.Modified());
  }
}

}  // namespace
}  // namespace bz
