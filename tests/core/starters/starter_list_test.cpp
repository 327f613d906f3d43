/*
 * Checks StarterList, which takes a tab-separated list of racers, turns a recognised first line
 * into column heads, keeps the remaining lines and a drop-down entry per line, and fills the racer
 * fields from the selected line. The Harness subscribes to the list's three events and records the
 * heads, lane numbers and change count they report, so tests compare those records with expected
 * values. Further tests load from files: the text encoding is detected from the bytes, and binary
 * data, unopenable paths, FIFOs, endless devices and files over 64 MiB are refused with the
 * previous list kept. FifoReleaser runs on its own thread so that a read that blocked on a FIFO
 * could not hang the test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "encoded_text.h"
#include "fixture_files.h"
#include "protocol/file_io.h"
#include "protocol/text_encoding.h"
#include "starters/starter_list.h"
#include "temp_folder.h"

namespace bz {
namespace {

using Heads = std::vector<std::pair<int, std::string>>;
using LaneNumbers = std::vector<std::tuple<int, bool, int>>;

// A starter list wired to plain racer fields, recording what it reports.
struct Harness {
  // Declared before list so it is constructed first; list is given its address.
  RacerFieldValues fields;
  StarterList list{&fields};
  Heads heads;
  LaneNumbers lanes;
  int changes = 0;

  // The handlers capture this, so they record into this Harness object.
  Harness() {
    list.OnSetHead +=
        [this](StarterList&, int col, const std::string& text) { heads.emplace_back(col, text); };
    list.OnLaneNumber += [this](StarterList&, int lane, bool ready, int number) {
      lanes.emplace_back(lane, ready, number);
    };
    list.OnChanged += [this](StarterList&) { ++changes; };
  }

  // The five racer fields in display order, as the list last filled them.
  std::vector<std::string> Fields() const {
    return {fields.Text(RacerField::StartNumber), fields.Text(RacerField::FamilyName),
            fields.Text(RacerField::FirstName), fields.Text(RacerField::BirthYear),
            fields.Text(RacerField::Free)};
  }
};

// Builds count racer lines with CR LF endings; Racers(5, 2) gives start numbers 5 and 6 with names
// Fahrer5 and Fahrer6.
std::string Racers(int first, int count) {
  std::string text;
  for (int n = first; n < first + count; ++n) {
    text += std::to_string(n) + "\tFahrer" + std::to_string(n) + "\tVorname\t2000\tSC\r\n";
  }
  return text;
}

// On an empty list stepping, choosing and selecting do nothing, and OnChanged is never raised.
TEST(StarterList, StartsEmptyWithTheStepButtonsDisabled) {
  Harness h;
  EXPECT_EQ(h.list.SelectedIndex(), -1);
  EXPECT_FALSE(h.list.CanStepBack());
  EXPECT_FALSE(h.list.CanStepForward());
  EXPECT_EQ(h.list.PositionText(), "0 von 0");
  EXPECT_FALSE(h.list.PositionEnabled());
  EXPECT_FALSE(h.list.OffersDropDown());
  h.list.StepStarters(1);
  h.list.ChooseEntry(0);
  EXPECT_FALSE(h.list.SelectStarter(1));
  EXPECT_EQ(h.list.SelectedIndex(), -1);
  EXPECT_EQ(h.changes, 0);
}

TEST(StarterList, TheFixtureWithAHeadLineRenamesTheProtocolColumns) {
  Harness h;
  h.list.Load(test::FixtureBytes("starterliste-60.txt"));

  const Heads heads = {{0, "Nr."}, {1, "Name"}, {2, "Vorname"}, {3, "Jahrgang"}, {4, "Verein"}};
  EXPECT_EQ(h.heads, heads);
  // The head line is not a racer, so 60 lines remain.
  ASSERT_EQ(h.list.Lines().size(), 60u);
  EXPECT_EQ(h.list.Lines()[1], "2\tÖhlinger\tMarie\t2014\tWSV Almtal");
  EXPECT_EQ(h.list.Entries().size(), 60u);
  EXPECT_EQ(h.list.Entries()[59], "60");
  EXPECT_EQ(h.list.SelectedIndex(), 0);
  EXPECT_EQ(h.list.PositionText(), "1 von 60");
  EXPECT_TRUE(h.list.PositionEnabled());
  EXPECT_FALSE(h.list.CanStepBack());
  EXPECT_TRUE(h.list.CanStepForward());
  EXPECT_TRUE(h.list.OffersDropDown());
  EXPECT_EQ(h.Fields(), (std::vector<std::string>{"1", "Wagner", "Elias", "1990", "TSV Gämsen"}));
  // The first four start numbers go to lanes 1, 2, 1, 2, the second pair with the flag set: racers
  // 1 to 4 give (1,false,1), (2,false,2), (1,true,3), (2,true,4).
  const LaneNumbers lanes = {{1, false, 1}, {2, false, 2}, {1, true, 3}, {2, true, 4}};
  EXPECT_EQ(h.lanes, lanes);
  // One load raises OnChanged once, although it sets heads, fields and lanes.
  EXPECT_EQ(h.changes, 1);
}

// Blank and empty fields are dropped from the head line, so column numbers count only filled
// fields: "Nr.\t\tVorname\t  \tVerein" gives columns 0 to 2.
TEST(StarterList, HeadLineRule) {
  struct Case {
    const char* what;
    std::string file;
    Heads heads;
    std::size_t racers;
  };
  const Case cases[] = {
      {"without a head line every line is a racer", Racers(1, 3), {}, 3},
      {"\"Namensen\" in the first line makes it a head line",
       "3\tNamensen\tEva\t1999\r\n" + Racers(4, 2),
       {{0, "3"}, {1, "Namensen"}, {2, "Eva"}, {3, "1999"}},
       2},
      {"\"Name:\" counts as \"Name\"",
       "Start\tName:\r\n" + Racers(1, 1),
       {{0, "Start"}, {1, "Name:"}},
       1},
      {"the check is case-sensitive", "nr.\tname\r\n" + Racers(1, 1), {}, 2},
      {"empty lines go before the head line is looked for",
       "\r\n\r\nNr.\t\tVorname\t  \tVerein\tmehr\r\n\r\n" + Racers(1, 2),
       {{0, "Nr."}, {1, "Vorname"}, {2, "Verein"}, {3, "mehr"}},
       2},
      {"only a head line leaves no racers", "Nr.\tName\r\n", {{0, "Nr."}, {1, "Name"}}, 0},
      {"only the first line is looked at", Racers(1, 1) + "Nr.\tName\r\n", {}, 2},
  };
  for (const auto& c : cases) {
    Harness h;
    h.list.Load(c.file);
    EXPECT_EQ(h.heads, c.heads) << c.what;
    EXPECT_EQ(h.list.Lines().size(), c.racers) << c.what;
  }
}

TEST(StarterList, StepsThroughTwentyRacersToTheEnd) {
  Harness h;
  h.list.Load(Racers(1, 20));
  EXPECT_FALSE(h.list.CanStepBack());
  EXPECT_TRUE(h.list.CanStepForward());
  EXPECT_EQ(h.list.PositionText(), "1 von 20");

  // Nineteen steps from the first of twenty lines reach the last.
  for (int i = 0; i < 19; ++i) h.list.StepStarters(1);
  EXPECT_EQ(h.list.PositionText(), "20 von 20");
  EXPECT_FALSE(h.list.CanStepForward());
  EXPECT_TRUE(h.list.CanStepBack());
  EXPECT_EQ(h.Fields()[1], "Fahrer20");

  h.list.StepStarters(1);  // stays on the last line
  EXPECT_EQ(h.list.SelectedIndex(), 19);

  h.list.StepStarters(-1);
  EXPECT_EQ(h.list.PositionText(), "19 von 20");
  EXPECT_TRUE(h.list.CanStepForward());
  EXPECT_EQ(h.Fields()[0], "19");
  EXPECT_TRUE(h.list.PositionEnabled());
}

TEST(StarterList, OneRacerShowsTheCounterDisabled) {
  Harness h;
  h.list.Load(Racers(7, 1));
  EXPECT_FALSE(h.list.CanStepBack());
  EXPECT_FALSE(h.list.CanStepForward());
  EXPECT_EQ(h.list.PositionText(), "1 von 1");
  EXPECT_FALSE(h.list.PositionEnabled());
  // A single racer fills only lane 1.
  EXPECT_EQ(h.lanes, (LaneNumbers{{1, false, 7}}));
}

// Lines after the fourth are not used, and the first start number that is not an integer ends the
// presets; " 5" counts, "6 " does not, and an empty first number gives none.
TEST(StarterList, PresetsTheLaneNumbersUpToTheFirstMissingOrNonInteger) {
  struct Case {
    const char* what;
    std::string file;
    LaneNumbers lanes;
  };
  const Case cases[] = {
      {"four racers", Racers(5, 4), {{1, false, 5}, {2, false, 6}, {1, true, 7}, {2, true, 8}}},
      {"more than four", Racers(5, 9), {{1, false, 5}, {2, false, 6}, {1, true, 7}, {2, true, 8}}},
      {"two racers", Racers(5, 2), {{1, false, 5}, {2, false, 6}}},
      {"a start number that is no integer", "5\tA\r\n6a\tB\r\n7\tC\r\n", {{1, false, 5}}},
      {"leading blanks are allowed, trailing ones are not", " 5\tA\r\n6 \tB\r\n", {{1, false, 5}}},
      {"an empty start number", "\tA\r\n6\tB\r\n", {}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.list.Load(c.file);
    EXPECT_EQ(h.lanes, c.lanes) << c.what;
  }
}

TEST(StarterList, SelectStarterTakesOnlyTheExactStartNumber) {
  Harness h;
  h.list.Load(
      "17\tSiebzehn\r\n 7\tBlank\r\n07\tNull\r\n70\tSiebzig\r\n7\tSieben\tEva\r\n7\tZweite\r\n");
  h.list.StepStarters(1);
  const int changes = h.changes;

  // " 7", "07", "17" and "70" are passed over; the first exact "7" is at index 4, and the second
  // one at index 5 is not reached.
  EXPECT_TRUE(h.list.SelectStarter(7));
  EXPECT_EQ(h.list.SelectedIndex(), 4);
  EXPECT_EQ(h.Fields(), (std::vector<std::string>{"7", "Sieben", "Eva", "", ""}));
  EXPECT_EQ(h.list.PositionText(), "5 von 6");
  EXPECT_TRUE(h.list.CanStepBack());
  EXPECT_TRUE(h.list.CanStepForward());
  EXPECT_EQ(h.changes, changes + 1);

  h.fields.SetText(RacerField::FamilyName, "getippt");
  // A number with no line leaves the selection, the typed field text and the change count as they
  // were.
  EXPECT_FALSE(h.list.SelectStarter(8));
  EXPECT_EQ(h.list.SelectedIndex(), 4);
  EXPECT_EQ(h.fields.Text(RacerField::FamilyName), "getippt");
  EXPECT_EQ(h.changes, changes + 1);

  EXPECT_TRUE(h.list.SelectStarter(17));
  EXPECT_EQ(h.list.SelectedIndex(), 0);
}

TEST(StarterList, FieldsSkipEmptyFieldsAndLeadingBlanks) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> fields;
  };
  // Empty fields are dropped, so "12\t\tHuber" puts Huber in the second field; leading blanks go,
  // trailing blanks stay, and text after the fifth field is ignored.
  const Case cases[] = {
      {"an empty field moves the later ones forward",
       "12\t\tHuber\tAnna",
       {"12", "Huber", "Anna", "", ""}},
      {"leading blanks go, trailing blanks stay",
       "  12 \t  Huber  \t Anna",
       {"12 ", "Huber  ", "Anna", "", ""}},
      {"text after the fifth field is ignored",
       "1\tA\tB\t1990\tSC\tmehr\tnoch",
       {"1", "A", "B", "1990", "SC"}},
      {"a line of blanks has no fields", "   ", {"", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.list.Load(c.line + "\r\n");
    EXPECT_EQ(h.Fields(), c.fields) << c.what;
    // ReadStarterFields splits a line the same way as selecting it does.
    EXPECT_EQ(ReadStarterFields(c.line, 5), c.fields) << c.what;
  }
}

TEST(StarterList, EntriesAreTheTextsUpToTheFirstTab) {
  Harness h;
  const std::string long_line(300, 'x');
  // Lines end with CR LF, LF or CR alike; the entry is the text before the first tab, kept with
  // its leading blank.
  h.list.Load(" 12\tA\r\n13\r\n" + long_line + "\tB\n" + std::string(254, 'y') + "ä\tC\r");
  ASSERT_EQ(h.list.Entries().size(), 4u);
  EXPECT_EQ(h.list.Entries()[0], " 12");
  EXPECT_EQ(h.list.Entries()[1], "13");
  // 300 'x' are cut to 255, while 254 'y' followed by 'ä', two bytes in UTF-8, is kept whole.
  EXPECT_EQ(h.list.Entries()[2], std::string(255, 'x'));
  EXPECT_EQ(h.list.Entries()[3], std::string(254, 'y') + "ä");
}

TEST(StarterList, ASecondFileReplacesLinesAndEntries) {
  Harness h;
  h.list.Load(Racers(1, 20));
  h.list.StepStarters(1);
  // The new file's head line is dropped, and the selection restarts at 0.
  h.list.Load("Nr.\tName\r\n40\tVierzig\r\n41\tEinundvierzig\r\n42\tZweiundvierzig\r\n");
  EXPECT_EQ(h.list.Entries(), (std::vector<std::string>{"40", "41", "42"}));
  EXPECT_EQ(h.list.PositionText(), "1 von 3");
  EXPECT_EQ(h.list.SelectedIndex(), 0);

  h.list.ChooseEntry(2);
  EXPECT_EQ(h.list.SelectedIndex(), 2);
  EXPECT_EQ(h.Fields()[1], "Zweiundvierzig");
  EXPECT_EQ(h.list.PositionText(), "3 von 3");
  EXPECT_FALSE(h.list.CanStepForward());

  // Both -1 and an index past the end leave the selection at 2.
  h.list.ChooseEntry(-1);  // no entry chosen
  h.list.ChooseEntry(3);
  EXPECT_EQ(h.list.SelectedIndex(), 2);
}

// A load with no racer lines clears lines, entries and selection but leaves the fields, lanes and
// counter text as before; the counter is disabled.
TEST(StarterList, AListWithoutRacersKeepsFieldsLaneNumbersAndCounterText) {
  Harness h;
  h.list.Load(Racers(1, 5));
  h.list.StepStarters(1);
  h.lanes.clear();
  const std::vector<std::string> shown = h.Fields();

  h.list.Load("Nr.\tName\tVorname\r\n\r\n");
  EXPECT_TRUE(h.list.Lines().empty());
  EXPECT_TRUE(h.list.Entries().empty());
  EXPECT_EQ(h.list.SelectedIndex(), -1);
  EXPECT_EQ(h.Fields(), shown);
  EXPECT_TRUE(h.lanes.empty());
  EXPECT_EQ(h.list.PositionText(), "2 von 5");
  EXPECT_FALSE(h.list.PositionEnabled());
  EXPECT_FALSE(h.list.CanStepBack());
  EXPECT_FALSE(h.list.CanStepForward());

  // Empty input also leaves nothing selected.
  h.list.Load("");
  EXPECT_EQ(h.list.SelectedIndex(), -1);
}

TEST(StarterList, ReadsTheTextOfEveryEncodingAndRefusesBinaryFiles) {
  const std::vector<std::string> racers = {"5\tMüller\tŁukasz\t1990\tSC Tal", "6\tHuber"};
  const std::u16string text =
      u"Nr.\tName\r\n5\tM\u00FCller\t\u0141ukasz\t1990\tSC Tal\r\n6\tHuber\r\n";
  const std::string utf8 =
      "Nr.\tName\r\n5\tM\xC3\xBCller\t\xC5\x81ukasz\t1990\tSC Tal\r\n6\tHuber\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    // Byte-order marks pick UTF-16 LE, UTF-16 BE or UTF-8; unmarked valid UTF-8 is taken as UTF-8,
    // other text as Windows-1252 (byte FC is ü).
    std::vector<std::string> lines;  // empty: refused, the list before stays
  };
  const Case cases[] = {
      {"UTF-16 LE with its mark", test::Utf16Bytes(text, false), racers},
      {"UTF-16 BE with its mark", test::Utf16Bytes(text, true), racers},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, racers},
      {"UTF-8", utf8, racers},
      {"Windows-1252", "Nr.\tName\r\n5\tM\xFCller\r\n", {"5\tMüller"}},
      {"a program", test::BinaryBytes(), {}},
      {"UTF-16 without its mark", std::string("5\0\t\0H\0u\0b\0e\0r\0", 14), {}},
  };
  test::TempFolder folder;
  const std::string path = folder.File("starter.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    // A list is loaded first so that a refused file can be shown to keep it.
    ASSERT_TRUE(h.list.Load("1\tVorher\r\n"));
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    const IoResult loaded = h.list.LoadFromFile(path);
    if (c.lines.empty()) {
      ASSERT_FALSE(loaded);
      EXPECT_EQ(loaded.error().path, path);
      // Binary data and UTF-16 without a mark are both refused with kNotTextReason.
      EXPECT_EQ(loaded.error().reason, kNotTextReason);
      EXPECT_EQ(h.list.Lines(), std::vector<std::string>{"1\tVorher"});
      EXPECT_EQ(h.Fields()[1], "Vorher");
      // Load on the same bytes refuses them too, returning false and keeping the list.
      EXPECT_FALSE(h.list.Load(c.bytes));
      EXPECT_EQ(h.list.Lines(), std::vector<std::string>{"1\tVorher"});
    } else {
      ASSERT_TRUE(loaded) << loaded.error().Describe();
      EXPECT_EQ(h.list.Lines(), c.lines);
      EXPECT_EQ(h.Fields()[0], "5");
      EXPECT_EQ(h.Fields()[1], "Müller");
    }
  }
}

TEST(StarterList, AFileThatCannotBeOpenedKeepsThePreviousList) {
  test::TempFolder folder;
  const std::string good = folder.File("starter.txt");
  {
    // Writes the Windows-1252 byte FC, so the loaded name shows it was decoded to ü.
    std::FILE* f = std::fopen(good.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string text = "Nr.\tName\r\n5\tM\xFCller\r\n";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  Harness h;
  const IoResult loaded = h.list.LoadFromFile(good);
  ASSERT_TRUE(loaded) << loaded.error().Describe();
  EXPECT_EQ(h.Fields()[1], "Müller");

  struct Case {
    const char* what;
    std::string path;
    int error_number;
  };
  const std::string missing = folder.File("fehlt.txt");
  const Case cases[] = {
      {"missing file", missing, ENOENT},
      {"missing folder", folder.File("fehlt/starter.txt"), ENOENT},
      {"a folder", folder.path().string(), EISDIR},
  };
  for (const Case& c : cases) {
    const IoResult failed = h.list.LoadFromFile(c.path);
    EXPECT_FALSE(failed) << c.what;
    EXPECT_EQ(failed.error().path, c.path) << c.what;
    EXPECT_EQ(failed.error().error_number, c.error_number) << c.what;
    // Each failure reports the path and errno and keeps the loaded line and its selection.
    EXPECT_EQ(h.list.Lines(), std::vector<std::string>{"5\tMüller"}) << c.what;
    EXPECT_EQ(h.list.SelectedIndex(), 0) << c.what;
  }
  // With only a path, the message has no reason line appended.
  EXPECT_EQ(StarterList::OpenErrorText(missing),
            "Die Datei \"" + missing + "\" kann nicht geöffnet werden.");
}

// Opens the write end of a FIFO whenever a reader waits on it, and closes it at once, so that a
// reader that blocked on the FIFO gets its end of file and the test goes on. Counts how often it
// found a reader waiting.
class FifoReleaser {
 public:
  // thread_ is declared last, so path_, stop_ and readers_found_ are initialised before Run starts
  // on the new thread.
  explicit FifoReleaser(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
  // Run checks stop_ at least every 5 ms, so join returns soon after it is set.
  ~FifoReleaser() {
    stop_ = true;
    thread_.join();
  }
  int ReadersFound() const { return readers_found_; }

 private:
  void Run() {
    while (!stop_) {
      // Without a reader a non-blocking open for writing fails (ENXIO) instead of waiting.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      // A successful write open means some reader had the FIFO open at that moment.
      if (fd >= 0) {
        ++readers_found_;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::string path_;
  // Both flags are atomic because the test thread and Run's thread use them at once.
  std::atomic<bool> stop_{false};
  std::atomic<int> readers_found_{0};
  std::thread thread_;
};

// A starter list is opened as a protocol file is: only a regular file of at most 64 MiB, and
// never by waiting for a FIFO's writer or reading a device without end.
TEST(StarterList, RefusesFilesThatWouldBlockOrNeverEnd) {
  test::TempFolder folder;
  const std::string fifo = folder.File("starter-fifo.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = folder.File("riesig.txt");
  {
    std::FILE* f = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // 64 << 20 is 67108864 bytes; resizing adds one more without writing data.
  std::filesystem::resize_file(huge, (std::uintmax_t{64} << 20) + 1);  // sparse, one byte over

  Harness h;
  h.list.Load("5\tMeier\r\n");
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"a FIFO", fifo},
      {"a device without end", "/dev/zero"},
      {"a file over 64 MiB", huge},
  };
  // Started before the loads, so a blocking read open of the FIFO would be released instead of
  // hanging the test.
  FifoReleaser releaser(fifo);
  for (const Case& c : cases) {
    const IoResult refused = h.list.LoadFromFile(c.path);
    EXPECT_FALSE(refused) << c.what;
    EXPECT_EQ(refused.error().path, c.path) << c.what;
    EXPECT_FALSE(refused.error().reason.empty()) << c.what;
    EXPECT_EQ(h.list.Lines(), std::vector<std::string>{"5\tMeier"}) << c.what;
    const std::string message = StarterList::OpenErrorText(refused.error());
    EXPECT_EQ(message, "Die Datei \"" + c.path + "\" kann nicht geöffnet werden.\n\n" +
                           refused.error().reason)
        << c.what;
  }
  // Zero means no reader was present at any of the releaser's checks; a brief open between checks
  // would go unseen.
  EXPECT_EQ(releaser.ReadersFound(), 0) << "the FIFO was opened for reading";
}

}  // namespace
}  // namespace bz
