/*
 * Finds where the backup file lives, and runs the writer that keeps it current from one worker
 * thread that the constructor starts. Callers put tables or copy requests into one queue under
 * `mutex_`. The worker takes the jobs in order, formats each table, writes the companion and then
 * the backup, and records the job's sequence number as done. Flush waits until that number reaches
 * the count of jobs submitted. A packed table's buffers go back to `spare_` after its write, for
 * the next Submit to reuse.
 */
#include "protocol/backup_writer.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "protocol/backup_copies.h"
#include "protocol/protocol_file.h"

namespace bz {

std::string BackupFilePath(const std::string& program_folder, const std::string& title,
                           const std::string& fallback_data_folder) {
  namespace fs = std::filesystem;
  const std::string name = title + "-Sicherungsdatei.txt";
  std::error_code ec;
  const fs::path program(program_folder.empty() ? "." : program_folder);
  // The program folder is used only when it is a directory this process may both write to and
  // enter. An empty name means the current directory, and a failed check counts as false through
  // `ec`.
  if (fs::is_directory(program, ec) && ::access(program.c_str(), W_OK | X_OK) == 0) {
    return (program / name).string();
  }
  const fs::path fallback(fallback_data_folder);
  // A failure to create the folder is not reported here; the path is returned regardless.
  fs::create_directories(fallback, ec);
  return (fallback / name).string();
}

BackupWriter::CopyKeeper BackupWriter::DefaultCopyKeeper() {
  return [](const std::string& path) { return KeepBackupCopy(path); };
}

BackupWriter::BackupWriter(std::string path, FileWriter write_file, ResultHandler on_result,
                           CopyKeeper keep_copy, std::string companion_path)
    : path_(std::move(path)),
      write_file_(std::move(write_file)),
      on_result_(std::move(on_result)),
      keep_copy_(std::move(keep_copy)),
      companion_path_(std::move(companion_path)) {
  // `worker_` is declared last, so every member that Run reads is already initialised when the
  // thread starts.
  worker_ = std::thread([this] { Run(); });
}

BackupWriter::~BackupWriter() {
  {
    std::lock_guard lock(mutex_);
    // Stop is set under the mutex so the worker cannot miss it between checking its condition and
    // waiting. The worker still drains every queued job before it returns, so join also waits for
    // the pending writes.
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void BackupWriter::Submit(ProtocolRows&& rows) {
  // An rvalue table goes into the job as it is, with no packing.
  Hand(Table(std::move(rows)));
}

void BackupWriter::Submit(const ProtocolRows& rows) {
  Submit(rows, std::string());
}

void BackupWriter::Submit(const ProtocolRows& rows, std::string companion) {
  // Packing into the memory of an earlier table spares the calling thread fresh pages.
  PackedTable packed;
  {
    std::lock_guard lock(mutex_);
    // The spare is taken under the mutex because the worker puts it back there after each packed
    // write.
    packed = std::move(spare_);
  }
  Pack(rows, packed);
  std::optional<std::string> with;
  // An empty companion counts as none, so a table still waiting keeps the companion it already
  // has.
  if (!companion.empty()) with = std::move(companion);
  Hand(Table(std::move(packed)), std::move(with));
}

// Example: rows {{"ab","c"},{}} give texts "abc", cell_ends {2,3} and row_sizes {2,0}. Clearing
// keeps the capacity of the buffers.
void BackupWriter::Pack(const ProtocolRows& rows, PackedTable& packed) {
  packed.texts.clear();
  packed.cell_ends.clear();
  packed.row_sizes.clear();
  // One pass over the table: the buffers of earlier tables are normally large enough already.
  packed.row_sizes.reserve(rows.size());
  for (const auto& row : rows) {
    packed.row_sizes.push_back(static_cast<uint32_t>(row.size()));
    for (const auto& cell : row) {
      packed.texts += cell;
      packed.cell_ends.push_back(static_cast<uint32_t>(packed.texts.size()));
    }
  }
}

// Rebuilds each cell from the previous cell's end to its own. With texts "abc" and cell_ends
// {2,3}, the cells are "ab" (start 0, length 2) and "c" (start 2, length 1).
ProtocolRows BackupWriter::Unpack(const PackedTable& packed) {
  ProtocolRows rows;
  rows.reserve(packed.row_sizes.size());
  std::size_t cell = 0;
  std::size_t start = 0;
  for (const uint32_t size : packed.row_sizes) {
    auto& row = rows.emplace_back();
    row.reserve(size);
    for (uint32_t i = 0; i < size; ++i, ++cell) {
      row.push_back(packed.texts.substr(start, packed.cell_ends[cell] - start));
      start = packed.cell_ends[cell];
    }
  }
  return rows;
}

void BackupWriter::Hand(Table table, std::optional<std::string> companion) {
  {
    std::lock_guard lock(mutex_);
    // A table still waiting is replaced by the newer one; the worker frees the old one, so that
    // the caller does not spend its time on it. A table waiting before a copy stays: the copy
    // keeps what it wrote.
    if (!jobs_.empty() && std::holds_alternative<Table>(jobs_.back().work)) {
      discarded_.push_back(std::move(std::get<Table>(jobs_.back().work)));
      jobs_.back().work = std::move(table);
      // The new sequence number makes Flush wait for the newer table; the replaced table's old
      // number is never reported as done.
      jobs_.back().sequence = ++submitted_;
      if (companion) jobs_.back().companion = std::move(companion);
    } else {
      // When the queue is empty or ends in a copy request, the table gets its own job, so it is
      // written after that copy.
      jobs_.push_back(Job{std::move(table), ++submitted_, std::move(companion)});
    }
  }
  wake_.notify_one();
}

void BackupWriter::KeepCopy() {
  {
    std::lock_guard lock(mutex_);
    // With an empty queue, the copy is skipped when the last finished job kept a copy. With queued
    // jobs, it is skipped when the last one is already a copy request.
    if (jobs_.empty() ? copy_is_current_ : std::holds_alternative<CopyRequest>(jobs_.back().work)) {
      return;
    }
    jobs_.push_back(Job{CopyRequest{}, ++submitted_, std::nullopt});
  }
  wake_.notify_one();
}

IoResult BackupWriter::Flush() {
  std::unique_lock lock(mutex_);
  // Jobs finish in order with rising sequence numbers, so `done_` equals `submitted_` only once
  // the newest job has ended.
  progress_.wait(lock, [this] { return done_ == submitted_; });
  return last_result_;
}

IoResult BackupWriter::LastResult() const {
  std::lock_guard lock(mutex_);
  return last_result_;
}

void BackupWriter::Run() {
  // Stale temporary files are removed on the worker, before its first write.
  RemoveStaleTemporaryFiles(path_);
  if (!companion_path_.empty()) RemoveStaleTemporaryFiles(companion_path_);
  std::unique_lock lock(mutex_);
  for (;;) {
    // Replaced tables alone also wake the worker, so they are freed even when nothing new is
    // queued.
    wake_.wait(lock, [this] { return !jobs_.empty() || !discarded_.empty() || stop_; });
    std::vector<Table> discarded = std::exchange(discarded_, {});
    if (jobs_.empty()) {
      if (!discarded.empty()) {
        // The old tables are freed without the lock held, so callers never wait on that
        // deallocation.
        lock.unlock();
        discarded.clear();
        lock.lock();
        continue;
      }
      // Stop ends the loop only once `jobs_` is empty.
      return;  // stop asked and nothing left to write
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();

    discarded.clear();
    if (std::holds_alternative<CopyRequest>(job.work)) {
      // A copy that cannot be kept must not stop the writes that follow.
      static_cast<void>(keep_copy_(path_));
      lock.lock();
      copy_is_current_ = true;
      done_ = job.sequence;
      progress_.notify_all();
      continue;
    }
    Table& table = std::get<Table>(job.work);
    const auto* packed = std::get_if<PackedTable>(&table);
    // Formatting runs without the lock held, so Submit is not blocked during it.
    const std::string bytes = packed != nullptr ? FormatProtocolFile(Unpack(*packed))
                                                : FormatProtocolFile(std::get<ProtocolRows>(table));
    // The companion first: it may be newer than the backup, never older.
    IoResult companion_result = IoResult::Ok();
    if (job.companion && !companion_path_.empty()) {
      companion_result = write_file_(companion_path_, *job.companion);
    }
    IoResult result = write_file_(path_, bytes);
    // A failure of the backup itself wins; a companion failure is reported only when the backup
    // write succeeded.
    if (result && !companion_result) result = std::move(companion_result);
    if (on_result_) on_result_(result);

    lock.lock();
    // Pack clears these buffers before reuse, so only their capacity carries over.
    if (packed != nullptr) spare_ = std::move(std::get<PackedTable>(table));
    // A write makes any kept copy out of date, so the next KeepCopy queues a new one.
    copy_is_current_ = false;
    done_ = job.sequence;
    last_result_ = std::move(result);
    progress_.notify_all();
  }
}

}  // namespace bz
