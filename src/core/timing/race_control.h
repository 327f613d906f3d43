#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/color.h"
#include "platform/sound.h"
#include "protocol/protocol_table.h"
#include "timing/barrier_control.h"
#include "timing/command.h"
#include "timing/lane.h"

namespace bz {

enum class CommandButton { bSTART = 0, bSTOP, bRESET, bAVARIA };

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
  RaceControl(TFrame1& lane1, TFrame1& lane2, ProtocolTable& protocol, SoundPlayer& sound);
  RaceControl(const RaceControl&) = delete;
  RaceControl& operator=(const RaceControl&) = delete;

  Command mStart{"Start", true};
  Command mStop{"Stopp", false};
  Command mReset{"0,00", false};
  Command mAvaria{"Unfall", false};

  int LastStartedLane() const { return last_started_lane_; }
  int LastStoppedLane() const { return last_stopped_lane_; }

  void mStartClick();
  void mStopClick();
  void mResetClick();
  void bAVARIAClick();

  void SetCommandButton(CommandButton button, bool enabled);
  void PlayEventSound(const std::string& path);
  const CommandButtonLook& Look(CommandButton button) const {
    return looks_[static_cast<int>(button)];
  }
  Command& CommandOf(CommandButton button);
  TFrame1& Lane(int number) { return number == 1 ? lane1_ : lane2_; }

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

  TFrame1& lane1_;
  TFrame1& lane2_;
  ProtocolTable& protocol_;
  SoundPlayer& sound_;
  int last_started_lane_ = 0;
  int last_stopped_lane_ = 0;
  std::array<CommandButtonLook, 4> looks_;
};

}  // namespace bz
