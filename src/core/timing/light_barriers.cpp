#include "timing/light_barriers.h"

namespace bz {

LightBarriers::LightBarriers(TimerService& timers, Command& start, Command& stop)
    : start_(start),
      stop_(stop),
      timer_start_(timers.CreateTimer(3000, [this] { TimerGesperrtTimer(Barrier::Start); })),
      timer_stop_(timers.CreateTimer(500, [this] { TimerGesperrtTimer(Barrier::Finish); })) {}

void LightBarriers::ComPortHARD() {
  if (!ModemStatus) return;
  const uint32_t status = ModemStatus();
  if (status == LastModemStatus) return;
  const bool cts = (status & kStatusCts) != 0;
  const bool dsr = (status & kStatusDsr) != 0;
  LastModemStatus = status;

  bool act = false;
  if (Alg == 0) act = cts || dsr;
  if (Alg == 1) act = !cts || !dsr;
  if (!act) return;

  if (cts && !timer_stop_->Enabled() && Armed(Barrier::Finish)) stop_.Trigger();
  // The stop may have armed the start barrier just now.
  if (dsr && !timer_start_->Enabled() && Armed(Barrier::Start)) start_.Trigger();
}

void LightBarriers::ImageLSClick(Barrier barrier) {
  int& mark = barrier == Barrier::Start ? start_mark_ : finish_mark_;
  mark = 1 - mark;
  if (OnIndicatorChanged) OnIndicatorChanged(*this, barrier);
}

void LightBarriers::LockStartBarrier() {
  if (timer_start_->Interval() > 0) timer_start_->SetEnabled(true);
  if (Armed(Barrier::Start)) ImageLSClick(Barrier::Start);
}

void LightBarriers::LockFinishBarrier() {
  if (timer_stop_->Interval() > 0) timer_stop_->SetEnabled(true);
  if (Armed(Barrier::Finish)) ImageLSClick(Barrier::Finish);
}

void LightBarriers::TimerGesperrtTimer(Barrier which) {
  if (which == Barrier::Start) {
    timer_start_->SetEnabled(false);
    if (!Armed(Barrier::Start) && start_.Enabled()) ImageLSClick(Barrier::Start);
  } else {
    timer_stop_->SetEnabled(false);
    if (!Armed(Barrier::Finish) && stop_.Enabled()) ImageLSClick(Barrier::Finish);
  }
}

void LightBarriers::SetWaitStart(int ms) {
  if (ms > 0) timer_start_->SetInterval(static_cast<uint32_t>(ms));
}

bool LightBarriers::LockOutRunning(Barrier barrier) const {
  return (barrier == Barrier::Start ? timer_start_ : timer_stop_)->Enabled();
}

void LightBarriers::SetIndicatorsVisible(bool visible) {
  if (visible == indicators_visible_) return;
  indicators_visible_ = visible;
  if (OnIndicatorsVisibleChanged) OnIndicatorsVisibleChanged(*this);
}

}  // namespace bz
