#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/color.h"
#include "platform/sound.h"
#include "protocol/protocol_table.h"
#include "timing/barrier_control.h"
#include "timing/command.h"
#include "timing/lane_timer.h"

namespace bz {

enum class CommandButton { Start = 0, Stop, Reset, Accident };

// How a command button looks; the app applies it to the speed button.
struct CommandButtonLook {
  std::string caption;
  bool enabled = false;
  ColorRef face;
  ColorRef light;
  bool has_shadow = true;  // false: no shadow line is drawn
  ColorRef shadow = ColorRef::Rgb(0, 0, 0);
  friend bool operator==(const CommandButtonLook&, const CommandButtonLook&) = default;
};

// The four race commands: start and stop alternate over the two lanes, so the
// racer started first is stopped first; reset and accident ("UNFALL").
class RaceControl {
 public:
  RaceControl(LaneTimer& lane1, LaneTimer& lane2, ProtocolTable& protocol, SoundPlayer& sound);
  RaceControl(const RaceControl&) = delete;
  RaceControl& operator=(const RaceControl&) = delete;

  Command start_command{"Start", true};
  Command stop_command{"Stopp", false};
  Command reset_command{"0,00", false};
  Command accident_command{"Unfall", false};

  int LastStartedLane() const { return last_started_lane_; }
  int LastStoppedLane() const { return last_stopped_lane_; }

  void StartNextLane();
  void StopNextLane();
  void ResetFinishedLanes();
  void RecordAccident();

  void SetCommandButton(CommandButton button, bool enabled);
  void PlayEventSound(const std::string& path);
  const CommandButtonLook& Look(CommandButton button) const {
    return looks_[static_cast<int>(button)];
  }
  Command& CommandOf(CommandButton button);
  LaneTimer& Lane(int number) { return number == 1 ? lane1_ : lane2_; }

  // Settings and paths fixed at start.
  bool Sound = true;
  std::string StartSoundPath;
  std::string FinishSoundPath;

  // The starter-list lookup: fills the racer fields for a start number.
  std::function<bool(int start_number)> SelectStarter;
  // The light barriers; null while none are wired.
  BarrierControl* Barriers = nullptr;

  std::function<void(RaceControl&, CommandButton)> OnButtonChanged;

 private:
  void ArmIfBlocked(Barrier barrier);
  void SetLook(CommandButton button, CommandButtonLook look);

  LaneTimer& lane1_;
  LaneTimer& lane2_;
  ProtocolTable& protocol_;
  SoundPlayer& sound_;
  int last_started_lane_ = 0;
  int last_stopped_lane_ = 0;
  std::array<CommandButtonLook, 4> looks_;
};

}  // namespace bz
