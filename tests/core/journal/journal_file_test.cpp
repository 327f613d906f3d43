/*
 * Tests that ImpulseJournal's file sits beside the backup, begins with the head line, continues
 * across restarts while loading only the last section, and renumbers entries recorded before the
 * file opened. It also checks that a cut-off last line is dropped and that a file that cannot be
 * opened leaves the journal working in memory. The last test forks a child that writes without
 * pause, kills it with SIGKILL, and checks that reopening leaves only whole, consecutively
 * numbered lines. Each test gets its own folder, which is removed in TearDown.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "journal/impulse_journal.h"
#include "journal/journal_file_writer.h"
#include "protocol/file_io.h"

namespace bz {
namespace {

namespace fs = std::filesystem;

class JournalFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so no two tests or concurrent runs
    // share a file.
    folder_ = fs::temp_directory_path() /
              ("bz_journal_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    path_ = JournalFilePath((folder_ / "Bergzeit2x-Sicherungsdatei.txt").string(), "Bergzeit2x");
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Text() const { return ReadFileBytes(path_).value(); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(Text());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // A fixed clock makes every line's date and time predictable.
  static LocalClock FixedClock() {
    return [] { return LocalTimestamp{"2024-02-03", "10:15:03.123"}; };
  }

  fs::path folder_;
  std::string path_;
};

TEST_F(JournalFileTest, LivesBesideTheBackupUnderTheTitle) {
  // The journal sits in the backup's folder, named after the title with "-Impulse.txt".
  EXPECT_EQ(JournalFilePath("/data/x/Bergzeit2x-Sicherungsdatei.txt", "Bergzeit2x"),
            "/data/x/Bergzeit2x-Impulse.txt");
}

TEST_F(JournalFileTest, ANewFileBeginsWithTheHeadAndHoldsEveryEntryOnceFlushed) {
  ImpulseJournal journal(FixedClock());
  ASSERT_TRUE(journal.OpenFile(path_));
  journal.Record(ImpulseChannel::Key, 100, "Start Bahn 1 Nr. 1");
  // The fourth argument marks the impulse unused; the file line written for it does not carry that
  // mark.
  journal.Record(ImpulseChannel::FinishBarrier, 200, "gesperrt", true);
  ASSERT_TRUE(journal.FlushFile());
  EXPECT_EQ(Text(), std::string(kJournalHead) +
                        "\n1\t2024-02-03\t10:15:03.123\t100\tTaste\tStart Bahn 1 Nr. 1\n"
                        "2\t2024-02-03\t10:15:03.123\t200\tLS STOPP\tgesperrt\n");
}

TEST_F(JournalFileTest, ARestartContinuesTheFileAndShowsTheLastSection) {
  {
    ImpulseJournal journal(FixedClock());
    ASSERT_TRUE(journal.OpenFile(path_));
    journal.Record(ImpulseChannel::Key, 1, "Start Bahn 1 Nr. 1");
    journal.StartSection();  // a new race day
    journal.Record(ImpulseChannel::Key, 2, "Start Bahn 1 Nr. 5");
    ASSERT_TRUE(journal.CloseFile());
  }
  ImpulseJournal journal(FixedClock());
  ASSERT_TRUE(journal.OpenFile(path_));
  // After reopening, only entries after the last head line are loaded, each flagged as coming from
  // an earlier run.
  ASSERT_EQ(journal.Entries().size(), 1u);
  EXPECT_EQ(journal.Entries()[0].outcome, "Start Bahn 1 Nr. 5");
  EXPECT_TRUE(journal.Entries()[0].earlier_run);
  // Record returns the new number, which continues after the file's last entry across sections.
  EXPECT_EQ(journal.Record(ImpulseChannel::Key, 3, "Stopp Bahn 1 Nr. 5 = 1,00"), 3);
  ASSERT_TRUE(journal.CloseFile());

  const std::vector<std::string> lines = Lines();
  // The five lines are head, entry 1, a second head from StartSection, entry 2, and entry 3.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], kJournalHead);
  EXPECT_EQ(lines[2], kJournalHead);
  EXPECT_EQ(lines[4], "3\t2024-02-03\t10:15:03.123\t3\tTaste\tStopp Bahn 1 Nr. 5 = 1,00");
}

TEST_F(JournalFileTest, EntriesBeforeTheFileOpensAreWrittenWithNumbersAfterTheFiles) {
  {
    ImpulseJournal journal(FixedClock());
    ASSERT_TRUE(journal.OpenFile(path_));
    journal.Record(ImpulseChannel::Key, 1, "Start Bahn 1 Nr. 1");
  }
  ImpulseJournal journal(FixedClock());
  // Recorded before any file is open, so its number is set only when the file is read.
  journal.Record(ImpulseChannel::StartBarrier, 7, kOutcomeBlocked, true);
  ASSERT_TRUE(journal.OpenFile(path_));
  ASSERT_EQ(journal.Entries().size(), 2u);
  // The entry is renumbered to follow the file's single entry.
  EXPECT_EQ(journal.Entries()[1].number, 2);
  ASSERT_TRUE(journal.CloseFile());
  EXPECT_EQ(Lines().back(), "2\t2024-02-03\t10:15:03.123\t7\tLS START\tgesperrt");
}

TEST_F(JournalFileTest, ALineACrashCutOffIsDroppedWhenTheFileIsOpened) {
  {
    std::ofstream out(path_, std::ios::binary);
    // The file ends in a partial line with no line end.
    out << kJournalHead << "\n1\t2024-02-03\t10:15:03.123\t1\tTaste\tStart Bahn 1 Nr. 1\n2\t2024-0";
  }
  ImpulseJournal journal(FixedClock());
  ASSERT_TRUE(journal.OpenFile(path_));
  journal.Record(ImpulseChannel::Key, 9, "Start Bahn 2 Nr. 2");
  ASSERT_TRUE(journal.CloseFile());
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(ParseJournalLine(lines[i])) << lines[i];
  // The cut-off line is dropped, so the new entry takes number 2.
  EXPECT_EQ(ParseJournalLine(lines[2])->number, 2);
}

TEST_F(JournalFileTest, AFileThatCannotBeOpenedLeavesTheJournalInMemory) {
  ImpulseJournal journal(FixedClock());
  // The "missing" folder does not exist, so opening fails, and the error names that path.
  const IoResult opened = journal.OpenFile((folder_ / "missing" / "x-Impulse.txt").string());
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.error().path.find("missing"), std::string::npos);
  journal.Record(ImpulseChannel::Key, 1, "Start Bahn 1 Nr. 1");
  // Recording still works in memory without a file.
  EXPECT_EQ(journal.Entries().size(), 1u);
}

// A program killed while it writes leaves a journal whose every line is whole and in order.
TEST_F(JournalFileTest, AKillWhileWritingLeavesOnlyWholeLines) {
  // The child records forever and ends only by the kill below. It exits with 2 if the file cannot
  // be opened, and sleeps 200 microseconds every 64 entries.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ImpulseJournal journal(FixedClock());
    if (!journal.OpenFile(path_)) ::_exit(2);
    for (uint32_t tick = 0;; ++tick) {
      journal.Record(ImpulseChannel::FinishBarrier, tick,
                     "Stopp Bahn 1 Nr. " + std::to_string(tick) + " = 48,12");
      if (tick % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // Kill the child once it has written a good part, in the middle of its writing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Before the child creates the file, `file_size` reports an error, which counts as 0 bytes.
  auto size = [&] {
    std::error_code error;
    const std::uintmax_t bytes = fs::file_size(path_, error);
    return error ? 0 : bytes;
  };
  // Wait until about 200000 bytes are written, but give up after 20 seconds.
  while (size() < 200000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  // Whatever the last write left, the next start keeps only whole lines.
  ImpulseJournal reopened(FixedClock());
  // Reopening drops any partial last line the kill left, and closing writes the kept lines.
  ASSERT_TRUE(reopened.OpenFile(path_));
  ASSERT_TRUE(reopened.CloseFile());

  const std::vector<std::string> lines = Lines();
  ASSERT_GT(lines.size(), 1000u);
  EXPECT_EQ(lines[0], kJournalHead);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::optional<JournalEntry> entry = ParseJournalLine(lines[i]);
    ASSERT_TRUE(entry) << "line " << i << ": " << lines[i];
    // Numbers must run 1, 2, 3 with no gap, so no line in the middle was lost or merged.
    EXPECT_EQ(entry->number, static_cast<int>(i));
  }
}

}  // namespace
}  // namespace bz
