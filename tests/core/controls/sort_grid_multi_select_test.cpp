#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/sort_grid.h"
#include "grid_test_util.h"

namespace bz {
namespace {

using test::Fill;
using test::Texts;

constexpr auto Left = GridMouseButton::kLeft;

// Six data rows named by letters (column 0) with a sort key in column 1, multi-selection on.
class MultiSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(grid, {{"a", "6"}, {"b", "5"}, {"c", "4"}, {"d", "3"}, {"e", "2"}, {"f", "1"}});
    grid.SetMultiSelect(true);
    grid.OnRowSelected += [this](SortGrid&) { ++selected_events; };
  }
  // A click as the view feeds it: press (with the grid's own handling where it still runs), then
  // the release over the same row.
  void Click(int row, bool shift = false, bool ctrl = false) {
    const GridCoord cell{0, row};
    grid.MouseDown(Left, cell);
    if (grid.MultiSelectPress(Left, shift, ctrl, cell)) {
      if (shift && grid.range_select) {
        grid.ExtendSelectionTo(0, row);
      } else {
        grid.SetCurrentCell(0, row);
      }
    }
    grid.MultiSelectRelease(Left, shift, ctrl, cell);
  }
  // The letters of the selected rows, in the order of SelectedRows.
  std::string Selected() {
    std::string letters;
    for (const std::string& row : grid.SelectedRows()) letters += grid.Cell(0, std::stoi(row));
    return letters;
  }

  SortGrid grid;
  int selected_events = 0;
};

TEST_F(MultiSelection, SwitchingItOnSelectsWholeRows) {
  EXPECT_TRUE(grid.row_select);
  grid.SetMultiSelect(false);
  EXPECT_TRUE(grid.row_select);
}

TEST_F(MultiSelection, CtrlClicksAddAndRemoveRows) {
  Click(2);
  Click(4, false, true);
  Click(5, false, true);
  EXPECT_EQ(Selected(), "bde");
  EXPECT_EQ(grid.SelectionMarks(), (Texts{"2", "4", "5"}));
  EXPECT_EQ(grid.Row(), 5);
  Click(4, false, true);
  EXPECT_EQ(Selected(), "be");
  EXPECT_EQ(grid.Row(), 5);  // the last mark
  Click(2, false, true);
  Click(5, false, true);  // the only selected row stays
  EXPECT_EQ(Selected(), "e");
  Click(3);  // a plain click makes it the only one
  EXPECT_EQ(Selected(), "c");
  EXPECT_FALSE(grid.range_select);
  EXPECT_GT(selected_events, 0);
}

TEST_F(MultiSelection, ShiftClickTakesTheRowsFromTheAnchor) {
  Click(2);
  grid.MultiSelectKeyPress(SelectionKey::Shift, true);
  EXPECT_TRUE(grid.range_select);
  EXPECT_TRUE(grid.SelectedRows().empty());
  Click(5, true);
  EXPECT_EQ(Selected(), "bcde");
  EXPECT_EQ(grid.Selection().top, 2);
  EXPECT_EQ(grid.Selection().bottom, 5);
  grid.MultiSelectKeyRelease(SelectionKey::Shift, false);
  EXPECT_EQ(Selected(), "bcde");  // rows selected already: kept as they are
}

TEST_F(MultiSelection, ShiftWithArrowKeysSelectsTheRowsPassed) {
  Click(3);
  grid.MultiSelectKeyPress(SelectionKey::Shift, true);
  for (int row : {4, 5}) {
    grid.MultiSelectKeyPress(SelectionKey::Navigation, true);
    grid.ExtendSelectionTo(0, row);
    grid.MultiSelectKeyRelease(SelectionKey::Navigation, true);
  }
  EXPECT_TRUE(grid.SelectedRows().empty());  // recorded only when Shift goes up
  grid.MultiSelectKeyRelease(SelectionKey::Shift, false);
  EXPECT_EQ(Selected(), "cde");
  EXPECT_EQ(grid.SelectionMarks().front(), "3");
  // A plain arrow move afterwards selects the one row it reaches and ends the range.
  grid.MultiSelectKeyPress(SelectionKey::Navigation, false);
  grid.SetCurrentCell(0, 6);
  grid.MultiSelectKeyRelease(SelectionKey::Navigation, false);
  EXPECT_EQ(Selected(), "f");
  EXPECT_FALSE(grid.range_select);
}

// Shift went down before the grid had the focus, so the grid never saw it: a Shift+arrow press
// then moves the first mark onto the current row, and a Ctrl click that takes that row out of the
// selection leaves no mark behind. The current row must come from the rows still selected.
TEST_F(MultiSelection, CtrlClickAfterShiftHeldBeforeTheFocusKeepsARow) {
  Click(2);
  Click(3, false, true);
  grid.MultiSelectKeyPress(SelectionKey::Navigation, true);
  EXPECT_EQ(grid.SelectionMarks(), (Texts{"3", "3"}));
  Click(3, false, true);
  EXPECT_EQ(Selected(), "b");
  EXPECT_EQ(grid.Row(), 2);
  Click(4, false, true);
  EXPECT_EQ(Selected(), "bd");
  EXPECT_EQ(grid.Row(), 4);
}

TEST_F(MultiSelection, SelectedRowsStaySelectedThroughASort) {
  Click(1);
  Click(3, false, true);
  Click(4, false, true);
  grid.SortByColumn(1);  // f e d c b a
  EXPECT_EQ(grid.SelectedRows(), (Texts{"3", "4", "6"}));
  EXPECT_EQ(Selected(), "dca");
  EXPECT_EQ(grid.Row(), 3);
}

TEST_F(MultiSelection, SelectedRowsAreDrawnInTheSelectionColoursOutsideEditing) {
  Click(2);
  Click(4, false, true);
  auto drawn_selected = [this](int row) {
    return grid
        .PlanCellDraw(
            1, row, {}, [](const std::string&) { return 0; }, 13)
        .selected;
  };
  EXPECT_TRUE(drawn_selected(2));
  EXPECT_FALSE(drawn_selected(3));
  EXPECT_TRUE(drawn_selected(4));
  grid.SetEditorMode(true);
  EXPECT_FALSE(drawn_selected(2));
}

}  // namespace
}  // namespace bz
