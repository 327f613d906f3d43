#include "journal/journal_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "journal/journal_entry.h"

namespace bz {

std::string JournalFilePath(const std::string& backup_path, const std::string& title) {
  const std::filesystem::path folder = std::filesystem::path(backup_path).parent_path();
  return (folder / (title + "-Impulse.txt")).string();
}

JournalFileWriter::JournalFileWriter(std::string path) : path_(std::move(path)) {
  open_result_ = Open();
  if (!open_result_) return;
  worker_ = std::thread([this] { Run(); });
}

JournalFileWriter::~JournalFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (fd_ >= 0) ::close(fd_);
}

IoResult JournalFileWriter::Open() {
  bool created = false;
  fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    created = fd_ >= 0;
  }
  if (fd_ < 0) return IoResult::Fail(path_, errno);

  struct stat info {};
  if (::fstat(fd_, &info) != 0) return IoResult::Fail(path_, errno);
  if (!S_ISREG(info.st_mode)) return IoResult::Fail(path_, "keine Datei");
  std::string text(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n =
        ::pread(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoResult::Fail(path_, errno);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  text.resize(done);
  // A line a crash cut off is dropped, so that every line of the file stays whole.
  const size_t last_end = text.rfind('\n');
  text.resize(last_end == std::string::npos ? 0 : last_end + 1);
  if (text.size() != static_cast<size_t>(info.st_size) &&
      ::ftruncate(fd_, static_cast<off_t>(text.size())) != 0) {
    return IoResult::Fail(path_, errno);
  }
  file_size_ = text.size();
  existing_text_ = std::move(text);
  if (file_size_ == 0) {
    const std::string head = std::string(kJournalHead) + "\n";
    if (IoResult written = WriteAndSync(head); !written) return written;
  }
  if (created) {
    // The new file's name must survive a power cut as well as its lines.
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return IoResult::Ok();
}

void JournalFileWriter::Append(std::string_view line) {
  {
    std::lock_guard lock(mutex_);
    pending_.append(line);
    pending_ += '\n';
    ++queued_;
  }
  wake_.notify_one();
}

IoResult JournalFileWriter::Flush() {
  std::unique_lock lock(mutex_);
  if (!worker_.joinable()) return open_result_;
  const uint64_t target = queued_;
  // A write that keeps failing ends the wait with its reason.
  progress_.wait(lock, [&] { return written_ >= target || !last_result_; });
  return last_result_;
}

IoResult JournalFileWriter::LastResult() const {
  std::lock_guard lock(mutex_);
  return last_result_;
}

// One write of whole lines, then fdatasync. A write that fails halfway is cut back, so that the
// file never ends in half a line while the program runs on.
IoResult JournalFileWriter::WriteAndSync(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      if (::ftruncate(fd_, static_cast<off_t>(file_size_)) != 0) {
        // The cut-off line is dropped when the file is next opened.
      }
      return IoResult::Fail(path_, error);
    }
    done += static_cast<size_t>(n);
  }
  file_size_ += bytes.size();
  if (::fdatasync(fd_) != 0) return IoResult::Fail(path_, errno);
  return IoResult::Ok();
}

void JournalFileWriter::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) break;  // stopped with nothing left
    std::string batch;
    batch.swap(pending_);
    const uint64_t lines = queued_;
    lock.unlock();
    IoResult result = WriteAndSync(batch);
    lock.lock();
    const bool failed = !result;
    last_result_ = std::move(result);
    if (failed) {
      // Keep the lines and try again: a full disk may get room.
      pending_.insert(0, batch);
      progress_.notify_all();
      if (stop_) break;
      wake_.wait_for(lock, std::chrono::milliseconds(kRetryMs), [&] { return stop_; });
      continue;
    }
    written_ = lines;
    progress_.notify_all();
  }
}

}  // namespace bz
