#pragma once

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "serial/com_port_names.h"
#include "serial/serial_device.h"
#include "serial/serial_types.h"

namespace bz::test {

// The hardware behind one fake port: input lines the test switches, and what the port did.
// Like TIOCMIWAIT, a wait wakes on every change of a watched line after the wait began (a line
// that toggles and returns still wakes it); a change before the wait began does not, so tests
// call AwaitWaiter() before they switch lines.
class FakeSerialLine {
 public:
  using Clock = std::chrono::steady_clock;

  // --- the test's side
  void SetLines(uint32_t lines) {
    {
      std::lock_guard lock(mutex_);
      const uint32_t changed = lines_ ^ lines;
      for (int bit = 0; bit < 32; ++bit) {
        if (changed & (1u << bit)) ++changes_[bit];
      }
      lines_ = lines;
    }
    cv_.notify_all();
  }
  uint32_t lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Unplugs the adapter: every later call fails with EIO, a waiting call returns EIO.
  void Vanish() {
    {
      std::lock_guard lock(mutex_);
      gone_ = true;
    }
    cv_.notify_all();
  }
  // false: WaitForLineChange answers ENOTTY, like a driver without TIOCMIWAIT.
  void SetWaitSupported(bool supported) {
    std::lock_guard lock(mutex_);
    wait_supported_ = supported;
  }
  // false: GetModemLines answers ENOTTY, like a pseudo-terminal.
  void SetHasModemLines(bool has) {
    std::lock_guard lock(mutex_);
    has_lines_ = has;
  }
  void SetOpenError(int error) {
    std::lock_guard lock(mutex_);
    open_error_ = error;
  }
  void SetConfigureError(int error) {
    std::lock_guard lock(mutex_);
    configure_error_ = error;
  }
  void SetInQueue(int count) {
    std::lock_guard lock(mutex_);
    in_queue_ = count;
  }
  // Waits until a worker is blocked in WaitForLineChange.
  bool AwaitWaiter(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return waiting_ > 0; });
  }
  // Waits until the lines were read `count` times in all.
  bool AwaitLineReads(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return line_reads_ >= count; });
  }
  // Waits until workers have purged the device `count` times in all (a worker purges as it ends).
  bool AwaitPurges(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return purges_ >= count; });
  }

  // --- what happened
  int opens() const { return Get(&FakeSerialLine::opens_); }
  int open_devices() const { return Get(&FakeSerialLine::open_devices_); }
  int waits() const { return Get(&FakeSerialLine::waits_); }
  int line_reads() const { return Get(&FakeSerialLine::line_reads_); }
  int purges() const { return Get(&FakeSerialLine::purges_); }
  int calls_after_gone() const { return Get(&FakeSerialLine::calls_after_gone_); }
  uint32_t last_wait_mask() const {
    std::lock_guard lock(mutex_);
    return last_wait_mask_;
  }
  std::optional<LineSettings> last_settings() const {
    std::lock_guard lock(mutex_);
    return last_settings_;
  }

 private:
  friend class FakeSerialDevice;
  friend class FakeSerialDeviceFactory;

  int Get(int FakeSerialLine::*field) const {
    std::lock_guard lock(mutex_);
    return this->*field;
  }

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  uint32_t lines_ = 0;
  uint64_t changes_[32] = {};
  bool gone_ = false;
  bool wait_supported_ = true;
  bool has_lines_ = true;
  int open_error_ = 0;
  int configure_error_ = 0;
  int in_queue_ = 0;
  int waiting_ = 0;
  int opens_ = 0;
  int open_devices_ = 0;
  int waits_ = 0;
  int line_reads_ = 0;
  int purges_ = 0;
  int calls_after_gone_ = 0;
  uint32_t last_wait_mask_ = 0;
  std::optional<LineSettings> last_settings_;
};

