#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "protocol/file_io.h"
#include "protocol/protocol_rows.h"

namespace bz {

// Where the automatic backup lives: the program folder followed by the application title and
// "-Sicherungsdatei.txt". When the program folder cannot be written (an installed program), the
// per-user data folder instead, which is created when missing. The backup is read from and written
// to the same place.
std::string BackupFilePath(const std::string& program_folder, const std::string& title,
                           const std::string& fallback_data_folder);

// Keeps the automatic backup file up to date without making the user-interface thread wait for
// the disk: Submit() only hands the table over; a worker thread formats it as a protocol file and
// replaces the backup atomically. Tables submitted while a write is running collapse into the
// newest, so the file always ends up holding the last table submitted. On start the worker removes
// temporary files that earlier, crashed runs left beside the backup.
class BackupWriter {
 public:
  // Replaces the file at `path` with `bytes`; fails with the path and the reason.
  using FileWriter = std::function<IoResult(const std::string& path, std::string_view bytes)>;
  // Told the result of every write, on the writer's thread.
  using ResultHandler = std::function<void(const IoResult& result)>;
  // Keeps the backup as it is as a copy (KeepBackupCopy), on the writer's thread.
  using CopyKeeper = std::function<IoResult(const std::string& path)>;

  // `companion_path`: a small file that a table may bring along (Submit with companion bytes); it
  // is written by the same writer, just before the backup, so that it is never older.
  explicit BackupWriter(std::string path, FileWriter write_file = WriteFileAtomically,
                        ResultHandler on_result = {}, CopyKeeper keep_copy = DefaultCopyKeeper(),
                        std::string companion_path = {});
  // Writes what is still pending, then stops the worker.
  ~BackupWriter();

  BackupWriter(const BackupWriter&) = delete;
  BackupWriter& operator=(const BackupWriter&) = delete;

  // Hands a table over for writing and returns at once. A table the caller passes with std::move
  // is taken as it is; otherwise its texts are packed into one block, which is far cheaper than
  // copying the table cell by cell.
  void Submit(ProtocolRows&& rows);
  void Submit(const ProtocolRows& rows);
  // The same, with the companion file's new content. A table that replaces one still waiting
  // takes its companion along when it brings none of its own.
  void Submit(const ProtocolRows& rows, std::string companion);

  // Keeps the backup file as it is once every table submitted so far is written, before any table
  // submitted later: the destructive commands call this before they change the protocol. Two
  // calls without a write between keep one copy.
  void KeepCopy();

  // Waits until every table submitted so far has been written (or its write has failed).
  // Returns the result of the last write (success when nothing was ever submitted).
  IoResult Flush();

  // The result of the last write that has ended, without waiting (success before the first).
  IoResult LastResult() const;

  const std::string& path() const { return path_; }

  static CopyKeeper DefaultCopyKeeper();

 private:
  // A table's texts in one block: cheap to take on the calling thread.
  struct PackedTable {
    std::string texts;
    std::vector<uint32_t> cell_ends;  // where each cell ends in `texts`
    std::vector<uint32_t> row_sizes;  // cells per row
  };
  using Table = std::variant<ProtocolRows, PackedTable>;
  struct CopyRequest {};
  struct Job {
    std::variant<Table, CopyRequest> work;
    uint64_t sequence = 0;
    std::optional<std::string> companion;  // with a table only
  };

  static void Pack(const ProtocolRows& rows, PackedTable& packed);
  static ProtocolRows Unpack(const PackedTable& packed);
  void Hand(Table table, std::optional<std::string> companion = std::nullopt);
  void Run();

  const std::string path_;
  const FileWriter write_file_;
  const ResultHandler on_result_;
  const CopyKeeper keep_copy_;
  const std::string companion_path_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;      // worker: a table is pending or stop is asked
  std::condition_variable progress_;  // Flush(): a write has ended
  std::deque<Job> jobs_;              // in order; a table replaces a table still waiting at the end
  bool copy_is_current_ = false;      // the last job done kept a copy, nothing was written since
  std::vector<Table> discarded_;      // replaced tables, freed by the worker
  PackedTable spare_;                 // the last packed table written, kept for its memory
  uint64_t submitted_ = 0;
  uint64_t done_ = 0;
  IoResult last_result_ = IoResult::Ok();
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace bz
