/*
 * Declares a timer lane, TFrame1, with the digit colours and the start-number rules it uses. The
 * lane keeps start and stop ticks and a clock timer. It draws its digits on a lane view and, once
 * one is set, on the display window. It reads the racer fields and writes run rows into the
 * protocol table.
 */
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
// Keeps a number within 1..9999.
int ClampStartNumber(int number);

// One timer lane. Race control decides when it starts, stops and resets.
class TFrame1 {
 public:
  // The tick counter, protocol table and racer fields are held as references, so they must outlive
  // the lane.
  TFrame1(int tag, const TickCounter& ticks, TimerService& timers, ProtocolTable& protocol,
          const RacerFields& racer_fields);

  int Tag() const { return tag_; }
  void SetFrameView(LaneDigitsView* view) { frame_view_ = view; }
  // The display window, once it exists; null before.
  void SetDisplayWindow(DisplayWindowView* window);

  uint32_t StartTick = 0;
  uint32_t StopTick = 0;

  bool Running() const { return clock_->Enabled(); }
  // Equal ticks with the clock off mean an idle lane.
  bool Finished() const { return !Running() && StopTick != StartTick; }

  void StartRun();
  void StopRun();
  void ResetLane();
  void ClockTimer();
  void ShowTime(int32_t elapsed_ms);
  void ShowDigits(int minutes, int seconds, int hundredths);

  // editStartN1 (current) and editStartN2 (ready).
  int StartN1() const { return start_n1_; }
  int StartN2() const { return start_n2_; }
  std::string StartN1Text() const { return std::to_string(start_n1_); }
  void SetStartN1(int number);
  void SetStartN2(int number);
  bool StartN1Enabled() const { return start_n1_enabled_; }

  std::function<void(TFrame1&)> OnStartNumbersChanged;
  std::function<void(TFrame1&)> OnStartN1EnabledChanged;

 private:
  void SetStartN1Enabled(bool enabled);
  void ShowDigitsOn(LaneDigitsView& view, int minutes, int seconds, int hundredths);
  void UpdateCaptions();

  int tag_;
  const TickCounter& ticks_;
  ProtocolTable& protocol_;
  const RacerFields& racer_fields_;
  // The clock's enabled state is what Running reports.
  std::unique_ptr<Timer> clock_;
  LaneDigitsView* frame_view_ = nullptr;
  DisplayWindowView* display_ = nullptr;
  int start_n1_;
  int start_n2_;
  bool start_n1_enabled_ = true;
};

}  // namespace bz
