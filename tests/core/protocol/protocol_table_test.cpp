/*
 * Checks ProtocolTable, the result grid of a race. Places always follow the times, whatever column
 * and direction the view sorts by. Tied times share a place, running rows sort after timed ones
 * and voided rows come last. Starting a known number again reuses its row, clearing and deleting
 * keep one empty row, and the toolbar state follows the rows. The fixture's services stand in for
 * the program: they record each question asked, answer with a field, and report the document
 * template present only when told to.
 */
#include "protocol/protocol_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bz {
namespace {

using P = ProtocolTable;
using Rows = std::vector<std::vector<std::string>>;

// Every test starts from a table with its head row written and its actions computed for an empty
// protocol.
class ProtocolTableTest : public ::testing::Test {
 protected:
  ProtocolTableTest() {
    protocol.WriteHeads();
    protocol.UpdateProtocolActions();
  }

  // What the program answers: the clear question, and whether the template exists.
  std::vector<std::string> asked;
  // This is the answer ask_yes_no gives to every question; it is no until a test sets it.
  bool answer = false;
  // file_exists is true only for template_path and only while this is set.
  bool template_exists = false;
  const std::string template_path = "/prog/Protokollvorlage.doc";
  // The table is declared after asked, answer and template_path, so those exist when its services
  // are built: template_path is copied into the services, and the lambdas reach the fields through
  // this. The course length is 1000 m.
  ProtocolTable protocol{Locale::German(), ProtocolServices{.course_length_m = [] { return 1000; },
                                                            .start_number_to_reselect = {},
                                                            .ask_yes_no =
                                                                [this](const std::string& q) {
                                                                  asked.push_back(q);
                                                                  return answer;
                                                                },
                                                            .document_template_path = template_path,
                                                            .file_exists =
                                                                [this](const std::string& p) {
                                                                  return template_exists &&
                                                                         p == template_path;
                                                                }}};

  // Finish starts a racer and stops them after ms milliseconds, without ranking. For example,
  // 12340 ms shows as "12,34" in the time column.
  void Finish(const std::string& nr, const std::string& name, int32_t ms,
              const std::string& year = "") {
    protocol.AddRunRow(nr, name, "", year, "");
    protocol.SetRunResult(nr, ms);
  }

  // Column returns a column's data cells from row 1 downwards, leaving out the head row 0.
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> out;
    for (int r = 1; r < protocol.Grid().RowCount(); ++r)
      out.push_back(protocol.Grid().Cell(col, r));
    return out;
  }

  using Strings = std::vector<std::string>;
};

// Shorter time texts are shorter times, and equal lengths compare as text, so "59.59,99" is before
// "1:00.00,00". An empty time, which is a running racer, sorts before a voided "-". A blank " "
// sorts after every real time.
TEST(CompareRunTimes, LongerTextsAreLongerTimesAndUntimedRowsGoLast) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"9,87", "12,34", -1},
      {"12,34", "1.23,45", -1},
      {"12,34", "12,35", -1},
      {"12,34", "12,34", 0},
      {"1.23,45", "-", -1},
      {"", "-", -1},
      {"-", "", 1},
      {"-", "-", 0},
      {"59.59,99", "1:00.00,00", -1},
      {" ", "0,05", 1},  // a blank time from a loaded file is no time
  };
  for (const auto& c : cases) {
    const int r = ProtocolTable::CompareRunTimes(c.a, c.b);
    // This reduces the comparison to -1, 0 or 1, so only its sign is checked.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
}

// The ranking reads each time into a number; where numbers differ they must order as the
// comparison does, and equal exact numbers must mean equal times.
TEST(RunTimeSortKey, OrdersAsCompareRunTimes) {
  // The pool holds blanks of several lengths, "-", times up to 99 hours, and 19- and 20-digit
  // texts that a key cannot hold exactly.
  const std::vector<std::string> pool = {"",
                                         " ",
                                         "  ",
                                         "        ",
                                         "-",
                                         "0,05",
                                         "9,87",
                                         "12,34",
                                         "12,35",
                                         "1.23,45",
                                         "59.59,99",
                                         "1:00.00,00",
                                         "1:02.03,04",
                                         "1:02.03,05",
                                         "99:59.59,99",
                                         "1234567890123456789",
                                         "12345678901234567890"};
  for (const std::string& a : pool) {
    for (const std::string& b : pool) {
      const SortKey ka = ProtocolTable::RunTimeSortKey(a), kb = ProtocolTable::RunTimeSortKey(b);
      const int r = ProtocolTable::CompareRunTimes(a, b);
      const int sign = (r > 0) - (r < 0);
      // Keys that differ must order exactly as the text comparison does. Equal keys prove equal
      // times only when both are exact; otherwise the texts decide.
      if (ka.value != kb.value) {
        EXPECT_EQ(ka.value < kb.value ? -1 : 1, sign) << '"' << a << "\" vs \"" << b << '"';
      } else if (ka.exact && kb.exact) {
        EXPECT_EQ(sign, 0) << '"' << a << "\" vs \"" << b << '"';
      }
    }
  }
}

