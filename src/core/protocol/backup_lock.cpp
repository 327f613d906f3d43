#include "protocol/backup_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace bz {

std::string BackupLock::LockFilePath(const std::string& backup_path) {
  const std::filesystem::path backup(backup_path);
  return (backup.parent_path() / ("." + backup.filename().string() + ".lock")).string();
}

BackupLock::BackupLock(const std::string& backup_path) : path_(LockFilePath(backup_path)) {
  do {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    error_ = IoError::FromErrno(path_, errno);
    return;
  }
  int result = 0;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    state_ = State::kHeld;
    return;
  }
  const int error_number = errno;
  ::close(fd_);
  fd_ = -1;
  if (error_number == EWOULDBLOCK) {
    state_ = State::kHeldElsewhere;
  } else {
    error_ = IoError::FromErrno(path_, error_number);
  }
}

BackupLock::~BackupLock() {
  // The file stays: removing it would let a program that opened it just before lock a file that
  // no longer has a name, beside a third program locking a new one.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace bz
