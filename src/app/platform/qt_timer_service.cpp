#include "platform/qt_timer_service.h"

namespace bz::app {

namespace {

class QtTimer final : public Timer {
 public:
  QtTimer(uint32_t interval_ms, std::function<void()> handler) {
    timer_.setInterval(static_cast<int>(interval_ms));
    timer_.setTimerType(interval_ms <= 20 ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [h = std::move(handler)] { h(); });
  }
  void SetInterval(uint32_t ms) override { timer_.setInterval(static_cast<int>(ms)); }
  uint32_t Interval() const override { return static_cast<uint32_t>(timer_.interval()); }
  void SetEnabled(bool enabled) override {
    if (enabled == timer_.isActive()) return;
    if (enabled) {
      timer_.start();
    } else {
      timer_.stop();
    }
  }
  bool Enabled() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<Timer> QtTimerService::CreateTimer(uint32_t interval_ms,
                                                   std::function<void()> handler) {
  return std::make_unique<QtTimer>(interval_ms, std::move(handler));
}

}  // namespace bz::app
