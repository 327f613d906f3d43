#pragma once

#include <string>

#include "platform/io_result.h"

namespace bz {

// How many earlier backups the destructive commands keep.
inline constexpr int kKeptBackupCopies = 5;

// Copy `number` of the backup: "Bergzeit2x-Sicherungsdatei.txt" ->
// "Bergzeit2x-Sicherungsdatei.1.txt".
std::string BackupCopyPath(const std::string& backup_path, int number);

// Keeps the backup as it is now as copy 1; copy 1 becomes copy 2 and so on, the oldest of `copies`
// is dropped. The copies move by renames; copy 1 is a hard link of the backup (a real copy on a
// file system without links), so the backup itself stays in place. A missing backup keeps
// nothing and is no failure.
IoResult KeepBackupCopy(const std::string& backup_path, int copies = kKeptBackupCopies);

// The name a backup that cannot be read is moved to:
// "Bergzeit2x-Sicherungsdatei.unlesbar-2026-12-06-17-58.txt".
std::string UnreadableBackupPath(const std::string& backup_path, const std::string& date_time);

// Moves an unreadable backup (a file or whatever is in its place) aside under
// UnreadableBackupPath, never replacing anything; gives the new path.
IoResultOf<std::string> SetUnreadableBackupAside(const std::string& backup_path,
                                                 const std::string& date_time);

}  // namespace bz