// Times of an hour and more are longer than the ranking's numbers hold: their texts decide.
TEST_F(ProtocolTableTest, PlacesOfTimesOfAnHourAndMoreWhateverTheViewSortsBy) {
  // Times of an hour and more decide by their texts. "59.59,99" is first, the two "1:02.03,04"
  // share place 2, "1:02.03,05" is 4th and "10:00.00,00" is 5th. The voided row keeps "-".
  protocol.ReplaceDataRows({{"1", "A", "", "1990", "", "", "", "1:02.03,05", ""},
                            {"2", "B", "", "1991", "", "", "", "1:02.03,04", ""},
                            {"3", "C", "", "1992", "", "", "", "59.59,99", ""},
                            {"4", "D", "", "1993", "", "", "", "1:02.03,04", ""},
                            {"5", "E", "", "1994", "", "", "", "10:00.00,00", ""},
                            {"6", "F", "", "1995", "", "", "", "-", "-"}});
  const std::map<std::string, std::string> places = {{"1", "4"}, {"2", "2"}, {"3", "1"},
                                                     {"4", "2"}, {"5", "5"}, {"6", "-"}};
  // Whether the view sorts by time or by name, ascending or descending, the places do not change.
  for (int col : {P::kTime, P::kFamilyName}) {
    for (SortOrder order : {SortOrder::kAscending, SortOrder::kDescending}) {
      protocol.Grid().SortOptions().sort_col = col;
      protocol.Grid().SortOptions().direction = order;
      protocol.RankProtocol();
      for (const auto& [number, place] : places) {
        EXPECT_EQ(protocol.Grid().Cell(P::kRank, protocol.FindRunRow(number)), place)
            << "Nr. " << number << ", sorted by column " << col;
      }
    }
  }
  protocol.Grid().SortOptions().sort_col = P::kTime;
  protocol.Grid().SortOptions().direction = SortOrder::kAscending;
  protocol.RankProtocol();
  // Sorted by ascending time, the tied racers 2 and 4 come in order of birth year, 1991 before
  // 1993.
  EXPECT_EQ(Column(P::kStartNumber), (Strings{"3", "2", "4", "1", "5", "6"}));
}

TEST_F(ProtocolTableTest, TiesShareTheRankOfTheFirstOfTheirGroup) {
  Finish("1", "A", 12340);
  Finish("2", "B", 12350);
  Finish("3", "C", 12340);
  protocol.RankProtocol();
  EXPECT_EQ(Column(P::kTime), (Strings{"12,34", "12,34", "12,35"}));
  // Ties take the place of the first in their group, and the next time skips ahead: 1, 1, 3.
  EXPECT_EQ(Column(P::kRank), (Strings{"1", "1", "3"}));
}

TEST_F(ProtocolTableTest, EqualTimesAreOrderedByYearOfBirth) {
  Finish("1", "A", 12340, "1990");
  Finish("2", "B", 12340, "1985");
  protocol.RankProtocol();
  // At an equal time, the earlier year of birth comes first and both share place 1.
  EXPECT_EQ(Column(P::kStartNumber), (Strings{"2", "1"}));
  EXPECT_EQ(Column(P::kRank), (Strings{"1", "1"}));
}

