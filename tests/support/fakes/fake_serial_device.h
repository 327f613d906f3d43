#pragma once

#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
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
// call AwaitWaiter() before they switch lines. Like TIOCGICOUNT, every line counts its
// transitions. A hook lets a test change lines at a chosen moment of the worker's calls.
class FakeSerialLine {
 public:
  using Clock = std::chrono::steady_clock;
  // The device calls after which the hook runs (on the calling thread, without the lock held).
  enum class Call { kReadLines, kReadCounters, kWaitReturned };
  using Hook = std::function<void(FakeSerialLine&, Call)>;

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
  // Sets the lines to `lines`, each changed line with `edges` transitions (odd: it ends changed)
  // at once: a bouncing contact whose edges come faster than any read, as the counters see it.
  void SetLinesBouncing(uint32_t lines, int edges) {
    {
      std::lock_guard lock(mutex_);
      const uint32_t changed = lines_ ^ lines;
      for (int bit = 0; bit < 32; ++bit) {
        if (changed & (1u << bit)) changes_[bit] += static_cast<uint64_t>(edges);
      }
      lines_ = lines;
    }
    cv_.notify_all();
  }
  // Switches `lines` on and off again at once: a pulse no level read can see.
  void Pulse(uint32_t lines) {
    const uint32_t before = this->lines();
    SetLines(before ^ lines);
    SetLines(before);
  }
  // Unplugs the adapter: every later call fails with EIO, a waiting call returns EIO, and the
  // device cannot be opened (ENOENT) until Reappear().
  void Vanish() {
    {
      std::lock_guard lock(mutex_);
      ++vanished_;
      present_ = false;
    }
    cv_.notify_all();
  }
  // Plugs the adapter in again: the port can be opened; devices opened before stay dead.
  void Reappear() {
    std::lock_guard lock(mutex_);
    present_ = true;
  }
  // false: GetLineCounters answers ENOTTY, like a driver without TIOCGICOUNT.
  void SetCountersSupported(bool supported) {
    std::lock_guard lock(mutex_);
    counters_supported_ = supported;
  }
  // Runs `hook` after each device call of the worker (see Call); an empty hook runs nothing.
  void SetHook(Hook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::make_shared<Hook>(std::move(hook));
  }
  // Whether the last Configure raised DTR and RTS (as a real device's modem outputs).
  bool dtr() const {
    std::lock_guard lock(mutex_);
    return dtr_;
  }
  bool rts() const {
    std::lock_guard lock(mutex_);
    return rts_;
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
  // What the latest WaitForLineChange returned (0, ETIMEDOUT, EINTR...); readable from its hook.
  int last_wait_result() const { return Get(&FakeSerialLine::last_wait_result_); }
  int line_reads() const { return Get(&FakeSerialLine::line_reads_); }
  int purges() const { return Get(&FakeSerialLine::purges_); }
  int calls_after_gone() const { return Get(&FakeSerialLine::calls_after_gone_); }
  uint32_t last_wait_mask() const {
    std::lock_guard lock(mutex_);
    return last_wait_mask_;
  }
  // The time-out the worker gave its last wait.
  std::chrono::milliseconds last_wait_timeout() const {
    std::lock_guard lock(mutex_);
    return last_wait_timeout_;
  }
  // Waits until the worker began `count` waits in all.
  bool AwaitWaits(int count, std::chrono::milliseconds patience = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, patience, [&] { return waits_ >= count; });
  }
  // Waits until the worker began a wait with time-out `timeout`.
  bool AwaitWaitWithTimeout(std::chrono::milliseconds timeout,
                            std::chrono::milliseconds patience = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, patience,
                        [&] { return waiting_ > 0 && last_wait_timeout_ == timeout; });
  }
  std::optional<LineSettings> last_settings() const {
    std::lock_guard lock(mutex_);
    return last_settings_;
  }

 private:
  friend class FakeSerialDevice;
  friend class FakeSerialDeviceFactory;

  void RunHook(Call call) {
    std::shared_ptr<Hook> hook;
    {
      std::lock_guard lock(mutex_);
      hook = hook_;
    }
    if (hook && *hook) (*hook)(*this, call);
  }

  int Get(int FakeSerialLine::*field) const {
    std::lock_guard lock(mutex_);
    return this->*field;
  }

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  uint32_t lines_ = 0;
  uint64_t changes_[32] = {};
  int vanished_ = 0;  // devices opened before the last Vanish() are dead
  bool present_ = true;
  bool counters_supported_ = true;
  bool dtr_ = false;
  bool rts_ = false;
  std::shared_ptr<Hook> hook_;
  bool wait_supported_ = true;
  bool has_lines_ = true;
  int open_error_ = 0;
  int configure_error_ = 0;
  int in_queue_ = 0;
  int waiting_ = 0;
  int opens_ = 0;
  int open_devices_ = 0;
  int waits_ = 0;
  int last_wait_result_ = -1;
  int line_reads_ = 0;
  int purges_ = 0;
  int calls_after_gone_ = 0;
  uint32_t last_wait_mask_ = 0;
  std::chrono::milliseconds last_wait_timeout_{0};
  std::optional<LineSettings> last_settings_;
};

