#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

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
  // Creates a disabled timer that refreshes what is shown, such as a running clock. A service
  // may run all refresh timers of one interval from one shared wake-up, so that their handlers
  // run in the same pass of the UI loop and reach the screen together. Only the phase differs
  // from CreateTimer: enabled, such a timer first fires on the next beat of its interval, at
  // most one interval later (not exactly one interval later). By default it is a plain timer.
  virtual std::unique_ptr<Timer> CreateRefreshTimer(uint32_t interval_ms,
                                                    std::function<void()> handler) {
    return CreateTimer(interval_ms, std::move(handler));
  }
};

}  // namespace bz
