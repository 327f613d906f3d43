#include "protocol/backup_writer.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "protocol/protocol_file.h"

namespace bz {

std::string BackupFilePath(const std::string& program_folder, const std::string& title,
                           const std::string& fallback_data_folder) {
  namespace fs = std::filesystem;
  const std::string name = title + "-Sicherungsdatei.txt";
  std::error_code ec;
  const fs::path program(program_folder.empty() ? "." : program_folder);
  if (fs::is_directory(program, ec) && ::access(program.c_str(), W_OK | X_OK) == 0) {
    return (program / name).string();
  }
  const fs::path fallback(fallback_data_folder);
  fs::create_directories(fallback, ec);
  return (fallback / name).string();
}

BackupWriter::BackupWriter(std::string path, FileWriter write_file)
    : path_(std::move(path)), write_file_(std::move(write_file)) {
  worker_ = std::thread([this] { Run(); });
}

BackupWriter::~BackupWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void BackupWriter::Submit(ProtocolRows rows) {
  {
    std::lock_guard lock(mutex_);
    // A table still waiting is replaced by the newer one; the worker frees the old one, so that
    // the caller does not spend its time on it.
    if (pending_) discarded_.push_back(std::move(*pending_));
    pending_ = std::move(rows);
    ++submitted_;
  }
  wake_.notify_one();
}

bool BackupWriter::Flush() {
  std::unique_lock lock(mutex_);
  progress_.wait(lock, [this] { return done_ == submitted_; });
  return last_ok_;
}

void BackupWriter::Run() {
  RemoveStaleTemporaryFiles(path_);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || !discarded_.empty() || stop_; });
    std::vector<ProtocolRows> discarded = std::exchange(discarded_, {});
    if (!pending_) {
      if (!discarded.empty()) {
        lock.unlock();
        discarded.clear();
        lock.lock();
        continue;
      }
      return;  // stop asked and nothing left to write
    }
    ProtocolRows rows = std::move(*pending_);
    pending_.reset();
    const uint64_t sequence = submitted_;
    lock.unlock();

    discarded.clear();
    const bool ok = write_file_(path_, FormatProtocolFile(rows));
    rows.clear();

    lock.lock();
    done_ = sequence;
    last_ok_ = ok;
    progress_.notify_all();
  }
}

}  // namespace bz
