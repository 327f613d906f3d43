#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/color.h"
#include "platform/signal.h"
#include "platform/tick_counter.h"
#include "platform/timer_service.h"
#include "protocol/protocol_table.h"
#include "starters/racer_fields.h"
#include "timing/lane_view.h"

namespace bz {

inline constexpr Color kDimColor{64, 64, 64};
inline constexpr Color kLitColor{255, 255, 0};

// Start-number spin edits hold 1..9999; a text that is not a number reads as 1.
int ParseStartNumber(const std::string& text);
int ClampStartNumber(int number);

// One lane's timer: its running clock, its start numbers (the current racer's and the next one's)
// and its row in the protocol. Race control decides when it starts, stops and resets.
class LaneTimer {
 public:
  LaneTimer(LaneId id, const TickCounter& ticks, TimerService& timers, ProtocolTable& protocol,
            const RacerFields& racer_fields);
  LaneTimer(const LaneTimer&) = delete;
  LaneTimer& operator=(const LaneTimer&) = delete;

  LaneId Id() const { return id_; }
  void SetFrameView(LaneDigitsView* view) { frame_view_ = view; }
  // The display window, once it exists; null before.
  void SetDisplayWindow(DisplayWindowView* window);

  // Tick counter readings of the last start and stop; equal while no run has finished.
  uint32_t StartTick() const { return start_tick_; }
  uint32_t StopTick() const { return stop_tick_; }

  bool Running() const { return clock_->Enabled(); }
  bool Finished() const { return !Running() && stop_tick_ != start_tick_; }

  // `tick`: when the run started or ended (a light barrier's tick); none means now. StartRun
  // keeps the current start number for the run: the stop writes into that racer's row.
  void StartRun(std::optional<uint32_t> tick = std::nullopt);
  void StopRun(std::optional<uint32_t> tick = std::nullopt);
  // The tick counter now.
  uint32_t CurrentTick() const { return ticks_.Now(); }
  // A finished run runs on from its start tick, as if it had never stopped.
  void ResumeRun();
  // The running lane's racer left at `tick`: its run is timed from there.
  void MoveStart(uint32_t tick);
  // What a start overwrites, so that the start can be taken back.
  struct RunBefore {
    uint32_t start_tick = 0;
    uint32_t stop_tick = 0;
    std::string run_start_number;
  };
  RunBefore RunBeforeStart() const { return {start_tick_, stop_tick_, run_start_number_}; }
  // Takes the start back: the lane stands as it stood before it (finished or ready).
  void TakeBackStart(const RunBefore& before);
  // After a restart of the program: the run of `start_number` that began at `start_tick` (on
  // this boot's tick counter) runs on as if the program had never ended. The racer's row is left
  // as it is.
  void ContinueRun(uint32_t start_tick, const std::string& start_number);
  // After a restart of the program: the run of `start_number` had finished in `elapsed_ms` and
  // waits for its reset, its time shown. The row is left as it is.
  void RestoreFinishedRun(const std::string& start_number, int32_t elapsed_ms);
  void ResetLane();
  void OnClockTick();
  void ShowTime(int32_t elapsed_ms);
  void ShowDigits(int minutes, int seconds, int hundredths);

  // The start number of the racer on the course (or the next to start) and the one after.
  int CurrentStartNumber() const { return current_start_number_; }
  int NextStartNumber() const { return next_start_number_; }
  std::string CurrentStartNumberText() const { return std::to_string(current_start_number_); }
  // The start number of the last run begun; the current one before the first.
  std::string RunStartNumberText() const {
    return run_start_number_.empty() ? CurrentStartNumberText() : run_start_number_;
  }
  // While the number is locked (from the start until the reset) a new current number is kept
  // and becomes current at the reset, in place of the ready number.
  void SetCurrentStartNumber(int number);
  void SetNextStartNumber(int number);
  bool StartNumberEditable() const { return start_number_editable_; }

  Signal<LaneTimer&> OnStartNumbersChanged;
  Signal<LaneTimer&> OnStartNumberEditableChanged;
  Signal<LaneTimer&> OnRunStarted;  // after the start tick was taken and the row added

 private:
  void SetStartNumberEditable(bool enabled);
  void ShowDigitsOn(LaneDigitsView& view, int minutes, int seconds, int hundredths);
  void UpdateCaptions();

  LaneId id_;
  const TickCounter& ticks_;
  ProtocolTable& protocol_;
  const RacerFields& racer_fields_;
  std::unique_ptr<Timer> clock_;
  LaneDigitsView* frame_view_ = nullptr;
  DisplayWindowView* display_ = nullptr;
  uint32_t start_tick_ = 0;
  uint32_t stop_tick_ = 0;
  int current_start_number_;
  int next_start_number_;
  std::optional<int> preset_start_number_;  // set while locked; applies at the reset
  std::string run_start_number_;
  bool start_number_editable_ = true;
};

}  // namespace bz
