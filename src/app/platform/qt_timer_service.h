#pragma once

#include <QObject>
#include <QTimer>

#include "platform/timer_service.h"

namespace bz::app {

// Timers of the Qt event loop; intervals up to 20 ms get a precise timer so
// the lane clocks tick every 10 ms.
class QtTimerService final : public TimerService {
 public:
  std::unique_ptr<Timer> CreateTimer(uint32_t interval_ms, std::function<void()> handler) override;
};

}  // namespace bz::app
