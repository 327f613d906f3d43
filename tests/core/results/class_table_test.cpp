/*
 * Tests the class table of the results. CheckClassRules turns the texts typed for each class into
 * ClassRule values, or refuses a bad line with its number and a German message. CheckClassTable
 * checks ready rules against what the file can hold. FormatClassTableFile, ParseClassTableFile,
 * WriteClassTableFile and ReadClassTableFile move a table through a tab-separated file and back. A
 * refused parse carries no table, and a refused write leaves the file on disk unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "protocol/file_io.h"
#include "results/class_table.h"
#include "results/class_table_file.h"
#include "temp_folder.h"

namespace bz {
namespace {

// Blanks around every field are trimmed, and an empty year leaves that bound open. The same year
// on both sides, as 2010 to 2010, covers just that one year.
TEST(CheckClassRules, TakesSoundClassesWithBlanksTrimmedAndOpenYears) {
  const ClassTableCheck check = CheckClassRules({
      {"U10 weiblich", "2016", "2017", "Res 2", "w"},
      {" Herren ", "", "2005", "", ""},
      {"Kinder", " 2014 ", "", " Geschlecht ", " m "},
      {"Alle", "", "", "", ""},
      {"Jahrgang 2010", "2010", "2010", "", ""},
  });
  ASSERT_TRUE(check.ok()) << check.message;
  const ClassTable expected = {
      {"U10 weiblich", 2016, 2017, "Res 2", "w"},
      {"Herren", std::nullopt, 2005, "", ""},
      {"Kinder", 2014, std::nullopt, "Geschlecht", "m"},
      {"Alle", std::nullopt, std::nullopt, "", ""},
      {"Jahrgang 2010", 2010, 2010, "", ""},
  };
  EXPECT_EQ(*check.table, expected);
  EXPECT_TRUE(check.message.empty());
}

TEST(CheckClassRules, RefusesABadClassWithItsLineAndWhy) {
  struct Case {
    ClassRuleTexts bad;
    std::string message;
  };
  const Case cases[] = {
      {{"Herren", "19x5", "", "", ""}, "Zeile 2: Jahrgang \"19x5\" ist keine Jahreszahl"},
      {{"Herren", "", "205", "", ""}, "Zeile 2: Jahrgang \"205\" ist keine Jahreszahl"},
      {{"Herren", "", "20101", "", ""}, "Zeile 2: Jahrgang \"20101\" ist keine Jahreszahl"},
      {{"Herren", "-1990", "", "", ""}, "Zeile 2: Jahrgang \"-1990\" ist keine Jahreszahl"},
      {{"Herren", "2015", "2010", "", ""}, "Zeile 2: Jahrgang von 2015 liegt nach bis 2010"},
      {{"", "2015", "2016", "", ""}, "Zeile 2: Die Klasse hat keinen Namen"},
      {{"   ", "", "", "", ""}, "Zeile 2: Die Klasse hat keinen Namen"},
      {{"Damen", "", "", "", ""}, "Zeile 2: Die Klasse \"Damen\" steht zweimal in der Tabelle"},
      {{" Damen", "", "", "", ""}, "Zeile 2: Die Klasse \"Damen\" steht zweimal in der Tabelle"},
      {{"ohne Klasse", "", "", "", ""},
       "Zeile 2: \"ohne Klasse\" steht f\xC3\xBCr die L\xC3\xA4ufer ohne Klasse"},
      {{"Herren", "", "", "Res 2", ""}, "Zeile 2: Zur Spalte \"Res 2\" fehlt der Wert"},
      {{"Herren", "", "", "", "m"}, "Zeile 2: Zum Wert \"m\" fehlt die Spalte"},
      {{"Her\tren", "", "", "", ""},
       "Zeile 2: Tabulator oder Zeilenumbruch in \"Her\tren\" ist nicht erlaubt"},
      {{"Herren", "", "", "Res 2", "m\n"},
       "Zeile 2: Tabulator oder Zeilenumbruch in \"m\n\" ist nicht erlaubt"},
  };
  for (const Case& c : cases) {
    const ClassTableCheck check = CheckClassRules({{"Damen", "", "", "", ""}, c.bad});
    EXPECT_FALSE(check.ok()) << c.message;
    EXPECT_EQ(check.line, 2) << c.message;
    EXPECT_EQ(check.message, c.message);
  }
}

TEST(CheckClassTable, RefusesYearsAndBlanksThatTheFileCouldNotHold) {
  struct Case {
    ClassRule rule;
    std::string message;
  };
  const Case cases[] = {
      {{"Herren", 2015, 2010, "", ""}, "Zeile 1: Jahrgang von 2015 liegt nach bis 2010"},
      {{"Herren", 123, std::nullopt, "", ""}, "Zeile 1: Jahrgang \"123\" ist keine Jahreszahl"},
      {{"Herren ", std::nullopt, std::nullopt, "", ""},
       "Zeile 1: Leerzeichen am Anfang oder Ende eines Textes der Klasse \"Herren \" sind nicht "
       "erlaubt"},
  };
  for (const Case& c : cases) {
    const ClassTableCheck check = CheckClassTable({c.rule});
    EXPECT_FALSE(check.ok()) << c.message;
    EXPECT_EQ(check.message, c.message);
  }
  EXPECT_TRUE(CheckClassTable({{"Herren", 1950, 2005, "Res 2", "m"}}).ok());
}

// A season table with open bounds, column rules and non-ASCII names, shared by the file tests.
const ClassTable kSeason = {
    {"U10 weiblich", 2016, 2017, "Res 2", "w"},
    {"Herren", std::nullopt, 2005, "Geschlecht", "m"},
    {"Schüler", 2008, std::nullopt, "", ""},
    {"Jedermann", std::nullopt, std::nullopt, "", ""},
    {"Gäste", std::nullopt, std::nullopt, "Verein", "SC Öhringen"},
};

// The table without its last class is written as a head line followed by one tab-separated line
// per class. Open bounds and a missing column give empty fields, lines end in CRLF, and the bytes
// are Windows-1252 since every character fits.
TEST(ClassTableFile, IsWrittenWithAHeadLineAndReadBackExactly) {
  const ClassTable table(kSeason.begin(), kSeason.end() - 1);
  const std::string bytes = FormatClassTableFile(table);
  EXPECT_EQ(bytes,
            "Klasse\tJahrgang von\tJahrgang bis\tSpalte\tWert\r\n"
            "U10 weiblich\t2016\t2017\tRes 2\tw\r\n"
            "Herren\t\t2005\tGeschlecht\tm\r\n"
            "Sch\xFCler\t2008\t\t\t\r\n"  // Windows-1252, as the protocol file
            "Jedermann\t\t\t\t\r\n");
  const ClassTableCheck read = ParseClassTableFile(bytes);
  ASSERT_TRUE(read.ok()) << read.message;
  EXPECT_EQ(*read.table, table);
}

// A name outside Windows-1252 must still read back to the same table. A second write of what was
// read must reproduce the file exactly.
TEST(ClassTableFile, RoundTripsThroughTheDiskAlsoWithCharactersBeyondWindows1252) {
  test::TempFolder folder;
  const std::string path = folder.File("klassen.txt");
  ClassTable table = kSeason;
  table.back().name = "G\xC3\xA4ste \xE2\x82\xAC";  // a euro sign, which Windows-1252 has
  table.push_back(
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       1990, 1999, "", ""});  // Polish: UTF-8 only
  ASSERT_TRUE(WriteClassTableFile(path, table).ok());
  const ClassTableCheck read = ReadClassTableFile(path);
  ASSERT_TRUE(read.ok()) << read.message;
  EXPECT_EQ(*read.table, table);
  // Written again, the file is the same byte for byte.
  const auto first = ReadFileBytes(path);
  ASSERT_TRUE(WriteClassTableFile(path, *read.table).ok());
  EXPECT_EQ(ReadFileBytes(path), *first);
}

// Parsing accepts LF, CR and CRLF line ends, skips empty lines and fills missing trailing fields
// with empty ones. A first line like "Klasse\tvon" is taken as the head line, while
// "Herren\t\t2005" is read as a class. A file holding nothing but the head line, or nothing at
// all, gives an empty table.
TEST(ClassTableFile, ReadsFilesAnEditorMadeWithoutHeadOrTrailingTabs) {
  struct Case {
    const char* what;
    std::string bytes;
    ClassTable table;
  };
  const Case cases[] = {
      {"no head line", "Herren\t\t2005\n", {{"Herren", std::nullopt, 2005, "", ""}}},
      {"fewer fields and LF",
       "Klasse\tvon\n\nDamen\t1990\n",
       {{"Damen", 1990, std::nullopt, "", ""}}},
      {"empty lines and a lone CR",
       "Klasse\r\rA\r\r\nB\t\t\t\t\r\n",
       {{"A", std::nullopt, std::nullopt, "", ""}, {"B", std::nullopt, std::nullopt, "", ""}}},
      {"only the head line", "Klasse\tJahrgang von\tJahrgang bis\tSpalte\tWert\r\n", {}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    const ClassTableCheck read = ParseClassTableFile(c.bytes);
    ASSERT_TRUE(read.ok()) << c.what << ": " << read.message;
    EXPECT_EQ(*read.table, c.table) << c.what;
  }
}

// Line numbers count every line of the file, the head line and empty lines included, so the bad
// line of the first case is 4. More than five fields refuse the line, and one bad line refuses the
// whole file.
TEST(ClassTableFile, ABadLineRefusesTheWholeFileWithItsLineNumber) {
  struct Case {
    std::string bytes;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {"Klasse\r\nA\t\t\t\t\r\n\r\nB\t19x5\r\n", 4,
       "Zeile 4: Jahrgang \"19x5\" ist keine Jahreszahl"},
      {"A\t2015\t2010\r\n", 1, "Zeile 1: Jahrgang von 2015 liegt nach bis 2010"},
      {"Klasse\nA\nA\n", 3, "Zeile 3: Die Klasse \"A\" steht zweimal in der Tabelle"},
      {"Klasse\nA\t\t\tRes 2\tw\textra\n", 2,
       "Zeile 2: Mehr als f\xC3\xBCnf Felder (Klasse, Jahrgang von, Jahrgang bis, Spalte, Wert)"},
      {"Klasse\n\t2010\n", 2, "Zeile 2: Die Klasse hat keinen Namen"},
  };
  for (const Case& c : cases) {
    const ClassTableCheck read = ParseClassTableFile(c.bytes);
    EXPECT_FALSE(read.ok()) << c.message;
    EXPECT_FALSE(read.table.has_value());
    EXPECT_EQ(read.line, c.line) << c.message;
    EXPECT_EQ(read.message, c.message);
  }
}

// The table is checked before anything is written. A refused table leaves the earlier file byte
// for byte and creates no new file, and the error text is the check's message.
TEST(ClassTableFile, ABadTableIsNotSavedAndTheOldFileStays) {
  test::TempFolder folder;
  const std::string path = folder.File("klassen.txt");
  ASSERT_TRUE(WriteClassTableFile(path, {{"Herren", 1950, 2005, "", ""}}).ok());
  const auto before = ReadFileBytes(path);

  EXPECT_EQ(WriteClassTableFile(path, {{"Herren", 2015, 2010, "", ""}}).error().Describe(),
            "Zeile 1: Jahrgang von 2015 liegt nach bis 2010");
  EXPECT_EQ(ReadFileBytes(path), *before);

  const std::string fresh = folder.File("neu.txt");
  const IoResult unnamed = WriteClassTableFile(fresh, {{"", std::nullopt, std::nullopt, "", ""}});
  EXPECT_FALSE(unnamed.ok());
  EXPECT_NE(unnamed.error().Describe(), "");
  EXPECT_FALSE(std::filesystem::exists(fresh));
}

// Reading a missing file or a folder fails. For the missing file, the message starts with a German
// prefix and names the path. Writing into a missing folder fails with a different prefix.
TEST(ClassTableFile, AFileThatCannotBeReadOrWrittenSaysWhyAndWhere) {
  test::TempFolder folder;
  const std::string missing = folder.File("fehlt.txt");
  const ClassTableCheck read = ReadClassTableFile(missing);
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(read.message.rfind("Die Klassentabelle kann nicht gelesen werden: ", 0), 0u)
      << read.message;
  EXPECT_NE(read.message.find(missing), std::string::npos) << read.message;

  const ClassTableCheck folder_read = ReadClassTableFile(folder.path().string());
  EXPECT_FALSE(folder_read.ok());

  const std::string in_missing_folder = folder.File("nicht/da.txt");
  const std::string written =
      WriteClassTableFile(in_missing_folder, {{"A", std::nullopt, std::nullopt, "", ""}})
          .error()
          .Describe();
  EXPECT_EQ(written.rfind("Die Klassentabelle kann nicht gespeichert werden: ", 0), 0u) << written;
}

}  // namespace
}  // namespace bz
