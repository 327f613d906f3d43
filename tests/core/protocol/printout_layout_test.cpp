/*
 * Checks the printout helpers. WebPageCellText turns the first comma of a cell into a point.
 * FitColumnWidths shares a width among columns and always fills it exactly. PaginatePrintout cuts
 * rows into pages of half-open row ranges that start at 1, with a shorter first page.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "protocol/printout_layout.h"

namespace bz {
namespace {

TEST(PrintoutLayout, CellTextsAsThePageShowsThem) {
  EXPECT_EQ(WebPageCellText("58,8"), "58.8");
  // Only the first comma changes, so "1.23,45" becomes "1.23.45" and "a,b,c" keeps its second
  // comma.
  EXPECT_EQ(WebPageCellText("1.23,45"), "1.23.45");
  EXPECT_EQ(WebPageCellText("a,b,c"), "a.b,c");
  EXPECT_EQ(WebPageCellText(""), "");
  // Markup characters pass through as they are; nothing is escaped.
  EXPECT_EQ(WebPageCellText("<&>"), "<&>");
}

TEST(PrintoutLayout, ColumnsGetWhatTheyNeedSpareRoomInProportionAndWideOnesGiveWayFirst) {
  struct Case {
    const char* what;
    std::vector<int> needed;
    int available;
    std::vector<int> expected;
  };
  // Worked cases: in 31, the one spare unit goes to the last column. For {10,100,20} in 80, the
  // narrow columns keep 30 and the widest takes the 50 left. For {10,100,90,20} in 150, the two
  // wide columns share 120 equally.
  const Case cases[] = {
      {"exact", {10, 20, 30}, 60, {10, 20, 30}},
      {"spare room in proportion", {10, 20, 30}, 120, {20, 40, 60}},
      {"rounding ends in the last column", {10, 10, 10}, 31, {10, 10, 11}},
      {"the widest column gives way", {10, 100, 20}, 80, {10, 50, 20}},
      {"two wide columns share the cut", {10, 100, 90, 20}, 150, {10, 60, 60, 20}},
      {"all too wide: equal shares", {50, 50, 50}, 90, {30, 30, 30}},
      {"no room", {10, 20}, 0, {0, 0}},
      {"nothing needed", {0, 0}, 10, {5, 5}},
      {"no columns", {}, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> widths = FitColumnWidths(c.needed, c.available);
    EXPECT_EQ(widths, c.expected);
    // Whenever there are columns, the widths add up to the room, or to zero when the room is zero.
    if (!c.needed.empty()) {
      EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), std::max(c.available, 0));
    }
  }
}

TEST(PrintoutLayout, PagesTakeTheirRowsInOrderAndTheFirstLeavesRoomForTheHeading) {
  using P = PrintoutPage;
  struct Case {
    std::size_t rows, first, per_page;
    std::vector<PrintoutPage> expected;
  };
  // For 145 rows, the first page takes 45 and the others take 50 each: 1–46, 46–96, 96–146. Zero
  // rows still give one empty page.
  const Case cases[] = {
      {0, 45, 50, {P{1, 1}}},
      {1, 45, 50, {P{1, 2}}},
      {45, 45, 50, {P{1, 46}}},
      {46, 45, 50, {P{1, 46}, P{46, 47}}},
      {145, 45, 50, {P{1, 46}, P{46, 96}, P{96, 146}}},
      // Paper too small for a row still prints every row, one a page.
      {2, 0, 0, {P{1, 2}, P{2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(PaginatePrintout(c.rows, c.first, c.per_page), c.expected);
  }
  // 45 rows on the first page leave 955, and 955 rows fill 20 more pages of 50, so there are 21
  // pages.
  EXPECT_EQ(PaginatePrintout(1000, 45, 50).size(), 21u);
}

}  // namespace
}  // namespace bz
