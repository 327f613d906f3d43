/*
 * Checks the protocol text file from both directions. FormatProtocolFile writes each row with a
 * TAB after every cell, CR LF line ends and a blank for each empty cell, and skips rows without a
 * start number. ParseProtocolFile detects the encoding, drops a head line wherever it stands,
 * splits by TAB or semicolon, and pads or cuts each row to the column count it is given.
 * ReadProtocolFile and WriteProtocolFile put file access around these and report files they cannot
 * read or create. Text is written as Windows-1252 unless a character needs UTF-8.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "encoded_text.h"
#include "fixture_files.h"
#include "protocol/file_io.h"
#include "protocol/protocol_file.h"
#include "protocol/text_encoding.h"
#include "temp_folder.h"

namespace bz {
namespace {

using Row = std::vector<std::string>;

// These are the nine heads as the written file carries them; a line of them is recognised as the
// head line and dropped on reading.
const Row kHeads = {"Nr.",   "Name", "Vorname", "Jahrgang", "Res 1",
                    "Res 2", "Km/h", "Zeit",    "Platz"};

TEST(FormatProtocolFile, WritesEveryCellWithATabAndSkipsRowsWithoutStartNumber) {
  // The row without a start number disappears from the output. The "7" row shows that empty cells
  // are written as one blank each.
  const ProtocolRows rows = {
      kHeads,
      {"12", "Meier", "Jonas", "1987", "", "", "89,5", "40,23", "1"},
      {"", "left", "over", "", "", "", "", "", ""},
      {"7", "Huber", "", "", "", "", "", "", ""},
  };
  EXPECT_EQ(FormatProtocolFile(rows),
            "Nr.\tName\tVorname\tJahrgang\tRes 1\tRes 2\tKm/h\tZeit\tPlatz\t\r\n"
            "12\tMeier\tJonas\t1987\t \t \t89,5\t40,23\t1\t\r\n"
            "7\tHuber\t \t \t \t \t \t \t \t\r\n");
}

// The blank row is dropped on writing and the head line is dropped on reading. Empty cells return
// as " ", and a semicolon inside a TAB-separated cell survives.
TEST(ProtocolFile, SavedAndLoadedAgainGivesEveryEmptyCellBackAsABlank) {
  test::TempFolder folder;
  const std::string path = folder.File("protokoll.txt");
  const ProtocolRows rows = {
      kHeads,
      {"21", "Weiß", "Sarah", "2007", "", "Verein; Ort", "91,5", "39,34", "1"},
      {"9", "Lang", "Jürgen", "", "", "", "", "", ""},
      {"", "", "", "", "", "", "", "", ""},
      {"40", "Bauer", "Julia", "1976", "", "", "-", "-", "-"},
  };
  ASSERT_TRUE(WriteProtocolFile(path, rows));

  // The 9 is the column count every loaded row is padded or cut to.
  const auto loaded = ReadProtocolFile(path, 9);
  ASSERT_TRUE(loaded.ok()) << loaded.error().Describe();
  const ProtocolRows expected = {
      {"21", "Weiß", "Sarah", "2007", " ", "Verein; Ort", "91,5", "39,34", "1"},
      {"9", "Lang", "Jürgen", " ", " ", " ", " ", " ", " "},
      {"40", "Bauer", "Julia", "1976", " ", " ", "-", "-", "-"},
  };
  EXPECT_EQ(*loaded, expected);
}

TEST(ParseProtocolFile, SplitsLinesByTheFileRules) {
  struct Case {
    const char* what;
    std::string bytes;
    ProtocolRows rows;
  };
  // These cases pin the splitting rules. Any TAB in a line makes TAB the separator, and runs of
  // separators count as one. A separator at the start of a line gives a blank first cell. The
  // first line is the head line unless its first field is a number. A later line is the head line
  // only when it has no start number and carries "Km/h", "Zeit" and "Platz" where the head has
  // them.
  const Case cases[] = {
      {"a semicolon line loses its empty field",
       "7;Meier;;1990\r\n",
       {{"7", "Meier", "1990", "", "", "", "", "", ""}}},
      {"TABs win over semicolons",
       "7\tMeier;Hans\t;x;\r\n",
       {{"7", "Meier;Hans", ";x;", "", "", "", "", "", ""}}},
      {"a line with \"Nr.\" in it is data",
       "5\tNr. Eins\tA\r\n6\tZwei\t \t \tNr. 7 SC\r\n",
       {{"5", "Nr. Eins", "A", "", "", "", "", "", ""},
        {"6", "Zwei", " ", " ", "Nr. 7 SC", "", "", "", ""}}},
      {"a head renamed by a starter list is the head line",
       "Startnummer\tName\tVorname\tJahrgang\tVerein\tRes 2\tKm/h\tZeit\tPlatz\t\r\n"
       "7\tHuber\r\n",
       {{"7", "Huber", "", "", "", "", "", "", ""}}},
      {"the head line is found anywhere in the file",
       "7\tHuber\r\nNr.\tName\tVorname\tJahrgang\tRes 1\tRes 2\tKm/h\tZeit\tPlatz\t\r\n",
       {{"7", "Huber", "", "", "", "", "", "", ""}}},
      {"a semicolon head line is the head line too",
       "Nr.;Name;Vorname;Jahrgang;Res 1;Res 2;Km/h;Zeit;Platz;\r\n",
       {}},
      {"a short TAB head line is the head line",
       "Nr.\tName\tVorname\tJahrgang\r\n7\tHuber\r\n",
       {{"7", "Huber", "", "", "", "", "", "", ""}}},
      {"a short semicolon head line is the head line",
       "Nr.;Name;Vorname;Jahrgang\r\n7;Huber\r\n",
       {{"7", "Huber", "", "", "", "", "", "", ""}}},
      {"a first line whose first field is not a number is the head line",
       "Startnummer;Familienname\r\n7;Huber\r\n",
       {{"7", "Huber", "", "", "", "", "", "", ""}}},
      {"a first line that starts with a start number is data, \"Nr.\" or not",
       "12;Nr.;Name;Vorname\r\n13\tHuber\r\n",
       {{"12", "Nr.", "Name", "Vorname", "", "", "", "", ""},
        {"13", "Huber", "", "", "", "", "", "", ""}}},
      {"a start number with blanks around it is a start number",
       " 12 \tHuber\r\n",
       {{" 12 ", "Huber", "", "", "", "", "", "", ""}}},
      {"a later line without a start number and without the last three heads is data",
       "7\tHuber\r\nNr.\tName\tVorname\tJahrgang\r\n",
       {{"7", "Huber", "", "", "", "", "", "", ""},
        {"Nr.", "Name", "Vorname", "Jahrgang", "", "", "", "", ""}}},
      {"the last three heads elsewhere in a line make no head line",
       "8\tKm/h\tZeit\tPlatz\r\n9\tA\tB\tC\tD\tE\tZeit\tKm/h\tPlatz\t\r\n",
       {{"8", "Km/h", "Zeit", "Platz", "", "", "", "", ""},
        {"9", "A", "B", "C", "D", "E", "Zeit", "Km/h", "Platz"}}},
      {"fields beyond the ninth are dropped",
       "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t\r\n",
       {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}}},
      {"fewer fields leave cells empty",
       "3\tEder\r\n",
       {{"3", "Eder", "", "", "", "", "", "", ""}}},
      {"runs of TABs count as one",
       "3\t\t\tEder\t\t\r\n",
       {{"3", "Eder", "", "", "", "", "", "", ""}}},
      {"a leading separator gives a blank first cell",
       "1\tx\r\n\t\tEder\tSimon\r\n;Eder\r\n",
       {{"1", "x", "", "", "", "", "", "", ""},
        {" ", "Eder", "Simon", "", "", "", "", "", ""},
        {" ", "Eder", "", "", "", "", "", "", ""}}},
      {"a blank cell stays a blank",
       "1\tx\r\n \t \tx\t\r\n",
       {{"1", "x", "", "", "", "", "", "", ""}, {" ", " ", "x", "", "", "", "", "", ""}}},
      {"LF and CR alone end lines too, the last may lack one",
       "1\ta\n2\tb\r3\tc",
       {{"1", "a", "", "", "", "", "", "", ""},
        {"2", "b", "", "", "", "", "", "", ""},
        {"3", "c", "", "", "", "", "", "", ""}}},
      {"an empty line gives an empty row",
       "1\ta\r\n\r\n2\tb\r\n",
       {{"1", "a", "", "", "", "", "", "", ""},
        {"", "", "", "", "", "", "", "", ""},
        {"2", "b", "", "", "", "", "", "", ""}}},
      {"a head-only file has no data rows",
       "Nr.\tName\tVorname\tJahrgang\tRes 1\tRes 2\tKm/h\tZeit\tPlatz\t\r\n",
       {}},
      {"an empty file has no data rows", "", {}},
      {"Windows-1252 text is read as such",
       "9\tLang\tJ\xFCrgen\t\r\n",
       {{"9", "Lang", "Jürgen", "", "", "", "", "", ""}}},
  };
  for (const auto& c : cases) {
    // ParseProtocolFile's result compares directly with a row list, and reading c.what tells which
    // case failed.
    EXPECT_EQ(ParseProtocolFile(c.bytes, 9), c.rows) << c.what;
  }
}

// "Zoë" fits Windows-1252, so ü is written as the single byte 0xFC and the output is not valid
// UTF-8. "Ł" does not fit, so the whole file goes out as UTF-8, and the parser reads both back.
TEST(ProtocolFile, WritesUtf8OnlyWhenWindows1252CannotHoldTheText) {
  const ProtocolRows latin = {kHeads, {"1", "Müller", "Zoë", "", "", "", "", "", ""}};
  const ProtocolRows wider = {kHeads, {"1", "Müller", "Łucja", "", "", "", "", "", ""}};

  const std::string latin_bytes = FormatProtocolFile(latin);
  EXPECT_NE(latin_bytes.find("M\xFCller\tZo\xEB\t"), std::string::npos);
  EXPECT_FALSE(IsValidUtf8(latin_bytes));

  const std::string wider_bytes = FormatProtocolFile(wider);
  EXPECT_NE(wider_bytes.find("Müller\tŁucja\t"), std::string::npos);

  EXPECT_EQ(ParseProtocolFile(latin_bytes, 9).value()[0][2], "Zoë");
  EXPECT_EQ(ParseProtocolFile(wider_bytes, 9).value()[0][2], "Łucja");
}

// The fixture has 40 rows of nine cells. Formatting the parsed rows under kHeads must reproduce
// its bytes exactly, which pins blanks, TABs and line ends.
TEST(ProtocolFile, TheFixtureLoadsAndIsWrittenBackByteForByte) {
  const std::string bytes = test::FixtureBytes("protokoll-40.txt");
  const ProtocolRows data = ParseProtocolFile(bytes, 9).value();
  ASSERT_EQ(data.size(), 40u);
  for (const auto& row : data) ASSERT_EQ(row.size(), 9u);
  EXPECT_EQ(data[0], (Row{"21", "Weiß", "Sarah", "2007", " ", " ", "91,5", "39,34", "1"}));
  EXPECT_EQ(data[39][6], "-");

  ProtocolRows table = {kHeads};
  table.insert(table.end(), data.begin(), data.end());
  EXPECT_EQ(FormatProtocolFile(table), bytes);
}

TEST(ReadProtocolFile, ReadsTheTextOfEveryEncodingAndRefusesBinaryFiles) {
  // Cells such as "58,8" and "1.23,45" keep their commas here; only the printout's WebPageCellText
  // changes them.
  const ProtocolRows rows = {{"7", "Müller", "Łukasz", "1990", " ", " ", "58,8", "1.23,45", "1"}};
  const std::u16string text =
      u"Nr.\tName\tVorname\tJahrgang\tRes 1\tRes 2\tKm/h\tZeit\tPlatz\t\r\n"
      u"7\tM\u00FCller\t\u0141ukasz\t1990\t \t \t58,8\t1.23,45\t1\t\r\n";
  const std::string utf8 =
      "Nr.\tName\tVorname\tJahrgang\tRes 1\tRes 2\tKm/h\tZeit\tPlatz\t\r\n"
      "7\tM\xC3\xBCller\t\xC5\x81ukasz\t1990\t \t \t58,8\t1.23,45\t1\t\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    // An empty optional means the bytes are not text and must be refused.
    std::optional<ProtocolRows> rows;  // nothing: refused
  };
  const Case cases[] = {
      {"UTF-16 LE with its mark", test::Utf16Bytes(text, false), rows},
      {"UTF-16 BE with its mark", test::Utf16Bytes(text, true), rows},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, rows},
      {"UTF-8", utf8, rows},
      {"Windows-1252", "7\tM\xFCller\tJ\xFCrgen\t1990\r\n",
       ProtocolRows{{"7", "Müller", "Jürgen", "1990", "", "", "", "", ""}}},
      {"a program", test::BinaryBytes(), std::nullopt},
  };
  test::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseProtocolFile(c.bytes, 9), c.rows);
    // Each case writes to the same path, so every case overwrites the last one's file.
    const std::string path = folder.File("protokoll.txt");
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    const auto read = ReadProtocolFile(path, 9);
    if (c.rows) {
      ASSERT_TRUE(read.ok()) << read.error().Describe();
      EXPECT_EQ(*read, *c.rows);
    } else {
      // A refused file is reported with its path and kNotTextReason, not with an empty row list.
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().path, path);
      EXPECT_EQ(read.error().reason, kNotTextReason);
    }
  }
}

// A missing file and a folder both fail. An empty file is read without error and gives no rows, so
// "empty" and "unreadable" stay apart.
TEST(ReadProtocolFile, GivesNothingForAFileThatCannotBeRead) {
  test::TempFolder folder;
  EXPECT_FALSE(ReadProtocolFile(folder.File("missing.txt"), 9).ok());
  EXPECT_FALSE(ReadProtocolFile(folder.path().string(), 9).ok());

  const std::string empty = folder.File("empty.txt");
  ASSERT_TRUE(WriteFileBytes(empty, ""));
  const auto rows = ReadProtocolFile(empty, 9);
  ASSERT_TRUE(rows.ok()) << rows.error().Describe();
  EXPECT_TRUE(rows->empty());
}

// Writing fails, and reports it, both under a folder that does not exist and onto a path that is
// itself a folder.
TEST(WriteProtocolFile, ReportsAFileThatCannotBeCreated) {
  test::TempFolder folder;
  EXPECT_FALSE(WriteProtocolFile(folder.File("no/such/folder.txt"), {kHeads}));
  EXPECT_FALSE(WriteProtocolFile(folder.path().string(), {kHeads}));
}

}  // namespace
}  // namespace bz
