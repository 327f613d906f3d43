#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/signal.h"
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

// The sounds played at a start and at a stop; an empty path plays nothing.
struct RaceSounds {
  bool enabled = true;
  std::string start_path;
  std::string finish_path;
};

// A race command that ran: which, on which lane, for whom, and when.
struct RaceCommandReport {
  CommandButton command = CommandButton::Start;
  std::optional<LaneId> lane;  // none: the accident, which voids the selected row
  std::string start_number;
  uint32_t tick = 0;                  // the start or stop tick; the tick counter now otherwise
  std::optional<int32_t> elapsed_ms;  // a stop's run time
  int result_change = 0;  // the ResultChange the command made (0: it changed no finished result)
  std::string refused;    // why the command did nothing; empty when it ran
};

// The commands that change a finished result, and so can be taken back: a stop, an accident, and
// a new start of a number whose run had ended (its result is emptied).
enum class ResultChangeKind { Stop, Accident, NewStart };

struct ResultChange {
  int id = 0;
  ResultChangeKind kind = ResultChangeKind::Stop;
  std::optional<LaneId> lane;  // the stop's and the new start's lane
  std::string start_number;
  // Stop: the time taken back with it; accident and new start: the time that comes back.
  std::string time_text;
};

// Looks a start number up in the starter list and fills the racer fields from it.
using StarterLookup = std::function<void(int start_number)>;

// The four race commands: start and stop alternate over the two lanes, so the racer started first
// is stopped first; reset and accident ("UNFALL").
class RaceControl {
 public:
  // `barriers` is only stored here: it may be constructed after race control (the barriers trigger
  // race control's commands, race control arms and locks the barriers).
  RaceControl(LaneTimer& lane1, LaneTimer& lane2, ProtocolTable& protocol, SoundPlayer& sound,
              BarrierControl& barriers, RaceSounds sounds = {}, StarterLookup look_up_starter = {});
  RaceControl(const RaceControl&) = delete;
  RaceControl& operator=(const RaceControl&) = delete;

  Command start_command{"Start", true,
                        Command::Action([this](std::optional<uint32_t> t) { StartNextLane(t); })};
  Command stop_command{"Stopp", false,
                       Command::Action([this](std::optional<uint32_t> t) { StopNextLane(t); })};
  Command reset_command{"0,00", false, [this] { ResetFinishedLanes(); }};
  Command accident_command{"Unfall", false, [this] { RecordAccident(); }};

  // The lane started and the lane stopped last: 1 or 2, 0 before the first.
  int LastStartedLane() const { return last_started_lane_; }
  int LastStoppedLane() const { return last_stopped_lane_; }
  // The start number of the run stopped last (lane 2 before the first stop): ranking keeps that
  // racer's row selected, and the accident command voids it.
  std::string LastStoppedStartNumberText() const {
    return (last_stopped_lane_ == 1 ? lane1_ : lane2_).RunStartNumberText();
  }

  // `tick`: when the light barrier saw the racer; none for keys and buttons (now). The run is
  // stamped before anything else of the command happens.
  void StartNextLane(std::optional<uint32_t> tick = std::nullopt);
  void StopNextLane(std::optional<uint32_t> tick = std::nullopt);
  void ResetFinishedLanes();
  void RecordAccident();

  // The latest result change that can still be taken back; each is taken back once, the latest
  // first. A stop can while its lane has been neither reset nor started again (the lane runs on
  // from its start tick); an accident while the row still shows it (speed, time and place come
  // back); a new start while its lane runs and no start came after it (the row's earlier result
  // comes back and the lane stands as before, its number ready again).
  std::optional<ResultChange> LatestResultChange() const;
  bool TakeBackLatestResultChange();
  // The lane started last runs and the next lane is free: the next lane starts with the start tick
  // of the lane started last, which takes the earlier `tick` as its start instead.
  void PassLastStartOn(uint32_t tick);
  // After a restart of the program, once the lanes are as they were: the lanes started and
  // stopped last and whether reset was allowed. The commands, their captions and the finish
  // barrier follow as after the command that left them so.
  void RestoreAlternation(int last_started_lane, int last_stopped_lane, bool reset_enabled);

  // The lane the stop command stops next, if it runs.
  std::optional<LaneId> LaneToStopNext() const;

  void SetCommandButton(CommandButton button, bool enabled);
  const CommandButtonLook& Look(CommandButton button) const {
    return looks_[static_cast<int>(button)];
  }
  Command& CommandOf(CommandButton button);
  LaneTimer& Lane(LaneId lane) { return lane == LaneId::One ? lane1_ : lane2_; }

  bool SoundEnabled() const { return sounds_.enabled; }
  void SetSoundEnabled(bool enabled) { sounds_.enabled = enabled; }

  Signal<RaceControl&, CommandButton> OnButtonChanged;
  // After each start, stop, reset of a lane and accident, once the command has done its work.
  Signal<RaceControl&, const RaceCommandReport&> OnCommandDone;
  // A command that did nothing, with the reason: a stop stamped before its lane's start.
  Signal<RaceControl&, const RaceCommandReport&> OnCommandRefused;

 private:
  void PlayEventSound(const std::string& path);
  void ArmIfBlocked(Barrier barrier);
  void SetLook(CommandButton button, CommandButtonLook look);
  void AllowAccident(bool allowed);
  void ShowLaneCommands();
  struct Undo;
  bool CanTakeBack(const Undo& undo) const;
  void TakeBackStop(const Undo& undo);
  void TakeBackAccident(const Undo& undo);
  void TakeBackNewStart(const Undo& undo);
  void RestoreRow(const std::string& start_number, const std::vector<std::string>& cells);

  LaneTimer& lane1_;
  LaneTimer& lane2_;
  ProtocolTable& protocol_;
  SoundPlayer& sound_;
  BarrierControl& barriers_;
  RaceSounds sounds_;
  StarterLookup look_up_starter_;
  int last_started_lane_ = 0;
  int last_stopped_lane_ = 0;
  // A result change with what taking it back needs.
  struct Undo {
    ResultChange change;
    uint32_t tick = 0;                 // the stop's stop tick, the new start's start tick
    int previous_lane = 0;             // the lane stopped (stop) or started (new start) before
    std::vector<std::string> row;      // accident, new start: the racer's row before
    LaneTimer::RunBefore lane_before;  // new start
  };
  std::vector<Undo> undo_;  // oldest first
  int next_change_id_ = 1;
  std::array<CommandButtonLook, 4> looks_;
};

}  // namespace bz
