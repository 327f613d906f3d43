#include "protocol/backup_copies.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "protocol/file_io.h"

namespace bz {
namespace {

namespace fs = std::filesystem;

// The backup's name with `infix` between its stem and its extension.
std::string WithInfix(const std::string& backup_path, const std::string& infix) {
  const fs::path path(backup_path);
  return (path.parent_path() / (path.stem().string() + infix + path.extension().string())).string();
}

int RenameRetrying(const std::string& from, const std::string& to) {
  int result = 0;
  do {
    result = ::rename(from.c_str(), to.c_str());
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

std::string BackupCopyPath(const std::string& backup_path, int number) {
  return WithInfix(backup_path, "." + std::to_string(number));
}

IoResult KeepBackupCopy(const std::string& backup_path, int copies) {
  if (copies < 1) return IoResult::Ok();
  if (::access(backup_path.c_str(), F_OK) != 0) return IoResult::Ok();  // nothing to keep
  for (int number = copies - 1; number >= 1; --number) {
    const std::string from = BackupCopyPath(backup_path, number);
    if (RenameRetrying(from, BackupCopyPath(backup_path, number + 1)) != 0 && errno != ENOENT) {
      return IoResult::Fail(from, errno);
    }
  }
  const std::string first = BackupCopyPath(backup_path, 1);
  // A link under a temporary name, renamed over copy 1, leaves the backup where it is.
  const std::string link_name = first + ".tmp-" + std::to_string(::getpid());
  ::unlink(link_name.c_str());
  if (::link(backup_path.c_str(), link_name.c_str()) == 0) {
    if (RenameRetrying(link_name, first) == 0) return IoResult::Ok();
    const int error_number = errno;
    ::unlink(link_name.c_str());
    return IoResult::Fail(first, error_number);
  }
  // A file system without hard links: a copy, on this (the writer's) thread.
  const IoResultOf<std::string> bytes = ReadFileBytes(backup_path);
  if (!bytes) return IoResult::Fail(bytes.error());
  return WriteFileAtomically(first, *bytes);
}

std::string UnreadableBackupPath(const std::string& backup_path, const std::string& date_time) {
  return WithInfix(backup_path, ".unlesbar-" + date_time);
}

IoResultOf<std::string> SetUnreadableBackupAside(const std::string& backup_path,
                                                 const std::string& date_time) {
  std::string target = UnreadableBackupPath(backup_path, date_time);
  // Two unreadable backups within one minute get the numbers -2, -3 and so on.
  for (int n = 2; ::access(target.c_str(), F_OK) == 0 || errno != ENOENT; ++n) {
    if (n > 1000) return IoError::FromErrno(target, EEXIST);
    target = UnreadableBackupPath(backup_path, date_time + "-" + std::to_string(n));
  }
  if (RenameRetrying(backup_path, target) != 0) return IoError::FromErrno(backup_path, errno);
  return target;
}

}  // namespace bz
