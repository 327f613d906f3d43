#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "protocol/protocol_file.h"
#include "protocol/protocol_table.h"
#include "temp_folder.h"

namespace bz {
namespace {

ProtocolServices Kilometre() {
  ProtocolServices services;
  services.course_length_m = [] { return 1000; };
  return services;
}

std::map<std::string, std::vector<std::string>> RowsByStartNumber(const ProtocolTable& table) {
  std::map<std::string, std::vector<std::string>> rows;
  for (int r = 1; r < table.Grid().RowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < ProtocolTable::kColCount; ++c) row.push_back(table.Grid().Cell(c, r));
    rows[row[0]] = row;
  }
  return rows;
}

// Texts an operator may paste into a racer field or a grid cell. Each is put into every text
// cell of a race of three finished runs and one running racer; saving and loading the protocol
// must give back every row with its time, speed and rank, and the texts with TAB, CR and LF as
// blanks.
TEST(ProtocolRoundTrip, HostileCellTextsKeepEveryTimeAndRank) {
  struct Case {
    const char* what;
    std::string text;
    std::string stored;  // as the protocol holds it
  };
  const Case cases[] = {
      {"a TAB", "Anna\tMaria", "Anna Maria"},
      {"a CR LF", "Anna\r\nMaria", "Anna  Maria"},
      {"a lone LF", "Anna\nMaria", "Anna Maria"},
      {"a lone CR", "Anna\rMaria", "Anna Maria"},
      {"only a TAB", "\t", " "},
      {"the start-number head", "Nr. 7 SC", "Nr. 7 SC"},
      {"the last three heads", "Km/h\tZeit\tPlatz", "Km/h Zeit Platz"},
      {"semicolons", "Verein;Ort;;", "Verein;Ort;;"},
      {"quotes", "\"Hansi\" 'Maier'", "\"Hansi\" 'Maier'"},
      {"300 characters", std::string(300, 'x') + "\t" + std::string(300, 'y'),
       std::string(300, 'x') + " " + std::string(300, 'y')},
      {"umlauts and a TAB", "J\xC3\xBCrgen\tWei\xC3\x9F", "J\xC3\xBCrgen Wei\xC3\x9F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProtocolTable table(Locale::German(), Kilometre());
    table.WriteHeads();
    const int32_t times[] = {61234, 59870, 61234};
    for (int i = 0; i < 3; ++i) {
      const std::string nr = std::to_string(i + 1);
      table.AddRunRow(nr, c.text, c.text, c.text, c.text);
      table.SetRunResult(nr, times[i]);
      table.RankProtocol();
    }
    table.AddRunRow("4", c.text, c.text, c.text, c.text);  // still running
    table.SetEditedCell(ProtocolTable::kFree2, table.FindRunRow("2"), c.text);

    const auto before = RowsByStartNumber(table);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before.at("1")[ProtocolTable::kFamilyName], c.stored);
    EXPECT_EQ(before.at("2")[ProtocolTable::kFree2], c.stored);
    EXPECT_EQ(before.at("2")[ProtocolTable::kTime], "59,87");
    EXPECT_EQ(before.at("2")[ProtocolTable::kRank], "1");
    EXPECT_EQ(before.at("1")[ProtocolTable::kRank], "2");
    EXPECT_EQ(before.at("3")[ProtocolTable::kRank], "2");

    test::TempFolder folder;
    const std::string path = folder.File("protokoll.txt");
    ASSERT_TRUE(WriteProtocolFile(path, table.AllRows()));
    const auto read = ReadProtocolFile(path, ProtocolTable::kColCount);
    ASSERT_TRUE(read.ok()) << read.error().Describe();
    ProtocolTable loaded(Locale::German(), Kilometre());
    loaded.WriteHeads();
    loaded.ReplaceDataRows(*read);

    // Every cell comes back; cells saved empty come back as one blank.
    auto expected = before;
    for (auto& [nr, row] : expected) {
      for (auto& cell : row) {
        if (cell.empty()) cell = " ";
      }
    }
    EXPECT_EQ(RowsByStartNumber(loaded), expected);
    EXPECT_EQ(loaded.Grid().Cell(ProtocolTable::kTime, 0), "Zeit");
  }
}

// Cells that reach the grid by other ways than its operations are still written so that the
// file reads back.
TEST(FormatProtocolFile, WritesTabAndLineEndsInsideACellAsBlanks) {
  const ProtocolRows rows = {{"5", "a\tb", "c\r\nd", "", "", "", "88,5", "40,23", "1"}};
  EXPECT_EQ(FormatProtocolFile(rows), "5\ta b\tc  d\t \t \t \t88,5\t40,23\t1\t\r\n");
}

// A loaded file's cells go through the same rule.
TEST(ProtocolRoundTrip, ReplacedRowsHaveNoTabsOrLineEnds) {
  ProtocolTable table(Locale::German(), Kilometre());
  table.WriteHeads();
  table.ReplaceDataRows({{"5", "a\tb", "c\nd", "", "", "", "88,5", "40,23", ""}});
  EXPECT_EQ(table.Grid().Cell(ProtocolTable::kFamilyName, 1), "a b");
  EXPECT_EQ(table.Grid().Cell(ProtocolTable::kFirstName, 1), "c d");
  EXPECT_EQ(table.Grid().Cell(ProtocolTable::kRank, 1), "1");
}

}  // namespace
}  // namespace bz
