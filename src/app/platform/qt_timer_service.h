#pragma once

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <map>
#include <memory>

#include "platform/timer_service.h"

namespace bz::app {

// Timers of the Qt event loop; intervals up to 20 ms get a precise timer so
// the lane clocks tick every 10 ms.
//
// Refresh timers (CreateRefreshTimer) of the same interval share one QTimer,
// the beat of that interval: one wake-up runs all of them in the order they
// were enabled, in one pass of the event loop, so both lane clocks and the
// display window they write into are painted and flushed together. The beat
// runs only while one of its timers is enabled. Plain timers (CreateTimer)
// keep a QTimer of their own and count from the moment they are enabled.
class QtTimerService final : public TimerService {
 public:
  QtTimerService();
  ~QtTimerService() override;

  std::unique_ptr<Timer> CreateTimer(uint32_t interval_ms, std::function<void()> handler) override;
  std::unique_ptr<Timer> CreateRefreshTimer(uint32_t interval_ms,
                                            std::function<void()> handler) override;

  // For tests: the beats that are running now, and how many enabled refresh
  // timers the beat of `interval_ms` runs.
  int RunningBeats() const;
  std::size_t RefreshTimersOnBeat(uint32_t interval_ms) const;

  class Beat;
  using Beats = std::map<uint32_t, std::shared_ptr<Beat>>;

 private:
  // Shared with the refresh timers, which may outlive the service.
  std::shared_ptr<Beats> beats_;
};

}  // namespace bz::app
