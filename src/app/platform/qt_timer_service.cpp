#include "platform/qt_timer_service.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace bz::app {

namespace {

Qt::TimerType TimerTypeFor(uint32_t interval_ms) {
  return interval_ms <= 20 ? Qt::PreciseTimer : Qt::CoarseTimer;
}

class QtTimer final : public Timer {
 public:
  QtTimer(uint32_t interval_ms, std::function<void()> handler) {
    timer_.setInterval(static_cast<int>(interval_ms));
    timer_.setTimerType(TimerTypeFor(interval_ms));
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

// One QTimer for every enabled refresh timer of one interval.
class QtTimerService::Beat : public std::enable_shared_from_this<Beat> {
 public:
  explicit Beat(uint32_t interval_ms) {
    timer_.setInterval(static_cast<int>(interval_ms));
    timer_.setTimerType(TimerTypeFor(interval_ms));
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }

  // A timer joins at the end; it first fires on the next beat.
  void Join(const void* member, std::shared_ptr<const std::function<void()>> handler) {
    members_.push_back(Member{member, std::move(handler), next_serial_++});
    if (!timer_.isActive()) timer_.start();
  }
  void Leave(const void* member) {
    std::erase_if(members_, [member](const Member& m) { return m.timer == member; });
    if (members_.empty()) timer_.stop();
  }
  bool Running() const { return timer_.isActive(); }
  std::size_t Members() const { return members_.size(); }

 private:
  struct Member {
    const void* timer;
    // Shared, so that a handler that destroys its own timer finishes its run.
    std::shared_ptr<const std::function<void()>> handler;
    uint64_t serial;  // a timer that leaves and joins again is a new member
    bool operator==(const Member& other) const {
      return timer == other.timer && serial == other.serial;
    }
  };

  // Every member of this beat, in the order they joined. A handler may enable,
  // disable or destroy any timer: a member that left during this pass is
  // skipped, one that joined during it first fires on the next beat.
  void Tick() {
    const std::shared_ptr<Beat> keep = shared_from_this();
    const std::vector<Member> due = members_;
    for (const Member& member : due) {
      if (std::find(members_.begin(), members_.end(), member) == members_.end()) continue;
      (*member.handler)();
    }
  }

  QTimer timer_;
  std::vector<Member> members_;
  uint64_t next_serial_ = 0;
};

namespace {

class RefreshTimer final : public Timer {
 public:
  RefreshTimer(std::shared_ptr<QtTimerService::Beats> beats, uint32_t interval_ms,
               std::function<void()> handler)
      : beats_(std::move(beats)),
        interval_(interval_ms),
        handler_(std::make_shared<const std::function<void()>>(std::move(handler))) {}
  ~RefreshTimer() override { SetEnabled(false); }

  void SetInterval(uint32_t ms) override {
    if (!beat_) {
      interval_ = ms;
      return;
    }
    // Like a plain timer: an enabled timer starts counting anew, on its new beat.
    SetEnabled(false);
    interval_ = ms;
    SetEnabled(true);
  }
  uint32_t Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    if (enabled == Enabled()) return;
    if (enabled) {
      std::shared_ptr<QtTimerService::Beat>& beat = (*beats_)[interval_];
      if (!beat) beat = std::make_shared<QtTimerService::Beat>(interval_);
      beat_ = beat;
      beat_->Join(this, handler_);
    } else {
      // Cleared first: the beat may end with this timer.
      const std::shared_ptr<QtTimerService::Beat> beat = std::move(beat_);
      beat->Leave(this);
    }
  }
  bool Enabled() const override { return beat_ != nullptr; }

 private:
  std::shared_ptr<QtTimerService::Beats> beats_;
  uint32_t interval_;
  std::shared_ptr<const std::function<void()>> handler_;
  std::shared_ptr<QtTimerService::Beat> beat_;  // while enabled
};

}  // namespace

QtTimerService::QtTimerService() : beats_(std::make_shared<Beats>()) {}

QtTimerService::~QtTimerService() = default;

std::unique_ptr<Timer> QtTimerService::CreateTimer(uint32_t interval_ms,
                                                   std::function<void()> handler) {
  return std::make_unique<QtTimer>(interval_ms, std::move(handler));
}

std::unique_ptr<Timer> QtTimerService::CreateRefreshTimer(uint32_t interval_ms,
                                                          std::function<void()> handler) {
  return std::make_unique<RefreshTimer>(beats_, interval_ms, std::move(handler));
}

int QtTimerService::RunningBeats() const {
  return static_cast<int>(std::count_if(beats_->begin(), beats_->end(),
                                        [](const auto& entry) { return entry.second->Running(); }));
}

std::size_t QtTimerService::RefreshTimersOnBeat(uint32_t interval_ms) const {
  const auto found = beats_->find(interval_ms);
  return found == beats_->end() ? 0 : found->second->Members();
}

}  // namespace bz::app
