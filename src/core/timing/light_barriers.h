#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/timer_service.h"
#include "timing/barrier_control.h"
#include "timing/command.h"

namespace bz {

// Modem status bits of the barrier inputs.
inline constexpr uint32_t kStatusCts = 0x10;  // finish barrier, pins 7-8
inline constexpr uint32_t kStatusDsr = 0x20;  // start barrier, pins 4-6

inline constexpr const char* kStartIndicatorHint = "Blockieren LS START (F11)";
inline constexpr const char* kFinishIndicatorHint = "Blockieren LS STOPP (F12)";

// The start and finish light barriers: which line changes count, when a
// barrier may act (armed, and its lock-out timer idle), and the indicators.
class LightBarriers final : public BarrierControl {
 public:
  // start_command and stop_command are the hidden-menu commands the barriers trigger; their
  // enabled state is also the START and STOPP buttons' enabled state.
  LightBarriers(TimerService& timers, Command& start, Command& stop);

  // 0 "Ein": a line that is on acts; 1 "Aus": a line acts while the other is
  // off; any other value never acts.
  int Alg = 0;
  uint32_t LastModemStatus = 0x55555555;
  std::function<uint32_t()> ModemStatus;

  void OnModemLinesChanged();

  bool Armed(Barrier barrier) const override { return Mark(barrier) == 1; }
  void ToggleArmed(Barrier barrier) override;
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

  std::function<void(LightBarriers&, Barrier)> OnIndicatorChanged;
  std::function<void(LightBarriers&)> OnIndicatorsVisibleChanged;

 private:
  void SetIndicatorsVisible(bool visible);

  Command& start_;
  Command& stop_;
  std::unique_ptr<Timer> start_lockout_;
  std::unique_ptr<Timer> finish_lockout_;
  int start_mark_ = 0;
  int finish_mark_ = 0;
  bool indicators_visible_ = true;
};

}  // namespace bz