TEST_F(ProtocolTableTest, VoidedAndRunningRowsSortLastAndKeepTheirRankCells) {
  Finish("1", "A", 20000);
  Finish("2", "B", 10000);
  protocol.AddRunRow("3", "C", "", "", "");  // still running
  Finish("4", "D", 15000);
  protocol.RankProtocol();
  protocol.SelectProtocolRow(protocol.FindRunRow("2"));
  // VoidRunRow re-sorts and re-ranks on its own. Racer 2 loses place 1 and drops to the end with
  // "-", after running racer 3, whose rank cell stays empty.
  protocol.VoidRunRow();
  EXPECT_EQ(Column(P::kStartNumber), (Strings{"4", "1", "3", "2"}));
  EXPECT_EQ(Column(P::kRank), (Strings{"1", "2", "", "-"}));
}

// However the operator sorts the view, a place is the place by time.
TEST_F(ProtocolTableTest, PlacesFollowTheTimesWhateverColumnAndDirectionTheViewSortsBy) {
  Finish("1", "Zeller", 10000, "1990");
  Finish("2", "Auer", 20000, "1985");
  Finish("3", "Maier", 15000, "2001");
  Finish("4", "Berger", 15000, "1970");
  protocol.AddRunRow("5", "Huber", "", "", "");  // still running
  protocol.RankProtocol();
  const std::map<std::string, std::string> places = {
      {"1", "1"}, {"2", "4"}, {"3", "2"}, {"4", "2"}, {"5", ""}};
  for (int col = 0; col < P::kColCount; ++col) {
    for (SortOrder order : {SortOrder::kAscending, SortOrder::kDescending}) {
      protocol.Grid().SortOptions().sort_col = col;
      protocol.Grid().SortOptions().direction = order;
      protocol.RankProtocol();
      for (const auto& [number, place] : places) {
        EXPECT_EQ(protocol.Grid().Cell(P::kRank, protocol.FindRunRow(number)), place)
            << "Nr. " << number << ", sorted by column " << col << " "
            << (order == SortOrder::kAscending ? "ascending" : "descending");
      }
    }
  }
}

TEST_F(ProtocolTableTest, AViewSortedByNameShowsTheNamesInOrderAndTheirPlacesByTime) {
  Finish("1", "Zeller", 10000);
  Finish("2", "Auer", 20000);
  Finish("3", "Maier", 15000);
  protocol.Grid().SortByColumn(P::kFamilyName);
  protocol.RankProtocol();
  EXPECT_EQ(Column(P::kFamilyName), (Strings{"Auer", "Maier", "Zeller"}));
  // The names show in alphabetical order, while the places stay those of the times: Auer is
  // slowest, so 3rd.
  EXPECT_EQ(Column(P::kRank), (Strings{"3", "2", "1"}));
}

// A re-run takes the racer's time away at its start: everyone behind moves up at once, not at the
// next stop.
TEST_F(ProtocolTableTest, AReRunMovesTheRacersBehindUpAtItsStart) {
  Finish("1", "A", 10000);
  Finish("2", "B", 20000);
  Finish("3", "C", 15000);
  protocol.RankProtocol();
  // Starting racer 1 again with no RankProtocol call empties their place and moves racers 3 and 2
  // up at once.
  protocol.AddRunRow("1", "A", "", "", "");
  EXPECT_EQ(protocol.Grid().Cell(P::kRank, protocol.FindRunRow("1")), "");
  EXPECT_EQ(protocol.Grid().Cell(P::kRank, protocol.FindRunRow("3")), "1");
  EXPECT_EQ(protocol.Grid().Cell(P::kRank, protocol.FindRunRow("2")), "2");
}

TEST_F(ProtocolTableTest, ARowWhoseTimeIsGoneLosesItsPlace) {
  protocol.ReplaceDataRows(Rows{
      {"1", "A", " ", " ", " ", " ", " ", "", "4"},
      {"2", "B", " ", " ", " ", " ", "60,0", "1.00,00", "7"},
  });
  // A loaded row with no time loses its old rank "4", and the stale "7" of the timed row becomes
  // 1.
  EXPECT_EQ(protocol.Grid().Cell(P::kRank, protocol.FindRunRow("1")), "");
  EXPECT_EQ(protocol.Grid().Cell(P::kRank, protocol.FindRunRow("2")), "1");
}

