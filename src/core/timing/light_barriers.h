#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/signal.h"
#include "platform/timer_service.h"
#include "timing/barrier_control.h"
#include "timing/command.h"

namespace bz {

// Modem status bits of the barrier inputs.
inline constexpr uint32_t kStatusCts = 0x10;  // finish barrier, pins 7-8
inline constexpr uint32_t kStatusDsr = 0x20;  // start barrier, pins 4-6

inline constexpr const char* kStartIndicatorHint = "Blockieren LS START (F11)";
inline constexpr const char* kFinishIndicatorHint = "Blockieren LS STOPP (F12)";

// Which line level makes a barrier act (stored as "Alg": 0 "Ein", 1 "Aus").
enum class TriggerRule {
  LineOn = 0,   // a barrier acts when its line is on
  LineOff = 1,  // a barrier acts while the other line is off
};

// The stored rule: 1 is "Aus", every other value "Ein" (an unknown value must not leave both
// barriers dead).
TriggerRule TriggerRuleFromStored(int32_t stored);

// What a barrier made of a change of its line, or why it did nothing.
enum class BarrierVerdict {
  Acts,             // its command runs
  LineOff,          // the line went off: only a line that is on counts
  Rule,             // "Aus": the other line is on as well
  LockedOut,        // its lock-out timer runs
  Blocked,          // blocked by hand or by race control
  CommandInactive,  // its command is disabled (no lane to start or to stop)
};

// One barrier's line changed (or, unchanged, makes its command run).
struct BarrierImpulse {
  Barrier barrier = Barrier::Start;
  std::optional<uint32_t> tick;  // when the port saw it; none: now
  BarrierVerdict verdict = BarrierVerdict::Acts;
};

// The start and finish light barriers: which line changes count, when a barrier may act (armed,
// and its lock-out timer idle), and the indicators.
class LightBarriers final : public BarrierControl {
 public:
  // `start` and `stop` are the race commands the barriers trigger; their enabled state is also
  // the START and STOPP buttons' enabled state.
  LightBarriers(TimerService& timers, Command& start, Command& stop);

  std::optional<TriggerRule> Rule() const { return rule_; }
  void SetTriggerRule(std::optional<TriggerRule> rule) { rule_ = rule; }

  // The modem lines changed; `status` is the modem status word after the change and `tick` the
  // tick counter when the port saw it (none: now). The commands it triggers time the run from
  // `tick`. The same status as last time is ignored.
  void OnModemLinesChanged(uint32_t status, std::optional<uint32_t> tick = std::nullopt);
  // The status evaluated last; nothing before the first change.
  std::optional<uint32_t> LastModemStatus() const { return last_status_; }

  bool Armed(Barrier barrier) const override { return Mark(barrier) == 1; }
  void ToggleArmed(Barrier barrier) override;  // F11 for the start, F12 for the finish
  void LockStartBarrier() override;
  void LockFinishBarrier() override;
  void OnLockoutElapsed(Barrier which);

  int Mark(Barrier barrier) const { return barrier == Barrier::Start ? start_mark_ : finish_mark_; }
  bool IndicatorsVisible() const { return indicators_visible_; }
  void OnPortOpened() { SetIndicatorsVisible(true); }
  void OnPortClosed() { SetIndicatorsVisible(false); }

  // The start lock-out: 3000 ms, or the stored setting when above 0.
  void SetStartLockoutMs(int ms);
  uint32_t StartLockoutMs() const { return start_lockout_->Interval(); }
  bool LockOutRunning(Barrier barrier) const;

  Signal<LightBarriers&, Barrier> OnIndicatorChanged;
  // Every barrier impulse with its verdict, before the command it triggers runs.
  Signal<LightBarriers&, const BarrierImpulse&> OnImpulse;
  Signal<LightBarriers&> OnIndicatorsVisibleChanged;

 private:
  void SetIndicatorsVisible(bool visible);
  void Evaluate(Barrier barrier, bool line_on, bool rule_acts, bool changed,
                std::optional<uint32_t> tick);

  Command& start_;
  Command& stop_;
  std::unique_ptr<Timer> start_lockout_;
  std::unique_ptr<Timer> finish_lockout_;
  std::optional<TriggerRule> rule_ = TriggerRule::LineOn;
  std::optional<uint32_t> last_status_;
  int start_mark_ = 0;
  int finish_mark_ = 0;
  bool indicators_visible_ = true;
};

}  // namespace bz
