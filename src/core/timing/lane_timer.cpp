/*
 * Times a single lane from tick counts. It draws the elapsed time as minute, second and hundredth
 * digits on the lane view and on the display window, and keeps the lane's current and ready start
 * numbers. start_tick_ and stop_tick_ are the lane's state: equal ticks with the clock off mean
 * idle, and differing ones mean a stopped run. ResetLane makes them equal again and advances the
 * start numbers. While a run holds the number, SetCurrentStartNumber only stores a preset, which
 * the next ResetLane applies.
 */
#include "timing/lane_timer.h"

#include <algorithm>
#include <charconv>

namespace bz {

int ClampStartNumber(int number) {
  return std::clamp(number, 1, 9999);
}

// A leading '+' is skipped because from_chars rejects it. "+12" gives 12, "0" gives 1, "12345"
// gives 9999, and "12a", " 12" or "" give 1.
int ParseStartNumber(const std::string& text) {
  long long value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec == std::errc::result_out_of_range) return value < 0 ? 1 : 9999;
  if (result.ec != std::errc() || result.ptr != end) return 1;
  return static_cast<int>(std::clamp<long long>(value, 1, 9999));
}

// The clock refreshes every 10 ms. The ready number starts 2 above the current one, the same step
// ResetLane advances by.
LaneTimer::LaneTimer(LaneId id, const TickCounter& ticks, TimerService& timers,
                     ProtocolTable& protocol, const RacerFields& racer_fields)
    : id_(id),
      ticks_(ticks),
      protocol_(protocol),
      racer_fields_(racer_fields),
      clock_(timers.CreateRefreshTimer(10, [this] { OnClockTick(); })),
      current_start_number_(LaneNumber(id)),
      next_start_number_(LaneNumber(id) + 2) {}

void LaneTimer::SetDisplayWindow(DisplayWindowView* window) {
  display_ = window;
  UpdateCaptions();
  // A run restored as finished at start shows its time there too.
  if (display_ && Finished()) ShowTime(ElapsedMs(start_tick_, stop_tick_));
}

void LaneTimer::StartRun(std::optional<uint32_t> tick) {
  start_tick_ = tick ? *tick : ticks_.Now();
  clock_->SetEnabled(true);
  SetStartNumberEditable(false);
  // The run's number is captured here so that StopRun reports into the same protocol row even if
  // the number is changed during the run.
  run_start_number_ = CurrentStartNumberText();
  protocol_.AddRunRow(run_start_number_, racer_fields_.Text(RacerField::FamilyName),
                      racer_fields_.Text(RacerField::FirstName),
                      racer_fields_.Text(RacerField::BirthYear),
                      racer_fields_.Text(RacerField::Free));
  OnRunStarted(*this);
}

void LaneTimer::StopRun(std::optional<uint32_t> tick) {
  stop_tick_ = tick ? *tick : ticks_.Now();
  clock_->SetEnabled(false);
  const int32_t elapsed = ElapsedMs(start_tick_, stop_tick_);
  // The clock is switched off first, so no later refresh can overwrite the final time.
  ShowTime(elapsed);
  // The result is keyed by the number captured at the start.
  protocol_.SetRunResult(RunStartNumberText(), elapsed);
}

void LaneTimer::ResumeRun() {
  if (!Finished()) return;
  // Making the ticks equal clears Finished, so the run counts as running again. The immediate tick
  // redraws at once instead of after 10 ms.
  stop_tick_ = start_tick_;
  clock_->SetEnabled(true);
  OnClockTick();
}

void LaneTimer::MoveStart(uint32_t tick) {
  if (!Running()) return;
  start_tick_ = tick;
  OnClockTick();
}

void LaneTimer::TakeBackStart(const RunBefore& before) {
  clock_->SetEnabled(false);
  start_tick_ = before.start_tick;
  stop_tick_ = before.stop_tick;
  run_start_number_ = before.run_start_number;
  ShowTime(Finished() ? ElapsedMs(start_tick_, stop_tick_) : 0);
  // The number becomes editable again only when the restored state is idle.
  SetStartNumberEditable(!Finished());
}

void LaneTimer::ContinueRun(uint32_t start_tick, const std::string& start_number) {
  start_tick_ = start_tick;
  stop_tick_ = start_tick;
  run_start_number_ = start_number;
  clock_->SetEnabled(true);
  SetStartNumberEditable(false);
  OnClockTick();
  OnRunStarted(*this);
}

