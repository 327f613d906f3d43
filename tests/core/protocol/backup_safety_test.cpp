#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/backup_copies.h"
#include "protocol/backup_lock.h"
#include "protocol/backup_writer.h"
#include "protocol/file_io.h"
#include "protocol/protocol_file.h"
#include "temp_folder.h"

namespace bz {
namespace {

namespace fs = std::filesystem;

// A race whose only run is start number `n`.
ProtocolRows RaceOf(int n) {
  return {{"Nr.", "Name", "Vorname", "Jahrgang", "Res 1", "Res 2", "Km/h", "Zeit", "Platz"},
          {std::to_string(n), "Name" + std::to_string(n), "", "", "", "", "88,5", "40,23", "1"}};
}

// The start number of the only run in a protocol file, or -1.
int RaceIn(const std::string& path) {
  const auto rows = ReadProtocolFile(path, 9);
  if (!rows || rows->size() != 1) return -1;
  return std::stoi(rows->front()[0]);
}

TEST(BackupCopies, AreNamedAfterTheBackup) {
  EXPECT_EQ(BackupCopyPath("/p/Bergzeit2x-Sicherungsdatei.txt", 1),
            "/p/Bergzeit2x-Sicherungsdatei.1.txt");
  EXPECT_EQ(UnreadableBackupPath("/p/Bergzeit2x-Sicherungsdatei.txt", "2026-12-06-17-58"),
            "/p/Bergzeit2x-Sicherungsdatei.unlesbar-2026-12-06-17-58.txt");
}

// Seven destructive commands, each followed by a write: the five newest earlier backups are kept,
// newest as copy 1, and the backup holds the last race.
TEST(BackupWriter, KeepsFiveRotatedCopiesBeforeDestructiveCommands) {
  test::TempFolder folder;
  const std::string path = folder.File("Bergzeit2x-Sicherungsdatei.txt");
  BackupWriter writer(path);
  writer.KeepCopy();  // no backup yet: nothing to keep
  for (int race = 1; race <= 8; ++race) {
    if (race > 1) writer.KeepCopy();
    writer.Submit(RaceOf(race));
  }
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(RaceIn(path), 8);
  for (int copy = 1; copy <= 5; ++copy) {
    EXPECT_EQ(RaceIn(BackupCopyPath(path, copy)), 8 - copy) << "copy " << copy;
  }
  EXPECT_FALSE(fs::exists(BackupCopyPath(path, 6)));
  EXPECT_FALSE(fs::exists(BackupCopyPath(path, 0)));
}

// A table submitted before the copy is asked for is written first, so the copy holds the race
// as it was before the command; a second request without a write between keeps no duplicate.
TEST(BackupWriter, TheCopyHoldsWhatWasSubmittedBeforeIt) {
  test::TempFolder folder;
  const std::string path = folder.File("backup.txt");
  std::mutex gate;
  std::unique_lock hold(gate);
  // The first write waits at the gate, so everything after it queues up behind it.
  BackupWriter writer(path, [&](const std::string& p, std::string_view bytes) {
    std::lock_guard pass(gate);
    return WriteFileAtomically(p, bytes);
  });
  writer.Submit(RaceOf(1));
  writer.Submit(RaceOf(2));  // replaces 1 or waits behind it
  writer.KeepCopy();
  writer.KeepCopy();
  writer.Submit(RaceOf(3));
  writer.Submit(RaceOf(4));  // replaces 3
  hold.unlock();
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(RaceIn(path), 4);
  EXPECT_EQ(RaceIn(BackupCopyPath(path, 1)), 2);
  EXPECT_FALSE(fs::exists(BackupCopyPath(path, 2)));
}

TEST(BackupWriter, TellsEveryWriteResultOnItsThread) {
  test::TempFolder folder;
  std::mutex mutex;
  std::vector<bool> results;
  std::vector<std::string> paths;
  BackupWriter writer(folder.File("missing/backup.txt"), WriteFileAtomically,
                      [&](const IoResult& result) {
                        std::lock_guard lock(mutex);
                        results.push_back(result.ok());
                        paths.push_back(result.error().path);
                      });
  writer.Submit(RaceOf(1));
  EXPECT_FALSE(writer.Flush());
  fs::create_directory(folder.path() / "missing");
  writer.Submit(RaceOf(2));
  EXPECT_TRUE(writer.Flush());
  std::lock_guard lock(mutex);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_EQ(fs::path(paths[0]).parent_path(), folder.path() / "missing");
}

TEST(SetUnreadableBackupAside, MovesWhateverIsThereAndNeverReplacesAnything) {
  test::TempFolder folder;
  const std::string path = folder.File("Bergzeit2x-Sicherungsdatei.txt");
  fs::create_directory(path);  // a folder in the backup's place
  const auto first = SetUnreadableBackupAside(path, "2026-12-06-17-58");
  ASSERT_TRUE(first.ok()) << first.error().Describe();
  EXPECT_EQ(*first, folder.File("Bergzeit2x-Sicherungsdatei.unlesbar-2026-12-06-17-58.txt"));
  EXPECT_TRUE(fs::is_directory(*first));
  EXPECT_FALSE(fs::exists(path));

  ASSERT_TRUE(WriteFileAtomically(path, std::string("\0\0\0", 3)));
  const auto second = SetUnreadableBackupAside(path, "2026-12-06-17-58");
  ASSERT_TRUE(second.ok()) << second.error().Describe();
  EXPECT_EQ(*second, folder.File("Bergzeit2x-Sicherungsdatei.unlesbar-2026-12-06-17-58-2.txt"));
  EXPECT_TRUE(fs::is_directory(*first));
  EXPECT_TRUE(fs::is_regular_file(*second));
}

// flock locks belong to an open file, so a second lock in the same process conflicts like one in
// another process; a child process shows that the kernel frees the lock of a killed holder.
TEST(BackupLock, OneHolderPerBackupAndAKilledHoldersLockIsTakenOver) {
  test::TempFolder folder;
  const std::string path = folder.File("Bergzeit2x-Sicherungsdatei.txt");
  {
    BackupLock first(path);
    EXPECT_EQ(first.state(), BackupLock::State::kHeld);
    BackupLock second(path);
    EXPECT_EQ(second.state(), BackupLock::State::kHeldElsewhere);
  }
  EXPECT_EQ(BackupLock(path).state(), BackupLock::State::kHeld);  // released with its holder

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    BackupLock lock(path);
    const char state = lock.state() == BackupLock::State::kHeld ? 'h' : 'x';
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &state, 1);
    for (;;) ::pause();
  }
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  EXPECT_EQ(state, 'h');
  EXPECT_EQ(BackupLock(path).state(), BackupLock::State::kHeldElsewhere);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(fs::exists(BackupLock::LockFilePath(path)));  // the dead holder's file stays
  EXPECT_EQ(BackupLock(path).state(), BackupLock::State::kHeld);
}

TEST(BackupLock, FailsWithTheReasonWhenTheFolderIsMissing) {
  test::TempFolder folder;
  BackupLock lock(folder.File("missing/backup.txt"));
  EXPECT_EQ(lock.state(), BackupLock::State::kFailed);
  EXPECT_EQ(lock.error().error_number, ENOENT);
}

}  // namespace
}  // namespace bz
