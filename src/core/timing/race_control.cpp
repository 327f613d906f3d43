#include "timing/race_control.h"

namespace bz {

namespace {

constexpr ColorRef kButtonFace = ColorRef::Sys(SystemColor::ButtonFace);
constexpr ColorRef kButtonHighlight = ColorRef::Sys(SystemColor::ButtonHighlight);

}  // namespace

RaceControl::RaceControl(TFrame1& lane1, TFrame1& lane2, ProtocolTable& protocol,
                         SoundPlayer& sound)
    : lane1_(lane1), lane2_(lane2), protocol_(protocol), sound_(sound) {
  looks_[0].caption = "START 1";
  looks_[1].caption = "STOPP 1";
  looks_[2].caption = "00:00";
  looks_[3].caption = "UNFALL";
  SetCommandButton(CommandButton::bSTART, true);
  SetCommandButton(CommandButton::bSTOP, false);
  SetCommandButton(CommandButton::bRESET, false);
  SetCommandButton(CommandButton::bAVARIA, false);

  mStart.OnExecute = [this] { mStartClick(); };
  mStop.OnExecute = [this] { mStopClick(); };
  mReset.OnExecute = [this] { mResetClick(); };
  mAvaria.OnExecute = [this] { bAVARIAClick(); };

  protocol_.LastStoppedLaneNumberText = [this] {
    return (last_stopped_lane_ == 1 ? lane1_ : lane2_).StartN1Text();
  };
  protocol_.OnAccidentSelectable = [this](ProtocolTable&, bool allowed) {
    SetCommandButton(CommandButton::bAVARIA, allowed);
    auto look = Look(CommandButton::bAVARIA);
    look.face = allowed ? ColorRef::Rgb(255, 255, 0) : kButtonFace;
    SetLook(CommandButton::bAVARIA, look);
  };
  protocol_.OnAccidentUsed = [this](ProtocolTable&) {
    SetCommandButton(CommandButton::bAVARIA, false);
  };
}

Command& RaceControl::CommandOf(CommandButton button) {
  switch (button) {
    case CommandButton::bSTART:
      return mStart;
    case CommandButton::bSTOP:
      return mStop;
    case CommandButton::bRESET:
      return mReset;
    case CommandButton::bAVARIA:
      break;
  }
  return mAvaria;
}

void RaceControl::SetLook(CommandButton button, CommandButtonLook look) {
  auto& current = looks_[static_cast<int>(button)];
  if (current == look) return;
  current = std::move(look);
  if (OnButtonChanged) OnButtonChanged(*this, button);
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
      case CommandButton::bSTART:
        look.face = ColorRef::Rgb(0, 128, 0);
        look.light = ColorRef::Rgb(192, 255, 192);
        look.has_shadow = true;
        look.shadow = ColorRef::Rgb(0, 192, 0);
        break;
      case CommandButton::bSTOP:
        look.face = ColorRef::Rgb(255, 0, 0);
        look.light = ColorRef::Rgb(255, 144, 144);
        look.has_shadow = true;
        look.shadow = ColorRef::Rgb(192, 0, 0);
        break;
      case CommandButton::bRESET:
        look.face = ColorRef::Rgb(128, 128, 128);
        look.light = ColorRef::Rgb(0, 0, 0);
        break;
      case CommandButton::bAVARIA:
        look.face = ColorRef::Rgb(128, 128, 0);
        look.light = ColorRef::Rgb(255, 255, 0);
        break;
    }
  }
  SetLook(button, std::move(look));
}

void RaceControl::PlayEventSound(const std::string& path) {
  if (Sound && !path.empty()) sound_.Play(path);
}

void RaceControl::ArmIfBlocked(Barrier barrier) {
  if (Barriers && !Barriers->Armed(barrier)) Barriers->ImageLSClick(barrier);
}

void RaceControl::mStartClick() {
  last_started_lane_ = last_started_lane_ % 2 + 1;
  TFrame1& lane = Lane(last_started_lane_);
  if (SelectStarter) SelectStarter(lane.StartN1());
  lane.StartRun();
  const int row = protocol_.FindRunRow(lane.StartN1Text());
  if (row >= 0) protocol_.SelectProtocolRow(row);
  PlayEventSound(StartSoundPath);
  const bool next_free = (last_started_lane_ == 1 && last_stopped_lane_ != 1) ||
                         (last_started_lane_ == 2 && last_stopped_lane_ == 1);
  SetCommandButton(CommandButton::bSTART, next_free);
  auto start_look = Look(CommandButton::bSTART);
  start_look.caption = "START " + std::to_string(last_started_lane_ % 2 + 1);
  SetLook(CommandButton::bSTART, start_look);
  SetCommandButton(CommandButton::bSTOP, true);
  ArmIfBlocked(Barrier::Finish);
  if (Barriers) Barriers->LockStartBarrier();
  SetCommandButton(CommandButton::bRESET, false);
}

void RaceControl::mStopClick() {
  last_stopped_lane_ = last_stopped_lane_ % 2 + 1;
  TFrame1& lane = Lane(last_stopped_lane_);
  lane.StopRun();
  PlayEventSound(FinishSoundPath);
  protocol_.RankProtocol();
  const bool next_running = (last_stopped_lane_ == 1 && last_started_lane_ == 2) ||
                            (last_stopped_lane_ == 2 && last_started_lane_ != 2);
  SetCommandButton(CommandButton::bSTOP, next_running);
  auto stop_look = Look(CommandButton::bSTOP);
  stop_look.caption = "STOPP " + std::to_string(last_stopped_lane_ % 2 + 1);
  SetLook(CommandButton::bSTOP, stop_look);
  SetCommandButton(CommandButton::bSTART, true);
  if (Barriers) Barriers->LockFinishBarrier();
  if (mStart.Enabled()) ArmIfBlocked(Barrier::Start);
  SetCommandButton(CommandButton::bRESET, true);
}

void RaceControl::mResetClick() {
  if (lane1_.Finished()) lane1_.ResetLane();
  if (lane2_.Finished()) lane2_.ResetLane();
  SetCommandButton(CommandButton::bRESET, false);
  if (mStart.Enabled()) ArmIfBlocked(Barrier::Start);
}

void RaceControl::bAVARIAClick() {
  protocol_.VoidRunRow();
}

}  // namespace bz
