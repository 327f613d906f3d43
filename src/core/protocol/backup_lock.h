#pragma once

#include <string>

#include "platform/io_result.h"

namespace bz {

// One running program per backup file. The lock is an flock on a lock file beside the backup
// (the backup itself is replaced by renames, so a lock on it would be lost with its first
// write). The kernel releases the lock when the holding process ends, however it ends, so the
// lock of a crashed program is simply taken over; the lock file itself stays.
class BackupLock {
 public:
  enum class State {
    kHeld,           // this program holds the lock
    kHeldElsewhere,  // another running program holds it
    kFailed,         // the lock file could not be opened; nothing is locked
  };

  // Tries to take the lock of the backup at `backup_path`, without waiting.
  explicit BackupLock(const std::string& backup_path);
  ~BackupLock();
  BackupLock(const BackupLock&) = delete;
  BackupLock& operator=(const BackupLock&) = delete;

  State state() const { return state_; }
  // Why the lock file could not be opened (state kFailed).
  const IoError& error() const { return error_; }
  const std::string& path() const { return path_; }

  // The lock file of a backup: "." + the backup's name + ".lock" in the same folder.
  static std::string LockFilePath(const std::string& backup_path);

 private:
  std::string path_;
  State state_ = State::kFailed;
  IoError error_;
  int fd_ = -1;
};

}  // namespace bz
