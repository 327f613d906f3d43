/*
 * Tests for SortGrid's column sort. Each test fills a fresh grid through the test helpers, sets
 * SortOptions or handlers, calls SortByColumn and reads the cells back. The tests cover each sort
 * style in both directions, stable ties, further key columns, the order in which handlers and
 * update events fire, automatic style detection, and how the selection follows a moved row. The
 * last two tests check that comparisons which are no ordering still keep every row. They also
 * check that sorting on converted keys gives the same order as a SafeSort that compares every pair
 * through CompareKeys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/safe_sort.h"
#include "controls/sort_grid.h"
#include "grid_test_util.h"

namespace bz {
namespace {

using test::Column;
using test::Fill;
using test::FillColumn;
using test::Texts;

// One table row: the column's style, direction and case flag, with the column texts before and
// after sorting.
struct StyleCase {
  const char* name;
  SortKind style;
  SortOrder direction;
  bool case_sensitive;
  Texts input;
  Texts expected;
};

// Short names that keep the case tables narrow.
SortOrder Asc = SortOrder::kAscending;
SortOrder Desc = SortOrder::kDescending;

// In "umlauts by UTF-8 bytes", only A-Z fold, so "z" and "Z" tie and keep their input order. "Ä"
// and "ä" start with a lead byte above all ASCII, so they come after both; they do not fold, so
// "Ä" (second byte 0x84) comes before "ä" (0xA4). In "numeric decimals" the comma is the decimal
// mark, so "9,75" comes before "58,8" although its first byte is higher.
TEST(SortByColumn, OrdersEachStyleInBothDirections) {
  // clang-format off
  const StyleCase cases[] = {
      // Numbers; "-" is no number and meets every number byte-wise (below every digit).
      {"numeric dash",                 SortKind::kNumber,         Asc,  false, {"10", "9", "-", "2"}, {"-", "2", "9", "10"}},
      {"numeric dash desc",            SortKind::kNumber,         Desc, false, {"10", "9", "-", "2"}, {"10", "9", "2", "-"}},
      {"numeric decimals",             SortKind::kNumber,         Asc,  false, {"58,8", "-1,5", "100", "9,75"}, {"-1,5", "9,75", "58,8", "100"}},
      // Texts: only A-Z fold; equal keys keep their previous order.
      {"fold keeps tie order",         SortKind::kText,          Asc,  false, {"b", "A", "a"}, {"A", "a", "b"}},
      {"fold keeps tie order 2",       SortKind::kText,          Asc,  false, {"b", "a", "A"}, {"a", "A", "b"}},
      {"umlauts by UTF-8 bytes",       SortKind::kText,          Asc,  false, {"ä", "z", "Ä", "a", "Z"}, {"a", "z", "Z", "Ä", "ä"}},
      {"case sensitive",               SortKind::kText,          Asc,  true,  {"a", "B", "b", "A"}, {"A", "B", "a", "b"}},
      {"case folded",                  SortKind::kText,          Asc,  false, {"a", "B", "b", "A"}, {"a", "A", "B", "b"}},
      {"prefix first",                 SortKind::kText,          Asc,  false, {"abc", "ab", "", "b"}, {"", "ab", "abc", "b"}},
      {"descending text",              SortKind::kText,          Desc, false, {"b", "A", "c", "a"}, {"c", "b", "A", "a"}},
      {"automatic detects numbers",    SortKind::kAutomatic,       Asc,  false, {"10", "9"}, {"9", "10"}},
      {"time",                         SortKind::kTime,            Asc,  false, {"10:30", "9:15", "x", "23:59:59", "9:15:01"}, {"9:15", "9:15:01", "10:30", "23:59:59", "x"}},
      {"date time",                    SortKind::kDateTime,        Asc,  false, {"1.1.2024", "24.12.2023 18:00", "24.12.2023", "31.12.1999"}, {"31.12.1999", "24.12.2023", "24.12.2023 18:00", "1.1.2024"}},
      {"embedded numbers",             SortKind::kEmbeddedNumbers, Asc,  false, {"Nr. 12", "Nr. 9", "", "Nr. 100"}, {"", "Nr. 9", "Nr. 12", "Nr. 100"}},
      {"embedded units",               SortKind::kEmbeddedNumbers, Asc,  false, {"12 kg", "9 kg", "100 kg"}, {"9 kg", "12 kg", "100 kg"}},
      {"embedded equal keeps order",   SortKind::kEmbeddedNumbers, Asc,  false, {"x5", "x"}, {"x5", "x"}},
      {"embedded equal keeps order 2", SortKind::kEmbeddedNumbers, Asc,  false, {"x", "x5"}, {"x", "x5"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    // A fresh grid for each case, so options set by one case cannot leak into the next.
    SortGrid grid;
    FillColumn(grid, c.input);
    grid.SortOptions().sort_kind = c.style;
    grid.SortOptions().direction = c.direction;
    grid.SortOptions().case_sensitive = c.case_sensitive;
    grid.SortByColumn(0);
    EXPECT_EQ(Column(grid, 0), c.expected) << c.name;
  }
}

// Descending order is not ascending order reversed: only the keys flip, and the three rows with
// key 5 keep first, second, third in both directions.
TEST(SortByColumn, EqualKeysKeepTheirOrderInBothDirections) {
  for (auto direction : {Asc, Desc}) {
    SortGrid grid;
    Fill(grid, {{"5", "first"}, {"3", "x"}, {"5", "second"}, {"7", "y"}, {"5", "third"}});
    grid.SortOptions().sort_kind = SortKind::kNumber;
    grid.SortOptions().direction = direction;
    grid.SortByColumn(0);
    // Ascending, 3 < 5 < 7 puts "x" first; descending puts "y" first; the tied rows stay in the
    // middle either way.
    Texts expected = direction == Asc ? Texts{"x", "first", "second", "third", "y"}
                                      : Texts{"y", "first", "second", "third", "x"};
    EXPECT_EQ(Column(grid, 1), expected);
  }
}

// Cells move as whole rows. Row 0 keeps the head texts H0..H2, and sort_col records the column
// that was asked for.
TEST(SortByColumn, MovesWholeRowsAndNeverTheHeadRow) {
  SortGrid grid;
  Fill(grid, {{"b", "2", "B"}, {"c", "3", "C"}, {"a", "1", "A"}});
  grid.SortByColumn(0);
  EXPECT_EQ(grid.RowTexts(0), (Texts{"H0", "H1", "H2"}));
  EXPECT_EQ(grid.RowTexts(1), (Texts{"a", "1", "A"}));
  EXPECT_EQ(grid.RowTexts(2), (Texts{"b", "2", "B"}));
  EXPECT_EQ(grid.RowTexts(3), (Texts{"c", "3", "C"}));
  EXPECT_EQ(grid.SortOptions().sort_col, 0);
}

// Columns: 0 primary, 1 and 2 further keys, 3 the row's name.
const std::vector<Texts> k_key_rows = {
    {"b", "1", "x", "r1"}, {"a", "2", "y", "r2"}, {"b", "0", "z", "r3"},
    {"a", "2", "a", "r4"}, {"b", "1", "a", "r5"},
};

// Trace for "1,2" ascending: the "a" rows r2 (2,y) and r4 (2,a) tie on column 1, so column 2 puts
// r4 first. Among the "b" rows, r3 (0) leads, then r5 (1,a) before r1 (1,x). "2,1" makes column 2
// the stronger further key, so the "b" rows become r5 (a), r1 (x), r3 (z).
TEST(SortByColumn, FurtherKeysBreakTiesInTheSameDirection) {
  struct Case {
    std::string secondary;
    SortOrder direction;
    Texts expected;
  };
  const Case cases[] = {
      {"", Asc, {"r2", "r4", "r1", "r3", "r5"}},
      {"1", Asc, {"r2", "r4", "r3", "r1", "r5"}},
      {"1,2", Asc, {"r4", "r2", "r3", "r5", "r1"}},
      {" \"1\"  2 ", Asc, {"r4", "r2", "r3", "r5", "r1"}},  // comma text: blanks, quotes
      {"1,2", Desc, {"r1", "r5", "r3", "r2", "r4"}},
      {"2,1", Asc, {"r4", "r2", "r5", "r1", "r3"}},
      {"0,1", Asc, {"r2", "r4", "r3", "r1", "r5"}},  // the primary column is not a further key
      {"x,99,-1,,1", Asc, {"r2", "r4", "r3", "r1", "r5"}},  // entries naming no column are skipped
  };
  for (const auto& c : cases) {
    SortGrid grid;
    Fill(grid, k_key_rows);
    // A comma-separated list of further key columns, strongest first.
    grid.SortOptions().secondary_index = c.secondary;
    grid.SortOptions().direction = c.direction;
    grid.SortByColumn(0);
    EXPECT_EQ(Column(grid, 3), c.expected) << "'" << c.secondary << "'";
    // The update bracket opened for the sort is closed again by the time SortByColumn returns.
    EXPECT_FALSE(grid.NowUpdating());
  }
}

// With "2,1", the handler is asked for column 1, then 2, then the primary 0. The weakest key is
// sorted first, so each later stable pass keeps the earlier order among its ties. Every call
// happens inside the update bracket.
TEST(SortByColumn, AsksTheStyleOncePerKeyColumnFromTheLeastSignificant) {
  SortGrid grid;
  Fill(grid, k_key_rows);
  grid.SortOptions().secondary_index = "2,1";
  std::vector<int> asked;
  std::vector<bool> updating;
  grid.OnGetSortStyle = [&](SortGrid& g, int col, SortKind& style) {
    asked.push_back(col);
    updating.push_back(g.NowUpdating());
    // Text for the primary column and embedded numbers for the further keys, so the test can check
    // which style ends up stored.
    style = col == 0 ? SortKind::kText : SortKind::kEmbeddedNumbers;
  };
  grid.SortByColumn(0);
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(updating, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(grid.SortOptions().sort_kind, SortKind::kText);  // the primary key's style
  EXPECT_FALSE(grid.NowUpdating());
}

// With case folding, the custom comparison sees the lowercase texts ("a", "ccc"), not the cell
// texts. The grid clears custom_compare after the sort, so a later sort cannot reuse a comparison
// that captured locals.
TEST(SortByColumn, CustomComparisonGetsFoldedTextsAndIsResetAfterTheSort) {
  SortGrid grid;
  FillColumn(grid, {"bb", "A", "Ccc"});
  std::vector<std::string> seen;
  grid.OnGetSortStyle = [&](SortGrid& g, int, SortKind& style) {
    style = SortKind::kCustom;
    // A negative result puts a first. b.size() - a.size() is negative when a is longer, which
    // gives the longest-first order.
    g.SortOptions().custom_compare = [&seen](const std::string& a, const std::string& b) {
      seen.push_back(a);
      seen.push_back(b);
      return static_cast<int>(b.size()) - static_cast<int>(a.size());  // longest first
    };
  };
  grid.SortByColumn(0);
  EXPECT_EQ(Column(grid, 0), (Texts{"Ccc", "bb", "A"}));
  EXPECT_FALSE(grid.SortOptions().custom_compare);
  EXPECT_FALSE(seen.empty());
  // Each text handed to the comparison is one of the three folded column texts.
  for (const auto& s : seen) EXPECT_TRUE(s == "a" || s == "bb" || s == "ccc") << s;
}

// kCustom with no comparison installed falls back to plain byte order.
TEST(SortByColumn, CustomStyleWithoutComparisonComparesByteWise) {
  SortGrid grid;
  FillColumn(grid, {"b", "c", "a"});
  grid.SortOptions().sort_kind = SortKind::kCustom;
  grid.SortByColumn(0);
  EXPECT_EQ(Column(grid, 0), (Texts{"a", "b", "c"}));
}

// The protocol's ranking: time texts by length then bytes, "-" and empty as length 19, ties by
// the year of birth in column 3.
int CompareRunTimes(const std::string& a, const std::string& b) {
  // An empty text or "-" counts as 19 characters, so a row without a time ranks behind any real
  // time text. Two such rows then compare "" before "-" byte-wise.
  auto len = [](const std::string& s) { return s.empty() || s == "-" ? 19 : s.size(); };
  // A longer time text ranks later: "9,87" (4) before "12,34" (5) before "1.02,50" (7).
  if (len(a) != len(b)) return len(a) > len(b) ? 1 : -1;
  return a.compare(b);
}

// Trace of column 7: r6 "9,87", then r1 and r3 "12,34", which tie and are split by year (1985 puts
// r3 before 1990 r1). Then r5 "1.02,50", then r4 "" and r2 "-", which both count as length 19 and
// order "" before "-".
TEST(SortByColumn, RanksProtocolRowsByTimeThenYear) {
  SortGrid grid;
  Fill(grid, {
                 {"1", "", "", "1990", "", "", "", "12,34", ""},
                 {"2", "", "", "1980", "", "", "", "-", "-"},
                 {"3", "", "", "1985", "", "", "", "12,34", ""},
                 {"4", "", "", "1970", "", "", "", "", ""},
                 {"5", "", "", "1999", "", "", "", "1.02,50", ""},
                 {"6", "", "", "2001", "", "", "", "9,87", ""},
             });
  // The year column breaks ties on run time.
  grid.SortOptions().secondary_index = "3";
  grid.OnGetSortStyle = [](SortGrid& g, int col, SortKind& style) {
    // Only the time column gets the custom comparison; the year column sorts as text.
    if (col == 7) {
      g.SortOptions().custom_compare = CompareRunTimes;
      style = SortKind::kCustom;
    } else {
      style = SortKind::kText;
    }
  };
  grid.SortByColumn(7);
  EXPECT_EQ(Column(grid, 0), (Texts{"6", "3", "1", "5", "4", "2"}));
  EXPECT_EQ(grid.SortOptions().sort_col, 7);
}

// Automatic detection writes its result into sort_kind. Later sorts use that stored style and do
// not detect again until sort_kind is set back to kAutomatic.
TEST(SortByColumn, AutomaticStyleIsDetectedOnceAndKept) {
  SortGrid grid;
  FillColumn(grid, {"1", "2,5", ""});
  grid.SortOptions().sort_kind = SortKind::kAutomatic;
  grid.SortByColumn(0);
  EXPECT_EQ(grid.SortOptions().sort_kind, SortKind::kText);
  // The empty text makes the column text, so byte order puts "" first.
  EXPECT_EQ(Column(grid, 0), (Texts{"", "1", "2,5"}));
  // Now all numbers, but the stored style is no longer automatic: byte order stays.
  grid.SetCell(0, 1, "10");
  grid.SetCell(0, 2, "9");
  grid.SetCell(0, 3, "100");
  grid.SortByColumn(0);
  // Still sorted as text: "10" < "100" < "9" byte-wise.
  EXPECT_EQ(Column(grid, 0), (Texts{"10", "100", "9"}));
  grid.SortOptions().sort_kind = SortKind::kAutomatic;
  grid.SortByColumn(0);
  EXPECT_EQ(grid.SortOptions().sort_kind, SortKind::kNumber);
  EXPECT_EQ(Column(grid, 0), (Texts{"9", "10", "100"}));
}

// The empty cell in the first case is what makes an otherwise numeric column text. A lone "-"
// counts as text, while "-3" counts as a number.
TEST(DetectSortStyle, PrefersNumberThenDateTimeThenTime) {
  struct Case {
    Texts texts;
    SortKind style;
  };
  const Case cases[] = {
      {{"1", "2,5", ""}, SortKind::kText},
      {{"1", "2,5", "-3"}, SortKind::kNumber},
      {{"10:30", "9:15:20"}, SortKind::kDateTime},  // a time alone is a date-time too
      {{"24.12.2023", "1.1.2024 10:00"}, SortKind::kDateTime},
      {{"24.12.2023", "10:00"}, SortKind::kDateTime},
      {{"12,34", "1.23,45"}, SortKind::kText},  // run times are texts
      {{"abc"}, SortKind::kText},
      {{"-"}, SortKind::kText},
  };
  for (const auto& c : cases) {
    SortGrid grid;
    FillColumn(grid, c.texts);
    // The first text labels a failing case.
    EXPECT_EQ(grid.DetectSortStyle(0), c.style) << c.texts[0];
  }
  SortGrid empty;
  // Only the head row remains, so there is no text to rule number out, and detection answers
  // kNumber.
  empty.SetRowCount(1);
  EXPECT_EQ(empty.DetectSortStyle(0), SortKind::kNumber);
}

// Event order: OnBeginUpdate, then OnBeginSort inside the bracket, then OnEndSort, then
// OnEndUpdate after NowUpdating is false again. OnBeginSort can redirect the sort to column 1, and
// OnEndSort reports that column, but sort_col keeps the requested column 0.
TEST(SortByColumn, FiresBeginAndEndSortAndLetsTheHandlerChangeTheKey) {
  SortGrid grid;
  Fill(grid, {{"b", "1"}, {"a", "3"}, {"c", "2"}});
  std::vector<std::string> log;
  // += adds a listener to these events, while OnBeginSort and OnGetSortStyle are assigned as
  // single handlers.
  grid.OnBeginUpdate += [&](SortGrid&) { log.push_back("begin update"); };
  grid.OnBeginSort = [&](SortGrid& g, int& col) {
    log.push_back("begin sort " + std::to_string(col) + " updating " +
                  std::to_string(g.NowUpdating()) + " sortcol " +
                  std::to_string(g.SortOptions().sort_col));
    // Redirects the sort: column 1 (1, 3, 2) is sorted to 1, 2, 3.
    col = 1;
  };
  grid.OnEndSort += [&](SortGrid& g, int col) {
    log.push_back("end sort " + std::to_string(col) + " updating " +
                  std::to_string(g.NowUpdating()));
  };
  grid.OnEndUpdate +=
      [&](SortGrid& g) { log.push_back("end update " + std::to_string(g.NowUpdating())); };
  grid.SortByColumn(0);
  EXPECT_EQ(log, (Texts{"begin update", "begin sort 0 updating 1 sortcol 0",
                        "end sort 1 updating 1", "end update 0"}));
  EXPECT_EQ(Column(grid, 1), (Texts{"1", "2", "3"}));
  EXPECT_EQ(grid.SortOptions().sort_col, 0);
}

// With can_sort off, nothing happens at all: the rows keep their order, sort_col keeps its earlier
// value and no event fires.
TEST(SortByColumn, DoesNothingWhenSortingIsOff) {
  SortGrid grid;
  FillColumn(grid, {"b", "a"});
  grid.SortOptions().can_sort = false;
  grid.SortOptions().sort_col = 3;
  int events = 0;
  grid.OnBeginSort = [&](SortGrid&, int&) { ++events; };
  grid.OnBeginUpdate += [&](SortGrid&) { ++events; };
  grid.SortByColumn(0);
  EXPECT_EQ(Column(grid, 0), (Texts{"b", "a"}));
  EXPECT_EQ(grid.SortOptions().sort_col, 3);
  EXPECT_EQ(events, 0);
}

// The comparison's exception reaches the caller. Even so, the update bracket is closed,
// update_on_size_change keeps its value and custom_compare is cleared, just as after a normal
// sort.
TEST(SortByColumn, AnErrorInAHandlerLeavesTheGridUsable) {
  SortGrid grid;
  FillColumn(grid, {"b", "a"});
  // Set beforehand so the test can see that the failed sort leaves it as it was.
  grid.SortOptions().update_on_size_change = true;
  grid.OnGetSortStyle = [](SortGrid& g, int, SortKind& style) {
    style = SortKind::kCustom;
    g.SortOptions().custom_compare = [](const std::string&, const std::string&) -> int {
      throw std::runtime_error("comparison failed");
    };
  };
  EXPECT_THROW(grid.SortByColumn(0), std::runtime_error);
  EXPECT_FALSE(grid.NowUpdating());
  EXPECT_TRUE(grid.SortOptions().update_on_size_change);
  EXPECT_FALSE(grid.SortOptions().custom_compare);
}

// Trace: the pass on column 1 orders r3, r4, r2, r1, which puts the selected r1 on row 4. The
// primary pass then gives r3, r2, r1, r4, so r1 lands on row 3. The selection rectangle spans
// columns 0 to 2 of that row, and OnRowSelected fires once. Descending gives r4, r1, r2, r3, so r1
// lands on row 2.
TEST(SortByColumn, CarriesTheSelectedRowToItsNewPosition) {
  // Column 1 is a further key, so its pass reorders the rows before the primary pass: the
  // selection must follow the row, not the row's position in that intermediate order.
  SortGrid grid;
  Fill(grid, {{"b", "2", "r1"}, {"a", "1", "r2"}, {"a", "0", "r3"}, {"c", "0", "r4"}});
  grid.SortOptions().secondary_index = "1";
  // Selects row 1, which holds r1.
  grid.SelectRowByProgram(1);
  int row_selected = 0;
  grid.OnRowSelected += [&](SortGrid&) { ++row_selected; };
  grid.SortByColumn(0);
  EXPECT_EQ(Column(grid, 2), (Texts{"r3", "r2", "r1", "r4"}));
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.SelectedRows(), (Texts{"3"}));
  EXPECT_EQ(grid.SelectionMarks(), (Texts{"3"}));
  EXPECT_EQ(grid.Selection(), (GridRect{0, 3, 2, 3}));
  EXPECT_EQ(row_selected, 1);
  grid.SortOptions().direction = Desc;
  grid.SortByColumn(0);
  EXPECT_EQ(Column(grid, 2), (Texts{"r4", "r1", "r2", "r3"}));
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.SelectedRows(), (Texts{"2"}));
}

// "c" moves from row 1 to row 3, and OnSelectCell is asked only about row 3. The refusal keeps
// Row() at 1, but the selected-rows list already names row 3.
TEST(SortByColumn, ARefusedMoveKeepsTheCurrentRowButTheSelectionFollows) {
  SortGrid grid;
  FillColumn(grid, {"c", "a", "b"});
  grid.SelectRowByProgram(1);
  std::vector<int> asked;
  grid.OnSelectCell = [&](SortGrid&, int, int row, bool& can_select) {
    asked.push_back(row);
    can_select = false;
  };
  grid.SortByColumn(0);
  EXPECT_EQ(asked, (std::vector<int>{3}));
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.SelectedRows(), (Texts{"3"}));
}

// Here the handler selects row 3 itself before refusing, so the grid ends on the new row. The
// selection covers column 0 only because the grid has one column.
TEST(SortByColumn, AHandlerThatSelectsTheRowItselfEndsOnTheNewRow) {
  // As the protocol does: the key columns refuse the move and select the whole row instead.
  SortGrid grid;
  FillColumn(grid, {"c", "a", "b"});
  grid.SelectRowByProgram(1);
  grid.OnSelectCell = [](SortGrid& g, int, int row, bool& can_select) {
    g.SelectRowByProgram(row);
    can_select = false;
  };
  grid.SortByColumn(0);
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.SelectedRows(), (Texts{"3"}));
  EXPECT_EQ(grid.Selection(), (GridRect{0, 3, 0, 3}));
}

TEST(SortByColumn, SurvivesComparisonsThatAreNoOrder) {
  // Numbers against texts compare byte-wise, which is no strict weak ordering; an application's
  // comparison may be anything. The sort must still return every row once.
  std::mt19937 rng(7);
  const char* pool[] = {"10", "9", "5x", "-", "2,5", "abc", "", "100", "1e2", "Z"};
  for (auto style : {SortKind::kNumber, SortKind::kCustom, SortKind::kEmbeddedNumbers}) {
    SortGrid grid;
    Texts texts;
    // Each pool text gets a suffix 0 to 2, so the 2000 rows hold many duplicates.
    for (int i = 0; i < 2000; ++i) texts.push_back(pool[rng() % 10] + std::to_string(i % 3));
    FillColumn(grid, texts);
    // The random comparison is installed for all three styles; it is only documented to take
    // effect for kCustom.
    grid.OnGetSortStyle = [&rng, style](SortGrid& g, int, SortKind& s) {
      s = style;
      g.SortOptions().custom_compare = [&rng](const std::string&, const std::string&) {
        // Returns -1, 0 or 1 at random, whatever the texts.
        return static_cast<int>(rng() % 3) - 1;
      };
    };
    grid.SortByColumn(0);
    Texts after = Column(grid, 0);
    // Both lists are sorted so they can be compared as multisets: every row must come back exactly
    // once.
    std::sort(texts.begin(), texts.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, texts);
  }
}

// Sorting with each key converted once must give exactly the order of converting the two texts of
// every comparison, including the byte-wise fall-back and the row-index tie-break. The reference
// uses the same sort algorithm, so that even comparisons that are no ordering must agree.
TEST(SortByColumn, ConvertedKeysGiveTheOrderOfPairwiseComparison) {
  // A fixed seed, so the reference and the grid see the same 300 texts on every run.
  std::mt19937 rng(42);
  // Returns one of the options, chosen at random.
  auto pick = [&rng](std::initializer_list<const char*> options) {
    auto it = options.begin();
    std::advance(it, rng() % options.size());
    return std::string(*it);
  };
  const SortKind styles[] = {SortKind::kText, SortKind::kNumber, SortKind::kDateTime,
                             SortKind::kTime, SortKind::kEmbeddedNumbers};
  for (auto style : styles) {
    for (auto direction : {Asc, Desc}) {
      for (bool case_sensitive : {false, true}) {
        Texts texts;
        for (int i = 0; i < 300; ++i) {
          // Three random parts combine into number-like, date-like, time-like, unit and
          // case-variant texts, so every style meets both valid and invalid keys.
          texts.push_back(pick({"", "-", "Ab", "ab", "1", "01"}) +
                          pick({"", "1", "12", "2,5", "3.4."}) +
                          pick({"", ":30", "2024", " kg", "E1", " 10:00"}));
        }
        SortGrid grid;
        FillColumn(grid, texts);
        grid.SortOptions().sort_kind = style;
        grid.SortOptions().direction = direction;
        grid.SortOptions().case_sensitive = case_sensitive;
        // Each entry pairs the key as the grid would see it with its 1-based row number, since
        // data rows start below the head row.
        std::vector<std::pair<std::string, int>> entries;
        for (size_t i = 0; i < texts.size(); ++i) {
          std::string key = texts[i];
          if (!case_sensitive) {
            // Folds A-Z only, the same rule the style tests show for case-insensitive sorting.
            for (char& ch : key) ch = (ch >= 'A' && ch <= 'Z') ? ch - 'A' + 'a' : ch;
          }
          entries.emplace_back(key, static_cast<int>(i + 1));
        }
        // Equal keys fall back to row number ascending in both directions, which matches the
        // stable order. Direction flips only non-zero comparison results.
        SafeSort(entries, [&](const auto& a, const auto& b) {
          int r = grid.CompareKeys(style, a.first, b.first);
          if (r == 0) return a.second < b.second;
          return direction == Desc ? r > 0 : r < 0;
        });
        Texts expected;
        // e.second - 1 turns the row number back into an index into texts.
        for (const auto& e : entries) expected.push_back(texts[e.second - 1]);
        grid.SortByColumn(0);
        EXPECT_EQ(Column(grid, 0), expected)
            << static_cast<int>(style) << " " << static_cast<int>(direction) << case_sensitive;
      }
    }
  }
}

}  // namespace
}  // namespace bz
