/*
 * Tests SortGrid's editing behaviour: the Ctrl and Shift key commands that insert and delete rows
 * and columns, and row and column insertion with their events. It also covers check box and
 * ellipsis cells, cell buttons, filling the last column, combo list planning, cell validation, how
 * the edited cell follows changes of rows and columns, and user settings. Each test fills a fresh
 * grid with Fill, where row 0 is the head row and data rows start at 1. OnGetCellFormat handlers
 * mark which cells are special.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/sort_grid.h"
#include "grid_test_util.h"

namespace bz {
namespace {

using test::Column;
using test::Fill;
using test::Texts;

TEST(ExtendedKeys, CtrlDeleteLeavesTheLastDataRowAndDeletesWhenThereAreTwo) {
  struct Case {
    std::vector<Texts> rows;
    Texts expected;
  };
  const Case cases[] = {{{{"a"}}, {"a"}}, {{{"a"}, {"b"}}, {"a"}}};
  for (const Case& c : cases) {
    SortGrid grid;
    Fill(grid, c.rows);
    grid.extended_keys = true;
    grid.SetCurrentCell(0, grid.RowCount() - 1);
    // With one data row Ctrl+Delete returns false and keeps "a". With two rows the current row is
    // the last one, so "b" goes and "a" remains.
    EXPECT_EQ(grid.ExtendedKeyPress(GridKey::Delete, true, false, false), c.rows.size() == 2);
    EXPECT_EQ(Column(grid, 0), c.expected);
  }
}

// Which key does what on a 3 x 3 grid with the current cell in column 1, row 2.
TEST(ExtendedKeys, OnlyTheExactModifiersOutsideEditingCount) {
  struct Case {
    GridKey key;
    bool ctrl, shift, alt, extended, editing;
    int rows, cols;  // RowCount and ColCount afterwards
  };
  // Fill gives 4 rows (the head included) and 3 columns. Ctrl+Insert makes 5 rows and Ctrl+Delete
  // 3. With Shift added they make 4 or 2 columns instead. Every other combination leaves 4 by 3.
  const Case cases[] = {
      {GridKey::Insert, true, false, false, true, false, 5, 3},
      {GridKey::Delete, true, false, false, true, false, 3, 3},
      {GridKey::Insert, true, true, false, true, false, 4, 4},
      {GridKey::Delete, true, true, false, true, false, 4, 2},
      {GridKey::Delete, false, false, false, true, false, 4, 3},  // no Ctrl
      {GridKey::Insert, false, true, false, true, false, 4, 3},   // Shift alone
      {GridKey::Insert, true, false, true, true, false, 4, 3},    // Ctrl+Alt
      {GridKey::Insert, true, false, false, false, false, 4, 3},  // extended_keys off
      {GridKey::Insert, true, false, false, true, true, 4, 3},    // editing
  };
  for (const Case& c : cases) {
    // &c - cases is the case's index in the array; it is printed when an expectation fails.
    SCOPED_TRACE(std::to_string(&c - cases));
    SortGrid grid;
    Fill(grid, {{"a1", "a2", "a3"}, {"b1", "b2", "b3"}, {"c1", "c2", "c3"}});
    grid.extended_keys = c.extended;
    grid.SetCurrentCell(1, 2);
    grid.SetEditorMode(c.editing);
    grid.ExtendedKeyPress(c.key, c.ctrl, c.shift, c.alt);
    EXPECT_EQ(grid.RowCount(), c.rows);
    EXPECT_EQ(grid.ColCount(), c.cols);
  }
}

TEST(InsertRow, MovesTheRowsBelowDownOrAppendsAtTheEnd) {
  struct Case {
    int at;
    Texts expected;
    int inserted;
  };
  // At rows 1 and 2 the new empty row takes that index and the old rows move down. At the last
  // row, 3, the new row is appended as row 4.
  const Case cases[] = {
      {1, {"", "a", "b", "c"}, 1},
      {2, {"a", "", "b", "c"}, 2},
      {3, {"a", "b", "c", ""}, 4},  // at the last row: after it
  };
  for (const Case& c : cases) {
    SortGrid grid;
    Fill(grid, {{"a"}, {"b"}, {"c"}});
    std::vector<int> events;
    grid.OnRowInsert += [&events](SortGrid&, int row) { events.push_back(row); };
    grid.InsertRow(c.at);
    EXPECT_EQ(Column(grid, 0), c.expected) << c.at;
    // The current row, the selection and the single OnRowInsert event all report the inserted
    // index, not the one passed in.
    EXPECT_EQ(grid.Row(), c.inserted);
    EXPECT_EQ(grid.SelectedRows(), Texts{std::to_string(c.inserted)});
    EXPECT_EQ(events, std::vector<int>{c.inserted});
  }
}

TEST(Columns, InsertAndDeleteMoveTheCellsAndWidths) {
  SortGrid grid;
  Fill(grid, {{"a0", "a1", "a2"}});
  grid.SetColWidth(2, 90);
  std::vector<int> inserted, deleted;
  grid.OnColumnInsert += [&inserted](SortGrid&, int col) { inserted.push_back(col); };
  grid.OnColumnDelete += [&deleted](SortGrid&, int col) { deleted.push_back(col); };
  // Inserting before column 1 shifts old columns 1 and 2 right, so the width 90 moves to column 3,
  // and the new column becomes current.
  grid.InsertColumn(1);
  EXPECT_EQ(grid.RowTexts(1), (Texts{"a0", "", "a1", "a2"}));
  EXPECT_EQ(grid.ColWidth(3), 90);
  EXPECT_EQ(grid.Col(), 1);
  // Deleting column 0 shifts every column left, bringing the width 90 back to column 2.
  grid.DeleteColumn(0);
  EXPECT_EQ(grid.RowTexts(1), (Texts{"", "a1", "a2"}));
  EXPECT_EQ(grid.ColWidth(2), 90);
  EXPECT_EQ(inserted, std::vector<int>{1});
  EXPECT_EQ(deleted, std::vector<int>{0});
}

// Column 0 holds check boxes, column 1 ellipsis cells, 50 pixels wide.
class SpecialCells : public ::testing::Test {
 protected:
  void SetUp() override {
    // Row 1 holds "true" and row 2 holds "0" in the check box column; the client size keeps every
    // cell in view.
    Fill(grid, {{"true", ""}, {"0", ""}});
    grid.SetDefaultColWidth(50);
    grid.SetDefaultRowHeight(19);
    grid.SetClientSize(200, 200);
    // Every row gets check boxes in column 0 and ellipsis buttons in column 1; the unnamed flag,
    // the combo box one, is left false.
    grid.OnGetCellFormat = [](SortGrid&, int col, int, GridDrawState, FormatOptions&,
                              bool& check_box, bool&, bool& ellipsis) {
      check_box = col == 0;
      ellipsis = col == 1;
    };
    // Each OnSetChecked call is recorded as the row number followed by + for checked or - for
    // unchecked.
    grid.OnSetChecked += [this](SortGrid&, int, int row, bool state) {
      checks.push_back(std::to_string(row) + (state ? "+" : "-"));
    };
    grid.OnSetEllipsis += [this](SortGrid&, int col, int row) { ellipses.push_back({col, row}); };
  }
  // Plans column 0's cell in the given row with an empty format and a measurer that returns 0, and
  // reports whether the check box would be drawn checked.
  bool DrawnChecked(int row) {
    return grid
        .PlanCellDraw(
            0, row, {}, [](const std::string&) { return 0; }, 13)
        .checked;
  }
  SortGrid grid;
  Texts checks;
  std::vector<GridCoord> ellipses;
};

TEST_F(SpecialCells, SpaceTogglesACheckBoxFromTrueToEmptyToOne) {
  EXPECT_TRUE(DrawnChecked(1));
  // With no x the action stands for the space key. It toggles "true" to an empty cell and then
  // writes "1", firing OnSetChecked once each time.
  grid.SpecialCellAction(0, 1, std::nullopt);
  EXPECT_EQ(grid.Cell(0, 1), "");
  EXPECT_FALSE(DrawnChecked(1));
  grid.SpecialCellAction(0, 1, std::nullopt);
  EXPECT_EQ(grid.Cell(0, 1), "1");
  EXPECT_TRUE(DrawnChecked(1));
  EXPECT_FALSE(DrawnChecked(2));  // "0" is not checked
  EXPECT_EQ(checks, (Texts{"1-", "1+"}));
}

TEST_F(SpecialCells, TheCheckBoxPictureIsCentredAndCutInANarrowCell) {
  const auto plan = [this] {
    return grid.PlanCellDraw(
        0, 1, {}, [](const std::string&) { return 0; }, 13);
  };
  // A check box cell hides its text, so only the picture is drawn.
  EXPECT_TRUE(plan().format.hide_text);
  // Row 1 spans y 20..38: the picture's top is 20 + 19 / 2 - 5.
  EXPECT_EQ(plan().check_box_rect, (GridRect{20, 24, 30, 34}));
  grid.SetColWidth(0, 8);
  // In a 50-pixel column the 10-pixel picture starts at 50 / 2 - 5 = 20. In an 8-pixel column it
  // starts at the cell's left edge 0 and is cut at x 7.
  EXPECT_EQ(plan().check_box_rect, (GridRect{0, 24, 7, 34}));
}

TEST_F(SpecialCells, AnEllipsisFiresOnSpaceAndOnAMouseReleaseOnItsButtonOnly) {
  // Column 1 spans x 51..100; its button the 16 pixels from 85.
  grid.SpecialCellAction(1, 1, std::nullopt);
  // x 84 lies one pixel left of the button, so nothing fires; 85 and 100 are the button's first
  // and last pixels and each fires once.
  grid.SpecialCellAction(1, 1, 84);
  grid.SpecialCellAction(1, 2, 85);
  grid.SpecialCellAction(1, 2, 100);
  EXPECT_EQ(ellipses, (std::vector<GridCoord>{{1, 1}, {1, 2}, {1, 2}}));
}

// Column 0 holds combo boxes, column 1 ellipsis cells; the current cell is column 0, row 2.
TEST(CellButtons, ShowInTheCurrentRowByTheirRules) {
  struct Case {
    int col, row;
    bool editing;
    CellDrawPlan::CellButton expected;
  };
  using Button = CellDrawPlan::CellButton;
  // Buttons show only in the current row 2: a drop-down in the combo column and an ellipsis in the
  // other. Row 1 gets none, and editing does not hide the drop-down.
  const Case cases[] = {
      {0, 2, false, Button::DropDown}, {1, 2, false, Button::Ellipsis}, {0, 1, false, Button::None},
      {1, 1, false, Button::None},     {0, 2, true, Button::DropDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    SortGrid grid;
    Fill(grid, {{"x", "y"}, {"x", "y"}});
    grid.SetDefaultColWidth(50);
    grid.SetDefaultRowHeight(19);
    grid.OnGetCellFormat = [](SortGrid&, int col, int, GridDrawState, FormatOptions&, bool&,
                              bool& combo_box, bool& ellipsis) {
      combo_box = col == 0;
      ellipsis = col == 1;
    };
    grid.SetCurrentCell(0, 2);
    grid.SetEditorMode(c.editing);
    const CellDrawPlan plan = grid.PlanCellDraw(
        c.col, c.row, {}, [](const std::string&) { return 0; }, 13);
    EXPECT_EQ(plan.button, c.expected);
    if (c.expected != Button::None) {
      const GridRect cell = grid.CellRect(c.col, c.row);
      // The button is a 16 by 16 square in the cell's top right corner.
      EXPECT_EQ(plan.button_rect, (GridRect{cell.right - 16, cell.top, cell.right, cell.top + 16}));
    }
  }
}

// The fill counts from the grid's outer width (frame and scroll bar included); whether the last
// column is in sight counts from the client area.
TEST(FillLastColumn, TheLastColumnTakesTheRestOfTheGridsOuterWidth) {
  struct Case {
    int client_width;
    int grid_width;
    int left_col;
    int expected_width;
  };
  const Case cases[] = {
      {300, 300, 0, 300 - 100 - 3 - 3},  // two 50-pixel columns before it, three columns
      {300, 300, 1, 300 - 50 - 2 - 3},   // scrolled: only one column before it in view
      {279, 300, 0, 300 - 100 - 3 - 3},  // a 21-pixel frame and bar: the outer width counts
      {104, 104, 0, 64},                 // nothing left: the width stays
      {90, 200, 0, 64},                  // the last column is out of sight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid_width);
    SortGrid grid;
    grid.SetColCount(3);
    grid.SetDefaultColWidth(50);
    grid.SetColWidth(2, 64);
    grid.SetClientSize(c.client_width, 100);
    grid.SetGridWidth(c.grid_width);
    grid.SetLeftCol(c.left_col);
    // With 104 pixels the same sum gives 104 - 100 - 6 = -2, so 64 stays. With a 90-pixel client
    // area, column 2 starts at x 102 and is out of sight.
    grid.FillLastColumn();
    EXPECT_EQ(grid.ColWidth(2), c.expected_width);
  }
}

// In editing mode, moving into a combo box cell opens its list there and leaves the current cell;
// outside editing the cell is selected as any other and no list opens.
TEST(ComboList, MovingIntoAComboBoxCellWhileEditingOpensItsList) {
  for (const bool editing : {true, false}) {
    SCOPED_TRACE(editing);
    SortGrid grid;
    Fill(grid, {{"a", "Linz"}, {"b", "Graz"}});
    grid.OnGetCellFormat = [](SortGrid&, int col, int, GridDrawState, FormatOptions&, bool&,
                              bool& combo_box, bool&) { combo_box = col == 1; };
    std::vector<GridCoord> opened;
    grid.OnComboListWanted += [&opened](SortGrid&, int col, int row) {
      opened.push_back({col, row});
    };
    grid.SetEditorMode(editing);
    // In editing mode SetCurrentCell returns false. OnComboListWanted fires once for (1, 2)
    // instead, and the current cell stays at (0, 1).
    const bool moved = grid.SetCurrentCell(1, 2);
    if (editing) {
      EXPECT_FALSE(moved);
      EXPECT_EQ(opened, (std::vector<GridCoord>{{1, 2}}));
      EXPECT_EQ((GridCoord{grid.Col(), grid.Row()}), (GridCoord{0, 1}));
    } else {
      EXPECT_TRUE(moved);
      EXPECT_TRUE(opened.empty());
    }
  }
}

TEST(ComboList, TakesTheHandlersEntriesSizeAndPlace) {
  struct Case {
    Texts entries;
    int width, height;
    bool sorted;
    Texts expected_entries;
    int selected;
    GridRect rect;
  };
  // Cell (1, 1) spans x 51..100, y 20..38; its text is "Linz"; entries are 15 pixels high.
  const Texts twelve = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
  // Entries are sorted without regard to case unless the handler clears sorted. selected_index is
  // the position of the cell's text "Linz" in the final list: 1 sorted, 2 unsorted, and 0 when
  // "Linz" is not among the entries.
  const Case cases[] = {
      {{"Wien", "graz", "Linz"}, 0, 0, true, {"graz", "Linz", "Wien"}, 1, {53, 21, 104, 71}},
      {{"Wien", "graz", "Linz"}, 0, 0, false, {"Wien", "graz", "Linz"}, 2, {53, 21, 104, 71}},
      {{"Wien", "Graz"}, 120, 40, true, {"Graz", "Wien"}, 0, {53, 21, 173, 61}},
      {twelve, 0, 0, true, twelve, 0, {53, 21, 104, 21 + 155}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    SortGrid grid;
    Fill(grid, {{"", "Linz"}});
    grid.SetDefaultColWidth(50);
    grid.SetDefaultRowHeight(19);
    grid.OnGetComboBox = [&c](SortGrid&, int, int, Texts& entries, int& width, int& height,
                              bool& sorted) {
      // The handler receives an empty entry list and sorted preset to true.
      EXPECT_TRUE(entries.empty());
      EXPECT_TRUE(sorted);
      entries = c.entries;
      width = c.width;
      height = c.height;
      sorted = c.sorted;
    };
    const auto plan = grid.PlanComboList(1, 1, 15);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->entries, c.expected_entries);
    EXPECT_EQ(plan->selected_index, c.selected);
    EXPECT_EQ(plan->rect, c.rect);
  }
}

TEST(ComboList, NoEntriesNoList) {
  SortGrid grid;
  Fill(grid, {{"x"}});
  // No plan is made without an OnGetComboBox handler, or when the handler adds no entries.
  EXPECT_FALSE(grid.PlanComboList(0, 1, 15).has_value());
  grid.OnGetComboBox = [](SortGrid&, int, int, Texts&, int&, int&, bool&) {};
  EXPECT_FALSE(grid.PlanComboList(0, 1, 15).has_value());
}

// Column 0 is being edited; the handler refuses "bad" and turns "fix" into "fixed".
class Validation : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(grid, {{"old"}});
    grid.SetEditorMode(true);
    grid.OnCellValidate = [this](SortGrid&, int col, int row, const std::string& old_value,
                                 std::string& new_value, bool& valid) {
      asked.push_back(std::to_string(col) + "," + std::to_string(row) + " " + old_value + ">" +
                      new_value);
      if (new_value == "fix") new_value = "fixed";
      valid = new_value != "bad" && new_value != "worse";
      if (new_value == "worse") new_value = "repaired";
    };
    // RememberCell takes the cell's current text and modified state as the old ones that
    // validation compares with and restores.
    grid.SetModified(false);
    grid.RememberCell();
  }
  // What the in-place editor does: write the text and set the modified flag.
  void Type(const std::string& text) {
    grid.SetCell(0, 1, text);
    grid.SetModified(true);
  }
  SortGrid grid;
  Texts asked;
};

TEST_F(Validation, TheHandlerDecidesAboutAChangedCell) {
  struct Case {
    std::string typed;
    std::string stays;
    bool modified;
  };
  const Case cases[] = {
      {"new", "new", true},          // accepted
      {"fix", "fixed", true},        // accepted with a changed value
      {"bad", "old", false},         // refused: the old text and Modified come back
      {"worse", "repaired", false},  // refused with a value of the handler's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    asked.clear();
    // Each case resets the cell, clears the modified flag and remembers "old" again, so the cases
    // do not depend on each other.
    grid.SetCell(0, 1, "old");
    grid.SetModified(false);
    grid.RememberCell();
    Type(c.typed);
    grid.ValidateCell();
    // The handler is asked exactly once, with column, row, the remembered text and the typed text.
    EXPECT_EQ(asked, Texts{"0,1 old>" + c.typed});
    EXPECT_EQ(grid.Cell(0, 1), c.stays);
    EXPECT_EQ(grid.Modified(), c.modified);
  }
}

TEST_F(Validation, AnUnchangedCellOrACellOutsideEditingIsNotAsked) {
  // The cell is unchanged since RememberCell, so the handler is not called.
  grid.ValidateCell();
  EXPECT_TRUE(asked.empty());
  grid.SetEditorMode(false);
  // Outside editing mode even a modified cell is kept as typed without asking the handler.
  Type("bad");
  grid.ValidateCell();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(grid.Cell(0, 1), "bad");
}

// The edited cell stays on the row it was opened on (the row holding "c") through every change
// of the rows, and on its column when columns move; it is gone with its row.
TEST(EditedCell, FollowsItsRowThroughEveryChangeOfTheRows) {
  struct Case {
    const char* what;
    std::function<void(SortGrid&)> change;
    int col;  // where the cell is afterwards; -1: gone
  };
  // Row 3 holds "c" with 1 in column 1. Ascending by column 1 moves it to row 1 and descending to
  // row 5; both times the row must still read "c".
  const Case cases[] = {
      {"a sort", [](SortGrid& g) { g.SortByColumn(1); }, 1},
      {"a sort the other way",
       [](SortGrid& g) {
         g.SortOptions().direction = SortOrder::kDescending;
         g.SortByColumn(1);
       },
       1},
      {"rows added at the end", [](SortGrid& g) { g.SetRowCount(g.RowCount() + 2); }, 1},
      {"a row inserted above", [](SortGrid& g) { g.InsertRow(1); }, 1},
      {"a row deleted above", [](SortGrid& g) { g.DeleteRow(1); }, 1},
      {"a row deleted below", [](SortGrid& g) { g.DeleteRow(5); }, 1},
      {"a filter that keeps it",
       [](SortGrid& g) {
         g.OnSetFilter = [](SortGrid&, const Texts& row, bool& accept) {
           accept = row[0] == "c" || row[0] == "e";
         };
         g.SetFiltered(true);
       },
       1},
      {"a filter that hides it, then none",
       [](SortGrid& g) {
         g.OnSetFilter = [](SortGrid&, const Texts& row, bool& accept) { accept = row[0] == "a"; };
         g.SetFiltered(true);
         g.SetFiltered(false);
       },
       1},
      {"its column moved", [](SortGrid& g) { g.MoveColumn(1, 0); }, 0},
      {"a column inserted before it", [](SortGrid& g) { g.InsertColumn(0); }, 2},
      {"its row deleted", [](SortGrid& g) { g.DeleteRow(3); }, -1},
      {"the rows cut below it", [](SortGrid& g) { g.SetRowCount(3); }, -1},
      {"its column deleted", [](SortGrid& g) { g.DeleteColumn(1); }, -1},
  };
  for (const Case& c : cases) {
    SortGrid grid;
    Fill(grid, {{"a", "2"}, {"b", "3"}, {"c", "1"}, {"d", "5"}, {"e", "4"}});
    // Opens the edit on column 1 of row 3, the row holding "c".
    grid.BeginCellEdit(1, 3);
    c.change(grid);
    const std::optional<GridCoord> cell = grid.EditedCell();
    if (c.col < 0) {
      EXPECT_FALSE(cell.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(cell.has_value()) << c.what;
    EXPECT_EQ(cell->col, c.col) << c.what;
    // After MoveColumn(1, 0) or InsertColumn(0) the letters sit in column 1; otherwise they stay
    // in column 0.
    const int key_col = c.col == 2 ? 1 : (c.col == 0 ? 1 : 0);  // where the letters are now
    EXPECT_EQ(grid.Cell(key_col, cell->row), "c") << c.what;
  }
}

TEST(EditedCell, OnlyADataCellCanBeEditedAndEndingForgetsIt) {
  SortGrid grid;
  Fill(grid, {{"a", "1"}});
  // Row 0 is the head and column 2 lies past the two filled columns, so neither opens an edit.
  grid.BeginCellEdit(0, 0);
  EXPECT_FALSE(grid.EditedCell().has_value());
  grid.BeginCellEdit(2, 1);
  EXPECT_FALSE(grid.EditedCell().has_value());
  grid.BeginCellEdit(1, 1);
  EXPECT_EQ(grid.EditedCell(), (GridCoord{1, 1}));
  grid.EndCellEdit();
  EXPECT_FALSE(grid.EditedCell().has_value());
}

TEST(UserSettings, AssigningThemMarksTheGridModified) {
  SortGrid grid;
  grid.SetModified(false);
  // Assigning user settings stores them as given and counts as a change of the grid.
  grid.SetUserSettings({"a=1"});
  EXPECT_EQ(grid.UserSettings(), Texts{"a=1"});
  EXPECT_TRUE(grid.Modified());
}

}  // namespace
}  // namespace bz
