/*
 * Tests SortGrid's row filter. SetFiltered(true) asks OnSetFilter about each visible row, keeps
 * the accepted rows in view in sort order and stores the rest as hidden rows behind them.
 * SetFiltered(false) brings all rows back sorted. Further tests cover row count changes, deletions
 * and repeated filtering on a filtered grid, the modified flag with its OnModified event, and
 * HideRows.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "controls/sort_grid.h"
#include "grid_test_util.h"

namespace bz {
namespace {

using test::Column;
using test::Fill;
using test::Texts;

// Five data rows: names E..A in column 0 (the sort column), their original row numbers in
// column 1. The filter keeps the rows whose number is listed in `kept`.
class Filter : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(grid, {{"E", "1"}, {"D", "2"}, {"C", "3"}, {"B", "4"}, {"A", "5"}});
    grid.SortOptions().sort_col = 0;
    grid.OnSetFilter = [this](SortGrid&, const Texts& row, bool& accept) {
      // The handler must find accept preset to false.
      EXPECT_FALSE(accept);
      asked.push_back(row.at(1));
      accept = kept.count(row.at(1)) > 0;
    };
    grid.SetModified(false);
  }
  // Every stored row's number, hidden ones included.
  std::set<std::string> AllNumbers() {
    std::set<std::string> numbers;
    // Hidden rows are stored behind the visible ones, so the loop runs over RowCount plus
    // HiddenRowCount.
    for (int r = 1; r < grid.RowCount() + grid.HiddenRowCount(); ++r)
      numbers.insert(grid.Cell(1, r));
    return numbers;
  }

  SortGrid grid;
  std::set<std::string> kept;
  Texts asked;
};

TEST_F(Filter, KeepsTheAcceptedRowsSortedAndHidesTheOthersBehindThem) {
  kept = {"2", "4"};
  grid.SetFiltered(true);
  EXPECT_EQ(asked, (Texts{"1", "2", "3", "4", "5"}));
  // D and B stay, making 3 rows with the head, and show sorted by column 0 as B, D; the other
  // three rows are hidden.
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.HiddenRowCount(), 3);
  EXPECT_EQ(Column(grid, 0), (Texts{"B", "D"}));
  // FindRow still finds the hidden row numbered 5 at index 3 or beyond, behind the visible rows.
  const int hidden = grid.FindRow(1, "5", false);
  EXPECT_GE(hidden, 3);
  EXPECT_EQ(grid.Cell(0, hidden), "A");
  EXPECT_EQ(grid.Row(), 1);
  // Filtering does not set the modified flag.
  EXPECT_FALSE(grid.Modified());

  grid.SetFiltered(false);
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(grid.HiddenRowCount(), 0);
  // Unfiltering sorts every row by column 0, so A to E come back in order though Fill wrote them E
  // to A.
  EXPECT_EQ(Column(grid, 0), (Texts{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(Column(grid, 1), (Texts{"5", "4", "3", "2", "1"}));
  EXPECT_FALSE(grid.Modified());
}

TEST_F(Filter, AcceptingNothingShowsOneEmptyRowThatUnfilteringRemoves) {
  grid.SetModified(true);
  grid.SetFiltered(true);
  // With nothing accepted, a single empty row is shown and all five filled rows are hidden.
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.HiddenRowCount(), 5);
  EXPECT_EQ(grid.RowTexts(1), (Texts{"", ""}));
  EXPECT_GE(grid.FindRow(0, "C", false), 2);
  EXPECT_TRUE(grid.Modified());

  grid.SetFiltered(false);
  // The empty row shown while filtered is gone; only the five filled rows return. The modified
  // flag set before filtering survives both steps.
  EXPECT_EQ(Column(grid, 0), (Texts{"A", "B", "C", "D", "E"}));
  EXPECT_TRUE(grid.Modified());
}

TEST_F(Filter, WithAnEmptyFirstRowNothingIsFilteredThoughFilteredReadsTrue) {
  grid.SetRowTexts(1, {});
  kept = {"2"};
  grid.SetFiltered(true);
  EXPECT_TRUE(grid.Filtered());
  // An empty first data row stops filtering before any row is asked, and every row stays visible.
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(grid.HiddenRowCount(), 0);
}

TEST_F(Filter, WithoutAHandlerEveryRowIsHidden) {
  // Without a handler accept stays false, so every row is hidden.
  grid.OnSetFilter = nullptr;
  grid.SetFiltered(true);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.HiddenRowCount(), 5);
}

// Row count changes and deletions on a filtered grid work on the visible rows; the hidden ones
// stay stored behind them and come back when the filter goes.
TEST_F(Filter, HiddenRowsSurviveRowCountChangesAndDeletions) {
  kept = {"2", "4"};
  grid.SetFiltered(true);
  // On a filtered grid SetRowCount counts the visible rows: raising it from 3 to 4 adds one empty
  // row, and the three hidden rows stay stored.
  grid.SetRowCount(4);  // one new empty visible row
  EXPECT_EQ(grid.HiddenRowCount(), 3);
  EXPECT_EQ(grid.RowTexts(3), (Texts{"", ""}));
  EXPECT_EQ(AllNumbers(), (std::set<std::string>{"", "1", "2", "3", "4", "5"}));
  grid.DeleteRow(3);
  grid.DeleteRow(1);  // "B", number 4
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(AllNumbers(), (std::set<std::string>{"1", "2", "3", "5"}));
  grid.SetFiltered(false);
  EXPECT_EQ(Column(grid, 0), (Texts{"A", "C", "D", "E"}));
}

TEST_F(Filter, FilteringAgainNarrowsTheVisibleRowsAndKeepsTheEarlierOnesHidden) {
  kept = {"2", "4"};
  grid.SetFiltered(true);
  asked.clear();
  kept = {"4"};
  grid.SetFiltered(true);
  // The two visible rows are asked in their shown order, B (4) then D (2); rows hidden by the
  // first filter are not asked again.
  EXPECT_EQ(asked, (Texts{"4", "2"}));  // only the visible rows are asked
  EXPECT_EQ(Column(grid, 0), (Texts{"B"}));
  EXPECT_EQ(grid.HiddenRowCount(), 4);
  grid.SetFiltered(false);
  EXPECT_EQ(Column(grid, 0), (Texts{"A", "B", "C", "D", "E"}));
}

TEST(ModifiedFlag, SettingItFiresOnModifiedAndSizeChangesSetIt) {
  SortGrid grid;
  int fired = 0;
  grid.OnModified += [&fired](SortGrid&) { ++fired; };
  // Clearing a flag that is already clear fires nothing. Setting the flag fires once, and so do
  // the size changes from SetRowCount and MoveColumn, which also set it.
  grid.SetModified(false);
  EXPECT_EQ(fired, 0);
  grid.SetModified(true);
  EXPECT_EQ(fired, 1);
  grid.SetModified(false);
  grid.SetRowCount(8);
  EXPECT_TRUE(grid.Modified());
  EXPECT_EQ(fired, 2);
  grid.SetModified(false);
  grid.MoveColumn(0, 2);
  EXPECT_EQ(fired, 3);
}

TEST(HideRows, MakesRowOneCurrentAndBlanksTheDataRows) {
  SortGrid grid;
  Fill(grid, {{"a"}, {"b"}, {"c"}});
  grid.SetCurrentCell(0, 3);
  // Turning HideRows on makes row 1 current, and a data row's drawing plan only fills the cell.
  grid.SetHideRows(true);
  EXPECT_TRUE(grid.HideRows());
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_TRUE(grid.PlanCellDraw(
                      0, 2, {}, [](const std::string&) { return 0; }, 13)
                  .fill_only);
}

}  // namespace
}  // namespace bz
