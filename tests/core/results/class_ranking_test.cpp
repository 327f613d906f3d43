/*
 * Tests how protocol rows of one or more runs become class standings. CollectRaceResults joins the
 * current protocol, whose heads name the columns, with later runs matched by start number.
 * RankByClass then puts each racer into the first class whose year range and column value match,
 * and appends an "ohne Klasse" standing for the rest. ClassEntryTexts, ClassTableHeads and
 * ClassHeadingText turn standings into table cells, and ReadRunFile reads a later run from disk.
 * The helpers build nine-column protocol rows and look up each racer's class by start number.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <string>

#include "protocol/file_io.h"
#include "protocol/protocol_file.h"
#include "results/class_ranking.h"
#include "results/race_results.h"
#include "temp_folder.h"

namespace bz {
namespace {

using Row = std::vector<std::string>;

// The fifth and sixth columns are free columns. Tests rename them so that a class rule has a
// column head to match.
Row Heads(const std::string& free1 = "Res 1", const std::string& free2 = "Res 2") {
  return {"Nr.", "Name", "Vorname", "Jahrgang", free1, free2, "Km/h", "Zeit", "Platz"};
}

// A protocol row as the protocol holds it; speed and place do not matter to the results.
Row RunRow(const std::string& nr, const std::string& name, const std::string& year,
           const std::string& time, const std::string& free1 = "", const std::string& free2 = "") {
  // "-" marks a voided run, whose speed and place become "-" as well. Any other time gets a fixed
  // speed and an empty place.
  const bool voided = time == "-";
  return {
      nr, name, "Vorname" + nr, year, free1, free2, voided ? "-" : "50,0", time, voided ? "-" : ""};
}

// The class each racer landed in, by start number.
std::map<int, std::string> ClassOfRacers(const RaceResults& race, const ClassResults& ranked) {
  std::map<int, std::string> out;
  for (const ClassStanding& standing : ranked.classes) {
    for (const ClassEntry& entry : standing.entries) {
      // entry.racer indexes race.racers, so the map keys classes by start number whatever the
      // order of the entries.
      out[race.racers[entry.racer].start_number] = standing.name;
    }
  }
  return out;
}

const ClassStanding& Standing(const ClassResults& ranked, const std::string& name) {
  for (const ClassStanding& standing : ranked.classes) {
    if (standing.name == name) return standing;
  }
  // A missing class fails the test but still returns the last standing, so the caller's own
  // expectation then fails instead of reading a dangling reference.
  ADD_FAILURE() << "no class " << name;
  return ranked.classes.back();
}

// The cells of a class's entries, in the class's order.
std::vector<Row> EntryTexts(const RaceResults& race, const ClassStanding& standing) {
  std::vector<Row> rows;
  for (const ClassEntry& entry : standing.entries) rows.push_back(ClassEntryTexts(race, entry));
  return rows;
}

// Rules are tried in table order. A year must lie in the closed range from "from" to "to", and
// either bound may be open. A column rule compares that column's cell with the value after
// trimming blanks and ignoring case. A year that is not four digits matches no bounded rule, and
// racers no rule takes land in "ohne Klasse".
TEST(RankByClass, PutsEveryRacerIntoTheFirstClassWhoseRulesMatch) {
  const ClassTable classes = {
      {"U10 weiblich", 2016, 2017, "Res 2", "w"},
      {"U10", 2016, 2017, "", ""},
      {"Jugend", 2006, std::nullopt, "", ""},
      {"Senioren", std::nullopt, 1970, "", ""},
      {"G\xC3\xA4ste", std::nullopt, std::nullopt, "Verein", "SC Gast"},
  };
  struct Case {
    Row row;
    std::string class_name;
  };
  const Case cases[] = {
      {RunRow("1", "A", "2016", "30,00", "", "w"), "U10 weiblich"},
      {RunRow("2", "B", "2017", "30,00", "", " W "), "U10 weiblich"},  // blanks and case
      {RunRow("3", "C", "2017", "30,00", "", "m"), "U10"},             // first match wins
      {RunRow("4", "D", "2015", "30,00", "", "w"), "Jugend"},          // below the range
      {RunRow("5", "E", "2006", "30,00"), "Jugend"},                   // bounds are inside
      {RunRow("6", "F", "1970", "30,00"), "Senioren"},                 // open start
      {RunRow("7", "G", "2030", "30,00"), "Jugend"},                   // open end
      {RunRow("8", "H", "1971", "30,00", "SC Gast"), "G\xC3\xA4ste"},  // column only
      {RunRow("9", "I", "", "30,00", " sc gast"), "G\xC3\xA4ste"},     // no year, open class
      {RunRow("10", "J", "1971", "30,00", "SC Berg"), "ohne Klasse"},
      {RunRow("11", "K", "85", "30,00"), "ohne Klasse"},  // no four-digit year: no bounded class
      {RunRow("12", "L", " 1965 ", "30,00"), "Senioren"},
  };
  // The fifth column is renamed "Verein" so that the guest rule finds its column. Then
  // unknown_column_heads stays empty.
  ProtocolRows protocol = {Heads("Verein")};
  std::map<int, std::string> expected;
  for (const Case& c : cases) {
    protocol.push_back(c.row);
    expected[std::stoi(c.row[0])] = c.class_name;
  }
  // With no later runs, the race has one run, taken from this protocol.
  const RaceResults race = CollectRaceResults(protocol, {});
  const ClassResults ranked = RankByClass(race, classes);
  EXPECT_EQ(ClassOfRacers(race, ranked), expected);
  // There is one standing per rule plus the trailing "ohne Klasse" standing, which is flagged by
  // without_class.
  ASSERT_EQ(ranked.classes.size(), classes.size() + 1);
  EXPECT_EQ(ranked.classes.back().name, "ohne Klasse");
  EXPECT_TRUE(ranked.classes.back().without_class);
  EXPECT_TRUE(ranked.unknown_column_heads.empty());
}

// A rule's column is found by its head text in the current protocol. The same rows match only when
// their protocol has a column named "Geschlecht". A head that no column carries is reported in
// unknown_column_heads just once, although two rules name it.
TEST(RankByClass, TheColumnIsChosenByItsCurrentHead) {
  const ClassTable classes = {
      {"Damen", std::nullopt, std::nullopt, "Geschlecht", "w"},
      {"Herren", std::nullopt, std::nullopt, "Geschlecht", "m"},
  };
  const Row racers[] = {RunRow("1", "A", "1990", "30,00", "w"),
                        RunRow("2", "B", "1990", "31,00", "m")};

  // A starter list named the first free column "Geschlecht".
  const RaceResults named = CollectRaceResults({Heads("Geschlecht"), racers[0], racers[1]}, {});
  const ClassResults by_head = RankByClass(named, classes);
  EXPECT_EQ(ClassOfRacers(named, by_head),
            (std::map<int, std::string>{{1, "Damen"}, {2, "Herren"}}));
  EXPECT_TRUE(by_head.unknown_column_heads.empty());

  // Without that head no racer can match, and the head is reported once.
  const RaceResults plain = CollectRaceResults({Heads(), racers[0], racers[1]}, {});
  const ClassResults unknown = RankByClass(plain, classes);
  EXPECT_EQ(ClassOfRacers(plain, unknown),
            (std::map<int, std::string>{{1, "ohne Klasse"}, {2, "ohne Klasse"}}));
  EXPECT_EQ(unknown.unknown_column_heads, std::vector<std::string>{"Geschlecht"});
}

// Totals sort ascending, and equal totals share a place while the next place is skipped: two
// racers at 40,00 are both 1st, and the next two are both 3rd. Within a tie, start numbers decide
// the order (3 before 5, 2 before 7). The last column is the difference to the leader's total:
// 1.40,00 minus 40,00 gives "+1.00,00", and the leader's cell stays empty.
TEST(RankByClass, TiesShareThePlaceAndTheTimeBehind) {
  const ProtocolRows protocol = {
      Heads(),
      RunRow("7", "Sieben", "1990", "41,23"),
      RunRow("3", "Drei", "1990", "40,00"),
      RunRow("5", "Fuenf", "1990", "40,00"),
      RunRow("9", "Neun", "1990", "1.40,00"),
      RunRow("2", "Zwei", "1990", "41,23"),
      RunRow("4", "Vier", "1990", "41,24"),
  };
  const RaceResults race = CollectRaceResults(protocol, {});
  const ClassResults ranked = RankByClass(race, {{"Alle", std::nullopt, std::nullopt, "", ""}});
  const std::vector<Row> expected = {
      {"1", "3", "Drei", "Vorname3", "1990", "40,00", "40,00", ""},
      {"1", "5", "Fuenf", "Vorname5", "1990", "40,00", "40,00", ""},
      {"3", "2", "Zwei", "Vorname2", "1990", "41,23", "41,23", "+1,23"},
      {"3", "7", "Sieben", "Vorname7", "1990", "41,23", "41,23", "+1,23"},
      {"5", "4", "Vier", "Vorname4", "1990", "41,24", "41,24", "+1,24"},
      {"6", "9", "Neun", "Vorname9", "1990", "1.40,00", "1.40,00", "+1.00,00"},
  };
  EXPECT_EQ(EntryTexts(race, Standing(ranked, "Alle")), expected);
  // Free columns still called "Res 1" and "Res 2" are left out, so a one-run table has only "1.
  // Lauf" and "Gesamt" between "Jahrgang" and the gap column.
  EXPECT_EQ(ClassTableHeads(race),
            (Row{"Platz", "Nr.", "Name", "Vorname", "Jahrgang", "1. Lauf", "Gesamt",
                 "R\xC3\xBC"
                 "ckstand"}));
  EXPECT_EQ(ClassHeadingText(Standing(ranked, "Alle")), "Alle (6 Teilnehmer)");
}

// A racer needs a time in every run to get a place. The others follow without a place, and the
// total column gives the reason from the first run that lacks a time. "-" gives "Unfall", and an
// empty, blank or unreadable time gives "nicht im Ziel". A racer missing from a run's rows gives
// "nicht am Start".
TEST(RankByClass, RacersWithoutATimeInEveryRunComeLastWithTheirReason) {
  const ProtocolRows run1 = {
      Heads(),
      RunRow("1", "Ziel", "1990", "40,00"),
      RunRow("2", "Sturz", "1990", "-"),
      RunRow("3", "Unterwegs", "1990", ""),
      RunRow("4", "Geladen", "1990", " "),  // an empty cell of a protocol file read back
      RunRow("5", "Fehlt2", "1990", "39,00"),
      RunRow("6", "Sturz2", "1990", "38,00"),
      RunRow("7", "Beides", "1990", "-"),
      RunRow("8", "Unlesbar", "1990", "40 Sek"),
  };
  const ProtocolRows run2 = {
      RunRow("1", "Ziel", "1990", "40,50"),      RunRow("2", "Sturz", "1990", "40,00"),
      RunRow("3", "Unterwegs", "1990", "40,00"), RunRow("4", "Geladen", "1990", "40,00"),
      RunRow("6", "Sturz2", "1990", "-"),        RunRow("8", "Unlesbar", "1990", "40,00"),
  };
  const RaceResults race = CollectRaceResults(run1, {run2});
  // With an empty class table, "ohne Klasse" is the only standing and takes every racer.
  const ClassResults ranked = RankByClass(race, {});
  ASSERT_EQ(ranked.classes.size(), 1u);
  const std::vector<Row> expected = {
      {"1", "1", "Ziel", "Vorname1", "1990", "40,00", "40,50", "1.20,50", ""},
      {"", "2", "Sturz", "Vorname2", "1990", "-", "40,00", "Unfall", ""},
      {"", "3", "Unterwegs", "Vorname3", "1990", "", "40,00", "nicht im Ziel", ""},
      {"", "4", "Geladen", "Vorname4", "1990", "", "40,00", "nicht im Ziel", ""},
      {"", "5", "Fehlt2", "Vorname5", "1990", "39,00", "", "nicht am Start", ""},
      {"", "6", "Sturz2", "Vorname6", "1990", "38,00", "-", "Unfall", ""},
      // The first run without a time gives the reason.
      {"", "7", "Beides", "Vorname7", "1990", "-", "", "Unfall", ""},
      {"", "8", "Unlesbar", "Vorname8", "1990", "", "40,00", "nicht im Ziel", ""},
  };
  // The unreadable "40 Sek" shows as an empty run cell, just like a run that was never timed.
  EXPECT_EQ(EntryTexts(race, ranked.classes[0]), expected);
  EXPECT_EQ(ClassHeadingText(ranked.classes[0]), "ohne Klasse (8 Teilnehmer)");
}

// Runs add up per racer. Maier has 44,90 + 46,00 = 90900 ms, which is 800 ms behind Huber's 90100
// ms. A racer found only in a later run is appended after the current protocol's racers, and his
// first run counts as not started. The empty row left by clearing is skipped without counting as
// ignored.
TEST(RankByClass, TwoRunsAddUpAndARacerMissingFromTheFirstRunIsStillListed) {
  const ProtocolRows run1 = {
      Heads("Verein"),
      RunRow("10", "Huber", "2010", "45,10", "SC Berg"),
      RunRow("11", "Maier", "2011", "44,90", "SV Tal"),
      {"", "", "", "", "", "", "", "", ""},  // the empty row left after clearing
  };
  const ProtocolRows run2 = {
      RunRow("11", "Maier", "2011", "46,00", "SV Tal"),
      RunRow("10", "Huber", "2010", "45,00", "SC Berg"),
      RunRow("12", "Nachzügler", "2010", "43,00", "SC Berg"),
  };
  const RaceResults race = CollectRaceResults(run1, {run2});
  // run_count counts the current protocol plus each later run.
  EXPECT_EQ(race.run_count, 2);
  EXPECT_EQ(race.ignored_rows, 0);
  ASSERT_EQ(race.racers.size(), 3u);
  EXPECT_EQ(race.racers[2].start_number, 12);
  EXPECT_EQ(race.racers[2].runs[0].outcome, RunOutcome::kNotStarted);
  EXPECT_EQ(race.racers[2].runs[1].outcome, RunOutcome::kTimed);
  EXPECT_EQ(race.racers[2].runs[1].time_ms, 43000);

  const ClassResults ranked = RankByClass(race, {{"Schüler", 2010, 2011, "", ""}});
  // The latecomer's name and club come from his run-2 row, because the current protocol has no row
  // for him. "Verein" is a renamed free column, so it appears in the table.
  const std::vector<Row> expected = {
      {"1", "10", "Huber", "Vorname10", "2010", "SC Berg", "45,10", "45,00", "1.30,10", ""},
      {"2", "11", "Maier", "Vorname11", "2011", "SV Tal", "44,90", "46,00", "1.30,90", "+0,80"},
      {"", "12", "Nachzügler", "Vorname12", "2010", "SC Berg", "", "43,00", "nicht am Start", ""},
  };
  EXPECT_EQ(EntryTexts(race, Standing(ranked, "Schüler")), expected);
  EXPECT_EQ(ranked.classes[0].entries[1].total_ms, 90900);
  EXPECT_EQ(ranked.classes[0].entries[1].behind_ms, 800);
  EXPECT_EQ(ClassTableHeads(race), (Row{"Platz", "Nr.", "Name", "Vorname", "Jahrgang", "Verein",
                                        "1. Lauf", "2. Lauf", "Gesamt",
                                        "R\xC3\xBC"
                                        "ckstand"}));
}

// Start numbers are compared as numbers, so " 07" in run 2 is racer 7. A cell that is no number
// counts in ignored_rows, and so does a later row repeating a number within a run, because the
// first row of that number is the one kept.
TEST(RankByClass, RacersAreMatchedByTheNumberNotItsSpellingAndTheFirstRowOfANumberCounts) {
  const ProtocolRows run1 = {Heads(), RunRow("7", "Sieben", "1990", "40,00"),
                             RunRow("Nr. 8", "Kaputt", "1990", "40,00")};
  const ProtocolRows run2 = {RunRow(" 07", "Sieben", "1990", "41,00"),
                             RunRow("7", "Doppelt", "1990", "10,00")};
  const RaceResults race = CollectRaceResults(run1, {run2});
  ASSERT_EQ(race.racers.size(), 1u);
  EXPECT_EQ(race.racers[0].runs[1].time_ms, 41000);
  EXPECT_EQ(race.ignored_rows, 2);  // "Nr. 8" is no start number; the second row of 7
}

// ReadRunFile returns only data rows and leaves the head line out. The columns of a later run are
// named by the current protocol's heads, so the other file's renamed heads do not matter.
TEST(ReadRunFile, ReadsARunFileWhoseHeadsAStarterListRenamed) {
  test::TempFolder folder;
  const std::string path = folder.File("lauf2.txt");
  // Heads renamed in the other file; the current protocol's heads choose the columns.
  ASSERT_TRUE(WriteProtocolFile(path, {{"Startnr.", "Nachname", "Vorname", "Geburtsjahr",
                                        "Geschlecht", "Res 2", "Km/h", "Zeit", "Platz"},
                                       RunRow("1", "Anna", "2012", "50,00", "w"),
                                       RunRow("2", "Ben", "2012", "49,00", "m")}));
  const auto run2 = ReadRunFile(path);
  ASSERT_TRUE(run2.ok()) << run2.error().Describe();
  ASSERT_EQ(run2->size(), 2u);

  // A hand-made file whose first line is a short head line: the reader leaves that line out.
  const std::string hand_made = folder.File("lauf3.txt");
  // Semicolon-separated fields are split too: the line's eighth field, 51,00, becomes Anna's
  // third-run time.
  ASSERT_TRUE(WriteFileBytes(hand_made,
                             "Startnr.;Name;Vorname;Jahrgang\r\n1;Anna;A;2012;w;x;"
                             "60,0;51,00;1\r\n"));
  const auto run3 = ReadRunFile(hand_made);
  ASSERT_TRUE(run3.ok()) << run3.error().Describe();
  ASSERT_EQ(run3->size(), 1u);  // its first line does not start with a start number: a head line

  const ProtocolRows run1 = {Heads("Verein"), RunRow("1", "Anna", "2012", "51,00", "w"),
                             RunRow("2", "Ben", "2012", "50,00", "m")};
  // Both files become later runs in the given order, so the race has three runs. Anna totals 51,00
  // + 50,00 + 51,00 = 2.32,00, while Ben has no row in the third file and stays without a place as
  // "nicht am Start".
  const RaceResults race = CollectRaceResults(run1, {*run2, *run3});
  EXPECT_EQ(race.ignored_rows, 0);
  ASSERT_EQ(race.racers.size(), 2u);
  // Racer texts come from the current protocol, so the fifth cell is "w" from run 1 under its head
  // "Verein".
  EXPECT_EQ(race.racers[0].texts[4], "w");
  const ClassResults ranked = RankByClass(race, {{"Alle", 2012, 2012, "", ""}});
  const std::vector<Row> expected = {
      {"1", "1", "Anna", "Vorname1", "2012", "w", "51,00", "50,00", "51,00", "2.32,00", ""},
      {"", "2", "Ben", "Vorname2", "2012", "m", "50,00", "49,00", "", "nicht am Start", ""},
  };
  EXPECT_EQ(EntryTexts(race, ranked.classes[0]), expected);
}

// Each failure carries the path, a non-empty reason and the errno value, and RunFileErrorText puts
// the path and reason after a fixed German prefix. A FIFO is refused with error number 0, and a
// sparse file one byte over kMaxChosenFileBytes gives EFBIG.
TEST(ReadRunFile, AFileThatCannotBeAProtocolIsReportedWithItsReason) {
  test::TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = folder.File("riesig.txt");
  {
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxChosenFileBytes) + 1), 0);  // sparse
    ::close(fd);
  }
  struct Case {
    std::string path;
    int error_number;
  };
  const Case cases[] = {
      {folder.File("fehlt.txt"), ENOENT},
      {folder.path().string(), EISDIR},
      {fifo, 0},  // refused before it is opened: never waits for a writer
      {huge, EFBIG},
  };
  for (const Case& c : cases) {
    const auto rows = ReadRunFile(c.path);
    ASSERT_FALSE(rows.ok()) << c.path;
    const std::string text = RunFileErrorText(rows.error());
    EXPECT_EQ(text.rfind("Die Datei kann nicht als Lauf gelesen werden: ", 0), 0u) << text;
    EXPECT_NE(text.find(c.path), std::string::npos) << text;
    EXPECT_NE(text.find(rows.error().reason), std::string::npos) << text;
    EXPECT_FALSE(rows.error().reason.empty()) << text;
    EXPECT_EQ(rows.error().error_number, c.error_number) << text;
  }
}

// Only heads and an empty row, plus one empty later run, give no racers but still two runs. Every
// standing exists and is empty, the trailing one included.
TEST(CollectRaceResults, AProtocolWithoutRacersGivesNoRacers) {
  const RaceResults race =
      CollectRaceResults({Heads(), {"", "", "", "", "", "", "", "", ""}}, {{}});
  EXPECT_TRUE(race.racers.empty());
  EXPECT_EQ(race.run_count, 2);
  const ClassResults ranked = RankByClass(race, {{"A", std::nullopt, std::nullopt, "", ""}});
  ASSERT_EQ(ranked.classes.size(), 2u);
  EXPECT_TRUE(ranked.classes[0].entries.empty());
  EXPECT_TRUE(ranked.classes[1].entries.empty());
}

}  // namespace
}  // namespace bz
