#include "timing/race_control.h"

#include <vector>

namespace bz {

namespace {

constexpr ColorRef kButtonFace = ColorRef::Sys(SystemColor::ButtonFace);
constexpr ColorRef kButtonHighlight = ColorRef::Sys(SystemColor::ButtonHighlight);

}  // namespace

RaceControl::RaceControl(LaneTimer& lane1, LaneTimer& lane2, ProtocolTable& protocol,
                         SoundPlayer& sound, BarrierControl& barriers, RaceSounds sounds,
                         StarterLookup look_up_starter)
    : lane1_(lane1),
      lane2_(lane2),
      protocol_(protocol),
      sound_(sound),
      barriers_(barriers),
      sounds_(std::move(sounds)),
      look_up_starter_(std::move(look_up_starter)) {
  looks_[0].caption = "START 1";
  looks_[1].caption = "STOPP 1";
  looks_[2].caption = "00:00";
  looks_[3].caption = "UNFALL";
  SetCommandButton(CommandButton::Start, true);
  SetCommandButton(CommandButton::Stop, false);
  SetCommandButton(CommandButton::Reset, false);
  SetCommandButton(CommandButton::Accident, false);

  protocol_.OnAccidentSelectable +=
      [this](ProtocolTable&, bool allowed) { AllowAccident(allowed); };
  protocol_.OnAccidentUsed +=
      [this](ProtocolTable&) { SetCommandButton(CommandButton::Accident, false); };
}

void RaceControl::AllowAccident(bool allowed) {
  SetCommandButton(CommandButton::Accident, allowed);
  auto look = Look(CommandButton::Accident);
  look.face = allowed ? ColorRef::Rgb(255, 255, 0) : kButtonFace;
  SetLook(CommandButton::Accident, look);
}

Command& RaceControl::CommandOf(CommandButton button) {
  switch (button) {
    case CommandButton::Start:
      return start_command;
    case CommandButton::Stop:
      return stop_command;
    case CommandButton::Reset:
      return reset_command;
    case CommandButton::Accident:
      break;
  }
  return accident_command;
}

void RaceControl::SetLook(CommandButton button, CommandButtonLook look) {
  auto& current = looks_[static_cast<int>(button)];
  if (current == look) return;
  current = std::move(look);
  OnButtonChanged(*this, button);
}

void RaceControl::SetCommandButton(CommandButton button, bool enabled) {
  CommandOf(button).SetEnabled(enabled);
  CommandButtonLook look = Look(button);
  look.enabled = enabled;
  if (!enabled) {
    look.face = kButtonFace;
    look.light = kButtonHighlight;
    look.has_shadow = false;
  } else {
    switch (button) {
      case CommandButton::Start:
        look.face = ColorRef::Rgb(0, 128, 0);
        look.light = ColorRef::Rgb(192, 255, 192);
        look.has_shadow = true;
        look.shadow = ColorRef::Rgb(0, 192, 0);
        break;
      case CommandButton::Stop:
        look.face = ColorRef::Rgb(255, 0, 0);
        look.light = ColorRef::Rgb(255, 144, 144);
        look.has_shadow = true;
        look.shadow = ColorRef::Rgb(192, 0, 0);
        break;
      case CommandButton::Reset:
        look.face = ColorRef::Rgb(128, 128, 128);
        look.light = ColorRef::Rgb(0, 0, 0);
        break;
      case CommandButton::Accident:
        look.face = ColorRef::Rgb(128, 128, 0);
        look.light = ColorRef::Rgb(255, 255, 0);
        break;
    }
  }
  SetLook(button, std::move(look));
}

void RaceControl::PlayEventSound(const std::string& path) {
  if (sounds_.enabled && !path.empty()) sound_.Play(path);
}

void RaceControl::ArmIfBlocked(Barrier barrier) {
  if (!barriers_.Armed(barrier)) barriers_.ToggleArmed(barrier);
}

void RaceControl::StartNextLane(std::optional<uint32_t> tick) {
  last_started_lane_ = last_started_lane_ % 2 + 1;
  LaneTimer& lane = Lane(LaneOfNumber(last_started_lane_));
  const uint32_t start_tick = tick ? *tick : lane.CurrentTick();
  if (look_up_starter_) look_up_starter_(lane.CurrentStartNumber());
  lane.StartRun(start_tick);
  if (take_back_ && take_back_->lane == last_started_lane_) take_back_.reset();
  const int row = protocol_.FindRunRow(lane.RunStartNumberText());
  if (row >= 0) protocol_.SelectProtocolRow(row);
  PlayEventSound(sounds_.start_path);
  const bool next_free = (last_started_lane_ == 1 && last_stopped_lane_ != 1) ||
                         (last_started_lane_ == 2 && last_stopped_lane_ == 1);
  SetCommandButton(CommandButton::Start, next_free);
  auto start_look = Look(CommandButton::Start);
  start_look.caption = "START " + std::to_string(last_started_lane_ % 2 + 1);
  SetLook(CommandButton::Start, start_look);
  SetCommandButton(CommandButton::Stop, true);
  ArmIfBlocked(Barrier::Finish);
  barriers_.LockStartBarrier();
  SetCommandButton(CommandButton::Reset, false);
  OnCommandDone(*this, RaceCommandReport{CommandButton::Start, lane.Id(), lane.RunStartNumberText(),
                                         start_tick, std::nullopt});
}

void RaceControl::StopNextLane(std::optional<uint32_t> tick) {
  take_back_ = TakeBack{last_stopped_lane_ % 2 + 1, last_stopped_lane_};
  last_stopped_lane_ = last_stopped_lane_ % 2 + 1;
  LaneTimer& lane = Lane(LaneOfNumber(last_stopped_lane_));
  lane.StopRun(tick);
  PlayEventSound(sounds_.finish_path);
  protocol_.RankProtocol();
  const bool next_running = (last_stopped_lane_ == 1 && last_started_lane_ == 2) ||
                            (last_stopped_lane_ == 2 && last_started_lane_ != 2);
  SetCommandButton(CommandButton::Stop, next_running);
  auto stop_look = Look(CommandButton::Stop);
  stop_look.caption = "STOPP " + std::to_string(last_stopped_lane_ % 2 + 1);
  SetLook(CommandButton::Stop, stop_look);
  SetCommandButton(CommandButton::Start, true);
  barriers_.LockFinishBarrier();
  if (start_command.Enabled()) ArmIfBlocked(Barrier::Start);
  SetCommandButton(CommandButton::Reset, true);
  OnCommandDone(*this,
                RaceCommandReport{CommandButton::Stop, lane.Id(), lane.RunStartNumberText(),
                                  lane.StopTick(), ElapsedMs(lane.StartTick(), lane.StopTick())});
}

void RaceControl::ResetFinishedLanes() {
  std::vector<LaneTimer*> reset;
  for (LaneTimer* lane : {&lane1_, &lane2_}) {
    if (!lane->Finished()) continue;
    reset.push_back(lane);
    if (take_back_ && take_back_->lane == LaneNumber(lane->Id())) take_back_.reset();
  }
  std::vector<std::string> numbers;
  for (LaneTimer* lane : reset) {
    numbers.push_back(lane->RunStartNumberText());
    lane->ResetLane();
  }
  SetCommandButton(CommandButton::Reset, false);
  if (start_command.Enabled()) ArmIfBlocked(Barrier::Start);
  for (size_t i = 0; i < reset.size(); ++i) {
    OnCommandDone(*this, RaceCommandReport{CommandButton::Reset, reset[i]->Id(), numbers[i],
                                           reset[i]->CurrentTick(), std::nullopt});
  }
}

void RaceControl::RecordAccident() {
  const SortGrid& grid = protocol_.Grid();
  const std::string number = grid.Row() >= 1 && grid.Row() < grid.RowCount()
                                 ? grid.Cell(ProtocolTable::kStartNumber, grid.Row())
                                 : std::string();
  protocol_.VoidRunRow();
  OnCommandDone(*this, RaceCommandReport{CommandButton::Accident, std::nullopt, number,
                                         lane1_.CurrentTick(), std::nullopt});
}

std::optional<LaneId> RaceControl::LaneToTakeBack() const {
  if (!take_back_ || take_back_->lane != last_stopped_lane_) return std::nullopt;
  const LaneTimer& lane = take_back_->lane == 1 ? lane1_ : lane2_;
  if (!lane.Finished()) return std::nullopt;
  return lane.Id();
}

bool RaceControl::TakeBackLastStop() {
  const std::optional<LaneId> id = LaneToTakeBack();
  if (!id) return false;
  LaneTimer& lane = Lane(*id);
  last_stopped_lane_ = take_back_->previous_stopped_lane;
  take_back_.reset();
  lane.ResumeRun();
  protocol_.ClearRunResult(lane.RunStartNumberText());
  protocol_.RankProtocol();
  const LaneTimer& next_start = Lane(LaneOfNumber(last_started_lane_ % 2 + 1));
  SetCommandButton(CommandButton::Start, !next_start.Running());
  SetCommandButton(CommandButton::Stop, true);
  auto stop_look = Look(CommandButton::Stop);
  stop_look.caption = "STOPP " + std::to_string(last_stopped_lane_ % 2 + 1);
  SetLook(CommandButton::Stop, stop_look);
  SetCommandButton(CommandButton::Reset, lane1_.Finished() || lane2_.Finished());
  ArmIfBlocked(Barrier::Finish);
  return true;
}

void RaceControl::RestoreAlternation(int last_started_lane, int last_stopped_lane,
                                     bool reset_enabled) {
  last_started_lane_ = last_started_lane;
  last_stopped_lane_ = last_stopped_lane;
  take_back_.reset();
  const int next_start = last_started_lane_ % 2 + 1;
  const int next_stop = last_stopped_lane_ % 2 + 1;
  SetCommandButton(CommandButton::Start, !Lane(LaneOfNumber(next_start)).Running());
  auto start_look = Look(CommandButton::Start);
  start_look.caption = "START " + std::to_string(next_start);
  SetLook(CommandButton::Start, start_look);
  const bool stop_running = Lane(LaneOfNumber(next_stop)).Running();
  SetCommandButton(CommandButton::Stop, stop_running);
  auto stop_look = Look(CommandButton::Stop);
  stop_look.caption = "STOPP " + std::to_string(next_stop);
  SetLook(CommandButton::Stop, stop_look);
  SetCommandButton(CommandButton::Reset, reset_enabled);
  if (stop_running) ArmIfBlocked(Barrier::Finish);
}

std::optional<LaneId> RaceControl::LaneToStopNext() const {
  const int number = last_stopped_lane_ % 2 + 1;
  const LaneTimer& lane = number == 1 ? lane1_ : lane2_;
  if (!stop_command.Enabled() || !lane.Running()) return std::nullopt;
  return lane.Id();
}

}  // namespace bz