TEST_F(ProtocolTableTest, StartingAKnownNumberEmptiesAndReusesItsRow) {
  Finish("5", "A", 10000);
  Finish("7", "B", 12000);
  Finish("9", "C", 14000);
  protocol.RankProtocol();
  protocol.AddRunRow("7", "Neu", "Vor", "2001", "X");
  // The row count stays at the head row plus three. Racer 7's row is emptied of its result, filled
  // with the new racer's fields and selected.
  EXPECT_EQ(protocol.Grid().RowCount(), 4);
  const int row = protocol.FindRunRow("7");
  EXPECT_EQ(protocol.Grid().RowTexts(row),
            (Strings{"7", "Neu", "Vor", "2001", "X", "", "", "", ""}));
  EXPECT_EQ(protocol.Grid().Row(), row);
}

// The operator edits racer 1's name while racer 2 starts (a new row) and stops faster (the rows
// change places): the edit stays on racer 1's row, and what is typed lands there.
TEST_F(ProtocolTableTest, AnEditStaysOnItsRacersRowWhileRowsAreAddedAndRanked) {
  Finish("1", "", 30000);
  protocol.RankProtocol();
  SortGrid& grid = protocol.Grid();
  grid.BeginCellEdit(P::kFamilyName, protocol.FindRunRow("1"));
  protocol.SetEditedCell(P::kFamilyName, grid.EditedCell()->row, "Schn");
  protocol.AddRunRow("2", "", "", "", "");
  protocol.SetRunResult("2", 20000);
  protocol.RankProtocol();
  // Racer 2's faster time moves racer 1 to grid row 2, and the edited cell's coordinates follow it
  // there.
  ASSERT_EQ(protocol.FindRunRow("1"), 2);
  ASSERT_TRUE(grid.EditedCell().has_value());
  EXPECT_EQ(*grid.EditedCell(), (GridCoord{P::kFamilyName, 2}));
  protocol.SetEditedCell(P::kFamilyName, grid.EditedCell()->row, "Schneiderhahn");
  EXPECT_EQ(Column(P::kFamilyName), (Strings{"", "Schneiderhahn"}));
  EXPECT_EQ(Column(P::kStartNumber), (Strings{"2", "1"}));
}

// Clearing the protocol or loading a file throws its rows away: no edit goes on in them.
TEST_F(ProtocolTableTest, ClearingOrReplacingTheRowsEndsAnEdit) {
  // This answers yes to the question ClearProtocol asks. ReplaceDataRows takes a row shorter than
  // the nine columns.
  answer = true;
  const std::function<void()> discards[] = {
      [this] { protocol.ClearProtocol(); },
      [this] {
        protocol.ReplaceDataRows({{"4", "Neu"}});
      },
  };
  for (const auto& discard : discards) {
    Finish("1", "Alt", 30000);
    protocol.Grid().BeginCellEdit(P::kFamilyName, 1);
    discard();
    EXPECT_FALSE(protocol.Grid().EditedCell().has_value());
  }
}

TEST_F(ProtocolTableTest, FindRunRowIsExact) {
  protocol.AddRunRow(" 7", "A", "", "", "");
  protocol.AddRunRow("12", "B", "", "", "");
  // The lookup compares start numbers as exact text: no trimming, so " 7" and "12 " do not match.
  EXPECT_EQ(protocol.FindRunRow("7"), -1);
  EXPECT_EQ(protocol.FindRunRow("12 "), -1);
  EXPECT_EQ(protocol.FindRunRow("12"), 2);
}

TEST_F(ProtocolTableTest, ClearingAsksAndLeavesOneEmptyRowThatTheNextStartFills) {
  Finish("1", "A", 10000);
  Finish("2", "B", 11000);
  // The first question is answered no, so both rows stay. The second is answered yes, and the
  // question text, with its two spaces and UTF-8 ö, is recorded both times.
  protocol.ClearProtocol();
  EXPECT_EQ(protocol.Grid().RowCount(), 3);
  answer = true;
  protocol.ClearProtocol();
  EXPECT_EQ(asked,
            (Strings{"Zeitenprotokoll  l\xC3\xB6schen?", "Zeitenprotokoll  l\xC3\xB6schen?"}));
  EXPECT_EQ(protocol.Grid().RowCount(), 2);
  EXPECT_EQ(protocol.Grid().Cell(P::kTime, 0), "Zeit");
  EXPECT_FALSE(protocol.Actions().can_clear);
  // The next start fills the empty row left by clearing instead of adding one, and makes clearing
  // possible again.
  protocol.AddRunRow("3", "C", "", "", "");
  EXPECT_EQ(protocol.Grid().RowCount(), 2);
  EXPECT_EQ(protocol.Grid().Cell(P::kStartNumber, 1), "3");
  EXPECT_TRUE(protocol.Actions().can_clear);
}

