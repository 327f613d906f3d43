#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "protocol/backup_writer.h"
#include "protocol/file_io.h"
#include "protocol/protocol_file.h"
#include "temp_folder.h"

namespace bz {
namespace {

namespace fs = std::filesystem;

using Row = std::vector<std::string>;

// Version `v` of a race: a head row and a number of runs that depends on the version, every
// cell naming the version, so that a mixed or cut file shows.
ProtocolRows RaceVersion(int v) {
  ProtocolRows rows = {
      {"Nr.", "Name", "Vorname", "Jahrgang", "Res 1", "Res 2", "Km/h", "Zeit", "Platz"}};
  const int runs = 50 + (v * 37) % 400;
  for (int i = 1; i <= runs; ++i) {
    const std::string tag = std::to_string(v) + "." + std::to_string(i);
    rows.push_back({std::to_string(i), "Name" + tag, "Vorname" + tag,
                    "19" + std::to_string(i % 100), "", "Res" + tag, "88,5",
                    "41,2" + std::to_string(i % 10), std::to_string(i)});
  }
  return rows;
}

// What loading version `v` gives back: its data rows, empty cells as blanks.
ProtocolRows LoadedVersion(int v) {
  ProtocolRows rows = RaceVersion(v);
  rows.erase(rows.begin());
  for (auto& row : rows) {
    for (auto& cell : row) {
      if (cell.empty()) cell = " ";
    }
  }
  return rows;
}

// The version a loaded backup holds, or -1 when it is no complete version.
int VersionOf(const ProtocolRows& loaded) {
  if (loaded.empty()) return -1;
  const std::string& name = loaded[0][1];  // "Name<v>.1"
  const auto dot = name.find('.');
  if (!name.starts_with("Name") || dot == std::string::npos) return -1;
  const int v = std::stoi(name.substr(4, dot - 4));
  return loaded == LoadedVersion(v) ? v : -1;
}

TEST(BackupFilePath, LivesInTheProgramFolderWhenItCanBeWritten) {
  test::TempFolder folder;
  const std::string program = (folder.path() / "bin").string();
  const std::string data = (folder.path() / "data" / "Tempomark" / "Bergzeit2x").string();
  fs::create_directories(program);

  EXPECT_EQ(BackupFilePath(program, "Bergzeit2x", data),
            (fs::path(program) / "Bergzeit2x-Sicherungsdatei.txt").string());
  EXPECT_FALSE(fs::exists(data));
}

TEST(BackupFilePath, MovesToTheUserDataFolderWhenTheProgramFolderCannotBeWritten) {
  test::TempFolder folder;
  const std::string data = (folder.path() / "data" / "Tempomark" / "Bergzeit2x").string();
  const std::string expected = (fs::path(data) / "Bergzeit2x-Sicherungsdatei.txt").string();

  EXPECT_EQ(BackupFilePath((folder.path() / "missing").string(), "Bergzeit2x", data), expected);
  EXPECT_TRUE(fs::is_directory(data));

  // The superuser may write into any folder, so a read-only folder only counts for other users.
  if (::geteuid() != 0) {
    const fs::path locked = folder.path() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(BackupFilePath(locked.string(), "Bergzeit2x", data), expected);
  }
}

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNoTemporaryFile) {
  test::TempFolder folder;
  const std::string path = folder.File("backup.txt");
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  ASSERT_TRUE(WriteFileAtomically(path, "new content"));
  EXPECT_EQ(ReadFileBytes(path), "new content");

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"backup.txt"});

  EXPECT_FALSE(WriteFileAtomically(folder.File("missing/backup.txt"), "x"));
}

TEST(BackupWriter, WritesTheLastSubmittedTableAsAProtocolFile) {
  test::TempFolder folder;
  const std::string path = folder.File("Bergzeit2x-Sicherungsdatei.txt");
  BackupWriter writer(path);
  // Tables the caller keeps are packed; tables handed over with std::move are taken as they are.
  for (int v = 1; v <= 5; ++v) {
    const ProtocolRows kept = RaceVersion(v);
    writer.Submit(kept);
  }
  EXPECT_TRUE(writer.Flush());
  EXPECT_EQ(ReadFileBytes(path), FormatProtocolFile(RaceVersion(5)));

  writer.Submit(RaceVersion(6));
  EXPECT_TRUE(writer.Flush());
  EXPECT_EQ(ReadProtocolFile(path, 9), LoadedVersion(6));

  // A packed table keeps rows of any length and empty texts, also after a larger one.
  const ProtocolRows uneven = {{"Nr.", "Name"}, {"1", "", "x"}, {}, {"2", "Zoë"}};
  writer.Submit(uneven);
  EXPECT_TRUE(writer.Flush());
  EXPECT_EQ(ReadFileBytes(path), FormatProtocolFile(uneven));
}

TEST(BackupWriter, CollapsesTablesSubmittedDuringAWriteIntoTheNewest) {
  std::mutex mutex;
  std::condition_variable changed;
  bool writing = false;
  bool release = false;
  std::vector<std::string> written;
  BackupWriter writer("backup.txt", [&](const std::string&, std::string_view bytes) {
    std::unique_lock lock(mutex);
    written.emplace_back(bytes);
    writing = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
    return IoResult::Ok();
  });

  writer.Submit(RaceVersion(1));
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return writing; });
  }
  const ProtocolRows second = RaceVersion(2);
  writer.Submit(second);
  writer.Submit(RaceVersion(3));
  const ProtocolRows fourth = RaceVersion(4);
  writer.Submit(fourth);
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  EXPECT_TRUE(writer.Flush());

  std::lock_guard lock(mutex);
  const std::vector<std::string> expected = {FormatProtocolFile(RaceVersion(1)),
                                             FormatProtocolFile(RaceVersion(4))};
  EXPECT_EQ(written, expected);
}

