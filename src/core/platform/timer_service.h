#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace bz {

// A periodic timer driven by the UI loop, like a message-driven timer: it
// fires every `Interval` ms while enabled. Enabling a disabled timer starts
// counting from now; enabling an enabled one changes nothing. Changing the
// interval of an enabled timer restarts its count.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetInterval(uint32_t ms) = 0;
  virtual uint32_t Interval() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

class TimerService {
 public:
  virtual ~TimerService() = default;
  // Creates a disabled timer. The handler runs on the UI thread; it may
  // disable or re-enable its own timer.
  virtual std::unique_ptr<Timer> CreateTimer(uint32_t interval_ms,
                                             std::function<void()> handler) = 0;
};

}  // namespace bz
