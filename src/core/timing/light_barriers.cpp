/*
 * Turns changes of the modem status word into start and stop commands. OnModemLinesChanged splits
 * the word into the finish (CTS) and start (DSR) lines, decides whether the trigger rule lets a
 * line act, and hands each barrier to Evaluate. Evaluate reports an impulse and, when the barrier
 * may act, runs its command. Locking a barrier disarms it and starts its lock-out timer; when the
 * timer elapses, the barrier is armed again if its command is enabled.
 */
#include "timing/light_barriers.h"

namespace bz {

// The start lock-out begins at 3000 ms and the finish lock-out at 500 ms; both timers call
// OnLockoutElapsed.
LightBarriers::LightBarriers(TimerService& timers, Command& start, Command& stop)
    : start_(start),
      stop_(stop),
      start_lockout_(timers.CreateTimer(3000, [this] { OnLockoutElapsed(Barrier::Start); })),
      finish_lockout_(timers.CreateTimer(500, [this] { OnLockoutElapsed(Barrier::Finish); })) {}

TriggerRule TriggerRuleFromStored(int32_t stored) {
  return stored == 1 ? TriggerRule::LineOff : TriggerRule::LineOn;
}

void LightBarriers::OnModemLinesChanged(uint32_t status, std::optional<uint32_t> tick) {
  if (status == last_status_) return;
  const std::optional<uint32_t> previous = last_status_;
  const bool cts = (status & kStatusCts) != 0;
  const bool dsr = (status & kStatusDsr) != 0;
  last_status_ = status;

  bool act = false;
  if (rule_ == TriggerRule::LineOn) act = cts || dsr;
  // With no rule set, act stays false, so every barrier whose line is on ends at the Rule verdict.
  if (rule_ == TriggerRule::LineOff) act = !cts || !dsr;
  // Before the first status, only a line that is on is a change worth reporting.
  auto changed = [&](uint32_t bit) {
    return previous ? ((*previous ^ status) & bit) != 0 : (status & bit) != 0;
  };

  Evaluate(Barrier::Finish, cts, act, changed(kStatusCts), tick);
  // The stop may have armed the start barrier just now.
  Evaluate(Barrier::Start, dsr, act, changed(kStatusDsr), tick);
}

void LightBarriers::Evaluate(Barrier barrier, bool line_on, bool rule_acts, bool changed,
                             std::optional<uint32_t> tick) {
  Command& command = barrier == Barrier::Start ? start_ : stop_;
  BarrierVerdict verdict = BarrierVerdict::Acts;
  if (!line_on) {
    verdict = BarrierVerdict::LineOff;
  } else if (!rule_acts) {
    verdict = BarrierVerdict::Rule;
  } else if (LockOutRunning(barrier)) {
    verdict = BarrierVerdict::LockedOut;
  } else if (!Armed(barrier)) {
    verdict = BarrierVerdict::Blocked;
  } else if (!command.Enabled()) {
    verdict = BarrierVerdict::CommandInactive;
  }
  // An unchanged line that is still on gets here when the other line changed, and goes on only if
  // it would act; a barrier held on then fires again unless its lock-out or disarm stops it.
  if (!changed && verdict != BarrierVerdict::Acts) return;
  OnImpulse(*this, BarrierImpulse{barrier, tick, verdict});
  if (verdict == BarrierVerdict::Acts) command.Trigger(tick);
}

void LightBarriers::ToggleArmed(Barrier barrier) {
  int& mark = barrier == Barrier::Start ? start_mark_ : finish_mark_;
  // The mark flips between 0 and 1; Armed reads 1 as armed.
  mark = 1 - mark;
  OnIndicatorChanged(*this, barrier);
}

void LightBarriers::LockStartBarrier() {
  if (start_lockout_->Interval() > 0) start_lockout_->SetEnabled(true);
  if (Armed(Barrier::Start)) ToggleArmed(Barrier::Start);
}

void LightBarriers::LockFinishBarrier() {
  if (finish_lockout_->Interval() > 0) finish_lockout_->SetEnabled(true);
  if (Armed(Barrier::Finish)) ToggleArmed(Barrier::Finish);
}

void LightBarriers::OnLockoutElapsed(Barrier which) {
  if (which == Barrier::Start) {
    start_lockout_->SetEnabled(false);
    // The timer is stopped here so that it fires once per lock, and the barrier is re-armed only
    // while its command can run.
    if (!Armed(Barrier::Start) && start_.Enabled()) ToggleArmed(Barrier::Start);
  } else {
    finish_lockout_->SetEnabled(false);
    if (!Armed(Barrier::Finish) && stop_.Enabled()) ToggleArmed(Barrier::Finish);
  }
}

void LightBarriers::SetStartLockoutMs(int ms) {
  // A value of 0 or below keeps the interval as it was.
  if (ms > 0) start_lockout_->SetInterval(static_cast<uint32_t>(ms));
}

bool LightBarriers::LockOutRunning(Barrier barrier) const {
  return (barrier == Barrier::Start ? start_lockout_ : finish_lockout_)->Enabled();
}

void LightBarriers::SetIndicatorsVisible(bool visible) {
  if (visible == indicators_visible_) return;
  indicators_visible_ = visible;
  OnIndicatorsVisibleChanged(*this);
}

}  // namespace bz