void LaneTimer::RestoreFinishedRun(const std::string& start_number, int32_t elapsed_ms) {
  if (elapsed_ms == 0) return;  // a run of 0 ms leaves the lane idle
  stop_tick_ = ticks_.Now();
  if (stop_tick_ == 0) stop_tick_ = 1;  // a stop tick of 0 would keep the reset from moving on
  // Unsigned subtraction wraps below 0 when the elapsed time exceeds the current tick.
  start_tick_ = stop_tick_ - static_cast<uint32_t>(elapsed_ms);
  run_start_number_ = start_number;
  clock_->SetEnabled(false);
  SetStartNumberEditable(false);
  ShowTime(elapsed_ms);
}

void LaneTimer::ResetLane() {
  auto light_up = [](LaneDigitsView& view, int first_digit) {
    // The frame view is lit from digit 3 and the display from digit 6. ShowTime(0) then gives
    // digits 3 to 5 their own colours, so only the colours of digits 6 to 8 stay as set here.
    for (int d = first_digit; d <= 8; ++d) view.SetDigitColor(d, kLitColor);
    view.SetSecondSeparatorColor(kLitColor);
  };
  if (frame_view_) light_up(*frame_view_, 3);
  if (display_) light_up(display_->LaneDigits(id_), 6);
  ShowTime(0);
  // A number preset during the run wins over the automatic advance.
  if (preset_start_number_) {
    current_start_number_ = *preset_start_number_;
    preset_start_number_.reset();
    UpdateCaptions();
    OnStartNumbersChanged(*this);
  } else if (stop_tick_ != 0) {
    current_start_number_ = next_start_number_;
    next_start_number_ = ClampStartNumber(next_start_number_ + 2);
    UpdateCaptions();
    OnStartNumbersChanged(*this);
  }
  // Making the ticks equal marks the lane idle.
  stop_tick_ = start_tick_;
  SetStartNumberEditable(true);
}

void LaneTimer::OnClockTick() {
  ShowTime(ElapsedMs(start_tick_, ticks_.Now()));
}

void LaneTimer::ShowTime(int32_t elapsed_ms) {
  // Example: 62345 ms gives 6234 hundredths, which is minute 1, second 2 and hundredth 34. Minutes
  // wrap after 59.
  const uint32_t c = static_cast<uint32_t>(elapsed_ms) / 10;
  ShowDigits(static_cast<int>((c / 6000) % 60), static_cast<int>((c / 100) % 60),
             static_cast<int>(c % 100));
}

void LaneTimer::ShowDigits(int minutes, int seconds, int hundredths) {
  if (frame_view_) ShowDigitsOn(*frame_view_, minutes, seconds, hundredths);
  if (display_) ShowDigitsOn(display_->LaneDigits(id_), minutes, seconds, hundredths);
}

void LaneTimer::ShowDigitsOn(LaneDigitsView& view, int m, int s, int h) {
  view.SetDigitValue(3, m / 10);
  // Leading zeros are dimmed: tens of minutes are lit from 10 minutes, units of minutes and the
  // separator from 1 minute, tens of seconds from 10 s or any minute. Example: 0:07.50 dims digits
  // 3 to 5.
  view.SetDigitColor(3, m / 10 > 0 ? kLitColor : kDimColor);
  view.SetDigitValue(4, m % 10);
  const Color minute_color = m > 0 ? kLitColor : kDimColor;
  view.SetDigitColor(4, minute_color);
  view.SetMinuteSeparatorColor(minute_color);
  view.SetDigitValue(5, s / 10);
  view.SetDigitColor(5, s / 10 + m > 0 ? kLitColor : kDimColor);
  view.SetDigitValue(6, s % 10);
  view.SetDigitValue(7, h / 10);
  view.SetDigitValue(8, h % 10);
}

void LaneTimer::SetCurrentStartNumber(int number) {
  number = ClampStartNumber(number);
  // While a run holds the number, the value waits silently for ResetLane.
  if (!start_number_editable_) {
    preset_start_number_ = number;
    return;
  }
  if (number == current_start_number_) return;
  current_start_number_ = number;
  UpdateCaptions();
  OnStartNumbersChanged(*this);
}

void LaneTimer::SetNextStartNumber(int number) {
  number = ClampStartNumber(number);
  if (number == next_start_number_) return;
  next_start_number_ = number;
  UpdateCaptions();
  OnStartNumbersChanged(*this);
}

void LaneTimer::SetStartNumberEditable(bool enabled) {
  // Listeners are told only on a real change.
  if (enabled == start_number_editable_) return;
  start_number_editable_ = enabled;
  OnStartNumberEditableChanged(*this);
}

void LaneTimer::UpdateCaptions() {
  if (!display_) return;
  display_->SetStartCaption(id_, " Start-Nr.:" + std::to_string(current_start_number_));
  display_->SetNextCaption(id_, "Bereit: " + std::to_string(next_start_number_) + " ");
}

}  // namespace bz