TEST_F(ProtocolTableTest, RemovingTheOnlyRowLeavesAnEmptyRowAndDisablesTheToolbar) {
  Finish("1", "A", 10000);
  EXPECT_TRUE(protocol.Actions().can_save);
  protocol.SelectProtocolRow(1);
  protocol.DeleteProtocolRow();
  EXPECT_EQ(protocol.Grid().RowCount(), 2);
  EXPECT_EQ(protocol.Grid().RowTexts(1), Strings(9, ""));
  // With only the empty row left, all six flags are off and the hint names the missing template.
  const ProtocolActions none{
      false, false, false, false, false, false, "Nein die Datei " + template_path};
  EXPECT_EQ(protocol.Actions(), none);
}

TEST_F(ProtocolTableTest, RemovingARowRanksTheRestAgain) {
  Finish("1", "A", 10000);
  Finish("2", "B", 11000);
  Finish("3", "C", 12000);
  protocol.RankProtocol();
  protocol.SelectProtocolRow(1);
  protocol.DeleteProtocolRow();
  EXPECT_EQ(Column(P::kStartNumber), (Strings{"2", "3"}));
  // Deleting a row re-ranks the rest without a RankProtocol call: 2 and 3 move up to places 1 and
  // 2.
  EXPECT_EQ(Column(P::kRank), (Strings{"1", "2"}));
}

TEST_F(ProtocolTableTest, TheWordButtonNeedsTheTemplate) {
  Finish("1", "A", 10000);
  EXPECT_FALSE(protocol.Actions().can_export_document);
  EXPECT_EQ(protocol.Actions().document_export_hint, "Nein die Datei /prog/Protokollvorlage.doc");
  template_exists = true;
  // The template's presence is only seen when the actions are recomputed.
  protocol.UpdateProtocolActions();
  EXPECT_TRUE(protocol.Actions().can_export_document);
  EXPECT_EQ(protocol.Actions().document_export_hint, "Datei in MS Word");
}

TEST_F(ProtocolTableTest, OnlyNameToReserveCellsAreEditable) {
  Finish("1", "A", 10000);
  for (int col = 0; col < P::kColCount; ++col) {
    const bool editable = col >= P::kFamilyName && col <= P::kFree2;
    // Only the name through Free2 columns accept a selection and open the editor. The selected row
    // stays 1 either way.
    EXPECT_EQ(protocol.Grid().TrySelectCell(col, 1), editable) << col;
    EXPECT_EQ(protocol.Grid().EditorMode(), editable) << col;
    EXPECT_EQ(protocol.Grid().Row(), 1);
  }
}

TEST_F(ProtocolTableTest, HeadsAndTextColumnsAreLeftAligned) {
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < P::kColCount; ++col) {
      FormatOptions format;
      format.horizontal_alignment = Alignment::kRight;
      bool a = false, b = false, c = false;
      protocol.FormatCell(protocol.Grid(), col, row, {}, format, a, b, c);
      // The head row and columns 1 to 5 are made left-aligned. All other cells end right-aligned,
      // as preset.
      const bool left = row == 0 || (col >= 1 && col <= 5);
      EXPECT_EQ(format.horizontal_alignment, left ? Alignment::kLeft : Alignment::kRight)
          << col << "," << row;
    }
  }
}

TEST_F(ProtocolTableTest, ALoadedProtocolIsRankedAndBlankTimesStayUnranked) {
  // Loading ranks at once. The blank time sorts last and keeps its blank rank cell, and the stale
  // "9" is replaced by place 1.
  protocol.ReplaceDataRows(Rows{
      {"1", "A", " ", " ", " ", " ", "60,0", "1.00,00", " "},
      {"2", "B", " ", " ", " ", " ", " ", " ", " "},
      {"3", "C", " ", " ", " ", " ", "72,0", "50,00", "9"},
  });
  EXPECT_EQ(Column(P::kStartNumber), (Strings{"3", "1", "2"}));
  EXPECT_EQ(Column(P::kRank), (Strings{"1", "2", " "}));
  EXPECT_TRUE(protocol.Actions().can_clear);
}

}  // namespace
}  // namespace bz