TEST(BackupWriter, WritesWhatIsPendingWhenItEnds) {
  test::TempFolder folder;
  const std::string path = folder.File("backup.txt");
  {
    BackupWriter writer(path);
    writer.Submit(RaceVersion(3));
  }
  EXPECT_EQ(ReadProtocolFile(path, 9), LoadedVersion(3));
}

TEST(BackupWriter, FlushReportsAFailedWriteWithItsReasonUntilAWriteSucceeds) {
  test::TempFolder folder;
  BackupWriter writer(folder.File("missing/backup.txt"));
  EXPECT_TRUE(writer.Flush());
  EXPECT_TRUE(writer.LastResult());
  writer.Submit(RaceVersion(1));
  const IoResult failed = writer.Flush();
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().error_number, ENOENT);
  EXPECT_EQ(fs::path(failed.error().path).parent_path(), folder.path() / "missing");
  EXPECT_EQ(writer.LastResult().error(), failed.error());

  fs::create_directory(folder.path() / "missing");
  writer.Submit(RaceVersion(2));
  const IoResult written = writer.Flush();
  EXPECT_TRUE(written) << written.error().Describe();
  EXPECT_TRUE(writer.LastResult());
  EXPECT_EQ(ReadProtocolFile(folder.File("missing/backup.txt"), 9), LoadedVersion(2));
}

// A table's companion file is written by the same writer just before the backup, so it is never
// older; a table without one writes the backup only; a companion that cannot be written is
// reported, and the backup is written all the same.
TEST(BackupWriter, WritesTheCompanionJustBeforeTheBackup) {
  std::mutex mutex;
  std::vector<std::string> order;  // path: bytes
  std::string failing;
  BackupWriter writer(
      "backup.txt",
      [&](const std::string& path, std::string_view bytes) {
        std::lock_guard lock(mutex);
        order.push_back(path + ": " + std::string(bytes.substr(0, 6)));
        return path == failing ? IoResult::Fail(path, EACCES) : IoResult::Ok();
      },
      {}, BackupWriter::DefaultCopyKeeper(), "state.txt");
  writer.Submit(RaceVersion(1), "state1");
  EXPECT_TRUE(writer.Flush());
  writer.Submit(RaceVersion(2));
  EXPECT_TRUE(writer.Flush());
  {
    std::lock_guard lock(mutex);
    const std::vector<std::string> expected = {"state.txt: state1", "backup.txt: Nr.\tNa",
                                               "backup.txt: Nr.\tNa"};
    EXPECT_EQ(order, expected);
    failing = "state.txt";
  }
  writer.Submit(RaceVersion(3), "state3");
  const IoResult result = writer.Flush();
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error().path, "state.txt");
  std::lock_guard lock(mutex);
  EXPECT_EQ(order.back().substr(0, 11), "backup.txt:");
}

// A process that dies at any moment while writing backups leaves a complete backup: either the
// one before or one of those it wrote, never a cut or mixed file.
TEST(BackupWriter, AKilledProcessLeavesACompleteBackup) {
  test::TempFolder folder;
  const std::string path = folder.File("Bergzeit2x-Sicherungsdatei.txt");
  std::mt19937 random(20261206);
  std::uniform_int_distribution<int> delay_us(500, 40000);

  int newer_seen = 0;
  int last = 0;
  constexpr int kRounds = 30;
  ASSERT_TRUE(WriteFileAtomically(path, FormatProtocolFile(RaceVersion(last))));
  for (int round = 0; round < kRounds; ++round) {
    const int first = last + 1;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      BackupWriter writer(path);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      for (int v = first; std::chrono::steady_clock::now() < deadline; ++v) {
        ProtocolRows rows = RaceVersion(v);
        if (v % 2 == 0) {
          writer.Submit(rows);
        } else {
          writer.Submit(std::move(rows));
        }
        if (v % 4 == 0 && !writer.Flush()) ::_exit(1);
      }
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto loaded = ReadProtocolFile(path, 9);
    ASSERT_TRUE(loaded.ok()) << "round " << round << ": " << loaded.error().Describe();
    const int version = VersionOf(*loaded);
    ASSERT_TRUE(version == last || version >= first)
        << "round " << round << ": backup holds no complete version (" << loaded->size()
        << " rows)";
    if (version >= first) {
      ++newer_seen;
      last = version;
    }
  }
  // The child must really have been writing when it was killed, or the test shows nothing.
  EXPECT_GE(newer_seen, kRounds / 2);

  // The next writer clears the temporary files the killed ones left behind.
  { BackupWriter writer(path); }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"Bergzeit2x-Sicherungsdatei.txt"});
}

TEST(RemoveStaleTemporaryFiles, KeepsTheFilesOfRunningProcessesAndOthers) {
  test::TempFolder folder;
  const std::string path = folder.File("backup.txt");
  const std::string own = ".backup.txt.tmp-" + std::to_string(::getpid()) + "-3";
  const std::vector<std::string> kept = {own, ".backup.txt.tmp-x-1", ".other.txt.tmp-999999999-1",
                                         "backup.txt"};
  for (const auto& name : kept) ASSERT_TRUE(WriteFileBytes(folder.File(name), "x"));
  // Process ids are below 2^22 on Linux, so this one cannot be running.
  ASSERT_TRUE(WriteFileBytes(folder.File(".backup.txt.tmp-999999999-1"), "x"));

  RemoveStaleTemporaryFiles(path);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace bz
