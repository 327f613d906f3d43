#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/color.h"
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

// One timer lane. Race control decides when it starts, stops and resets.
class LaneTimer {
 public:
  LaneTimer(int tag, const TickCounter& ticks, TimerService& timers, ProtocolTable& protocol,
          const RacerFields& racer_fields);

  int Tag() const { return tag_; }
  void SetFrameView(LaneDigitsView* view) { frame_view_ = view; }
  // The display window, once it exists; null before.
  void SetDisplayWindow(DisplayWindowView* window);

  uint32_t StartTick = 0;
  uint32_t StopTick = 0;

  bool Running() const { return clock_->Enabled(); }
  bool Finished() const { return !Running() && StopTick != StartTick; }

  void StartRun();
  void StopRun();
  void ResetLane();
  void OnClockTick();
  void ShowTime(int32_t elapsed_ms);
  void ShowDigits(int minutes, int seconds, int hundredths);

  // editStartN1 (current) and editStartN2 (ready).
  int CurrentStartNumber() const { return current_start_number_; }
  int NextStartNumber() const { return next_start_number_; }
  std::string CurrentStartNumberText() const { return std::to_string(current_start_number_); }
  void SetCurrentStartNumber(int number);
  void SetNextStartNumber(int number);
  bool StartNumberEditable() const { return start_number_editable_; }

  std::function<void(LaneTimer&)> OnStartNumbersChanged;
  std::function<void(LaneTimer&)> OnStartNumberEditableChanged;

 private:
  void SetStartNumberEditable(bool enabled);
  void ShowDigitsOn(LaneDigitsView& view, int minutes, int seconds, int hundredths);
  void UpdateCaptions();

  int tag_;
  const TickCounter& ticks_;
  ProtocolTable& protocol_;
  const RacerFields& racer_fields_;
  std::unique_ptr<Timer> clock_;
  LaneDigitsView* frame_view_ = nullptr;
  DisplayWindowView* display_ = nullptr;
  int current_start_number_;
  int next_start_number_;
  bool start_number_editable_ = true;
};

}  // namespace bz
