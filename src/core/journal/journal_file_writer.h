#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/io_result.h"

namespace bz {

// Where the impulse journal lives: beside the backup, as "<title>-Impulse.txt".
std::string JournalFilePath(const std::string& backup_path, const std::string& title);

// Appends lines to the impulse journal file without making the user-interface thread wait for
// the disk: Append() only queues them; a worker thread writes whatever is queued in one write and
// syncs it to the disk (fdatasync) at once, so a crash loses at most what was queued in the last
// few milliseconds and never cuts an earlier line. A line that an earlier crash cut off is
// removed when the file is opened; an empty file gets the head line.
class JournalFileWriter {
 public:
  explicit JournalFileWriter(std::string path);
  // Writes what is queued, then stops the worker.
  ~JournalFileWriter();
  JournalFileWriter(const JournalFileWriter&) = delete;
  JournalFileWriter& operator=(const JournalFileWriter&) = delete;

  // Whether the file could be opened; nothing is written after a failure.
  const IoResult& OpenResult() const { return open_result_; }
  // The file's complete lines as they were found when it was opened.
  const std::string& ExistingText() const { return existing_text_; }

  // Queues one line (without its line end) and returns at once.
  void Append(std::string_view line);
  // Waits until everything queued is on the disk; the result of the last write.
  IoResult Flush();
  // The result of the last write that ended, without waiting.
  IoResult LastResult() const;

  const std::string& path() const { return path_; }

  // How long a failed write waits before it is tried again.
  static constexpr int kRetryMs = 100;

 private:
  IoResult Open();
  IoResult WriteAndSync(const std::string& bytes);
  void Run();

  const std::string path_;
  int fd_ = -1;
  IoResult open_result_ = IoResult::Ok();
  std::string existing_text_;
  uint64_t file_size_ = 0;  // only the worker touches it after the constructor

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable progress_;
  std::string pending_;
  uint64_t queued_ = 0;   // lines queued so far
  uint64_t written_ = 0;  // lines on the disk
  IoResult last_result_ = IoResult::Ok();
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace bz