class FakeSerialDevice final : public SerialDevice {
 public:
  explicit FakeSerialDevice(std::shared_ptr<FakeSerialLine> line) : line_(std::move(line)) {}
  ~FakeSerialDevice() override {
    std::lock_guard lock(line_->mutex_);
    --line_->open_devices_;
  }

  int Configure(const LineSettings& settings) override {
    std::lock_guard lock(line_->mutex_);
    if (line_->gone_) return Gone();
    line_->last_settings_ = settings;
    return line_->configure_error_;
  }
  int GetModemLines(uint32_t* lines) override {
    std::lock_guard lock(line_->mutex_);
    if (line_->gone_) return Gone();
    ++line_->line_reads_;
    line_->cv_.notify_all();
    if (!line_->has_lines_) return ENOTTY;
    *lines = line_->lines_;
    return 0;
  }
  int InQueueCount(int* count) override {
    std::lock_guard lock(line_->mutex_);
    if (line_->gone_) return Gone();
    *count = line_->in_queue_;
    return 0;
  }
  int WaitForLineChange(uint32_t lines) override {
    std::unique_lock lock(line_->mutex_);
    if (line_->gone_) return Gone();
    if (!line_->has_lines_ || !line_->wait_supported_) return ENOTTY;
    if (cancelled_) return EINTR;
    ++line_->waits_;
    line_->last_wait_mask_ = lines;
    uint64_t start[32];
    for (int i = 0; i < 32; ++i) start[i] = line_->changes_[i];
    auto changed = [&] {
      for (int i = 0; i < 32; ++i) {
        if ((lines & (1u << i)) && line_->changes_[i] != start[i]) return true;
      }
      return false;
    };
    ++line_->waiting_;
    line_->cv_.notify_all();
    line_->cv_.wait(lock, [&] { return line_->gone_ || cancelled_ || changed(); });
    --line_->waiting_;
    if (line_->gone_) return EIO;
    if (cancelled_) return EINTR;
    return 0;
  }
  void CancelWait() override {
    {
      std::lock_guard lock(line_->mutex_);
      cancelled_ = true;
    }
    line_->cv_.notify_all();
  }
  void PurgeInput() override {
    {
      std::lock_guard lock(line_->mutex_);
      ++line_->purges_;
    }
    line_->cv_.notify_all();
  }

 private:
  int Gone() {
    ++line_->calls_after_gone_;
    return EIO;
  }
  std::shared_ptr<FakeSerialLine> line_;
  bool cancelled_ = false;  // guarded by line_->mutex_
};

// Hands out fake devices; each port number has its own FakeSerialLine. A device is held
// exclusively: opening a port whose device is open fails with EWOULDBLOCK.
class FakeSerialDeviceFactory final : public SerialDeviceFactory {
 public:
  FakeSerialLine& Line(uint8_t port) {
    std::lock_guard lock(mutex_);
    auto& slot = lines_[port];
    if (!slot) slot = std::make_shared<FakeSerialLine>();
    return *slot;
  }

  // A made-up folder: these devices exist only in memory.
  std::string DevicePath(uint8_t port) const override {
    return ComPortDevicePath("/fake-dev", port);
  }

  std::unique_ptr<SerialDevice> Open(uint8_t port, int* error) override {
    std::shared_ptr<FakeSerialLine> line;
    {
      std::lock_guard lock(mutex_);
      line = lines_[port];
    }
    if (!line) {
      *error = ENOENT;
      return nullptr;
    }
    std::lock_guard lock(line->mutex_);
    if (line->open_error_ != 0) {
      *error = line->open_error_;
      return nullptr;
    }
    if (line->open_devices_ > 0) {
      *error = EWOULDBLOCK;
      return nullptr;
    }
    ++line->opens_;
    ++line->open_devices_;
    *error = 0;
    return std::make_unique<FakeSerialDevice>(line);
  }

 private:
  std::mutex mutex_;
  std::map<uint8_t, std::shared_ptr<FakeSerialLine>> lines_;
};

}  // namespace bz::test