class FakeSerialDevice final : public SerialDevice {
 public:
  FakeSerialDevice(std::shared_ptr<FakeSerialLine> line, int vanished)
      : line_(std::move(line)), vanished_at_open_(vanished) {}
  ~FakeSerialDevice() override {
    std::lock_guard lock(line_->mutex_);
    --line_->open_devices_;
  }

  int Configure(const LineSettings& settings) override {
    std::lock_guard lock(line_->mutex_);
    if (Dead()) return Gone();
    line_->last_settings_ = settings;
    if (line_->configure_error_ != 0) return line_->configure_error_;
    line_->dtr_ = settings.dtr;
    line_->rts_ = settings.flow == FlowControlSetting::kRtsCts;
    return 0;
  }
  int GetModemLines(uint32_t* lines) override {
    {
      std::lock_guard lock(line_->mutex_);
      if (Dead()) return Gone();
      ++line_->line_reads_;
      line_->cv_.notify_all();
      if (!line_->has_lines_) return ENOTTY;
      *lines = line_->lines_;
    }
    line_->RunHook(FakeSerialLine::Call::kReadLines);
    return 0;
  }
  int GetLineCounters(LineCounters* counters) override {
    {
      std::lock_guard lock(line_->mutex_);
      if (Dead()) return Gone();
      if (!line_->has_lines_ || !line_->counters_supported_) return ENOTTY;
      auto count = [&](uint32_t line) {
        for (int bit = 0; bit < 32; ++bit) {
          if (line == (1u << bit)) return static_cast<uint32_t>(line_->changes_[bit]);
        }
        return 0u;
      };
      counters->cts = count(modem_line::kCTS);
      counters->dsr = count(modem_line::kDSR);
      counters->ring = count(modem_line::kRing);
      counters->rlsd = count(modem_line::kRLSD);
    }
    line_->RunHook(FakeSerialLine::Call::kReadCounters);
    return 0;
  }
  int InQueueCount(int* count) override {
    std::lock_guard lock(line_->mutex_);
    if (Dead()) return Gone();
    *count = line_->in_queue_;
    return 0;
  }
  int WaitForLineChange(uint32_t lines, std::chrono::milliseconds timeout,
                        const LineCounters* since = nullptr) override {
    const int result = Wait(lines, timeout, since);
    {
      std::lock_guard lock(line_->mutex_);
      line_->last_wait_result_ = result;
    }
    line_->RunHook(FakeSerialLine::Call::kWaitReturned);
    return result;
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
  int Wait(uint32_t lines, std::chrono::milliseconds timeout, const LineCounters* since) {
    std::unique_lock lock(line_->mutex_);
    if (Dead()) return Gone();
    if (!line_->has_lines_ || !line_->wait_supported_) return ENOTTY;
    if (cancelled_) return EINTR;
    ++line_->waits_;
    line_->last_wait_mask_ = lines;
    line_->last_wait_timeout_ = timeout;
    uint64_t start[32];
    for (int i = 0; i < 32; ++i) start[i] = line_->changes_[i];
    if (since) {  // the counters the caller saw, as a driver that compares them would
      for (uint32_t line :
           {modem_line::kCTS, modem_line::kDSR, modem_line::kRing, modem_line::kRLSD}) {
        start[std::countr_zero(line)] = since->Of(line);
      }
    }
    auto changed = [&] {
      for (int i = 0; i < 32; ++i) {
        if ((lines & (1u << i)) && line_->changes_[i] != start[i]) return true;
      }
      return false;
    };
    ++line_->waiting_;
    line_->cv_.notify_all();
    const bool woken =
        line_->cv_.wait_for(lock, timeout, [&] { return Dead() || cancelled_ || changed(); });
    --line_->waiting_;
    if (Dead()) return EIO;
    if (cancelled_) return EINTR;
    return woken ? 0 : ETIMEDOUT;
  }
  int Gone() {
    ++line_->calls_after_gone_;
    return EIO;
  }
  bool Dead() const { return line_->vanished_ != vanished_at_open_; }  // under the lock
  std::shared_ptr<FakeSerialLine> line_;
  const int vanished_at_open_;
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
    if (!line->present_) {
      *error = ENOENT;
      return nullptr;
    }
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
    return std::make_unique<FakeSerialDevice>(line, line->vanished_);
  }

 private:
  std::mutex mutex_;
  std::map<uint8_t, std::shared_ptr<FakeSerialLine>> lines_;
};

}  // namespace bz::test
