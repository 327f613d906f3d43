/*
 * Drives the two lanes through an alternating order of starts and stops, and keeps the command
 * buttons, the barriers and the undo list in step with it. last_started_lane_ and
 * last_stopped_lane_ hold 0 before any run and 1 or 2 after; the next lane for each command is
 * that value % 2 + 1. A start over an ended result, a stop, or an accident that voids a row pushes
 * an Undo. A take back restores the newest entry whose lane or row still stands as the change left
 * it. Commands report through OnCommandDone, and a refused stop through OnCommandRefused.
 */
#include "timing/race_control.h"

#include <iterator>
#include <vector>

#include "protocol/run_time_text.h"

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
  // The captions follow the order Start, Stop, Reset, Accident, since SetLook indexes looks_ by
  // the button's value; at first only START can run.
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
  // A new race day: nothing of the old one is taken back into it.
  protocol_.OnCleared += [this](ProtocolTable&) { undo_.clear(); };
  protocol_.OnReplaced += [this](ProtocolTable&) { undo_.clear(); };
}

void RaceControl::AllowAccident(bool allowed) {
  SetCommandButton(CommandButton::Accident, allowed);
  auto look = Look(CommandButton::Accident);
  // SetCommandButton gives an enabled accident button an olive face; this overrides it with yellow
  // while an accident is allowed.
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
      // Accident leaves the switch, so every path returns a command.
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
  // The command's enabled state is what the barriers check before they trigger it, so this also
  // gates the barriers.
  CommandOf(button).SetEnabled(enabled);
  CommandButtonLook look = Look(button);
  look.enabled = enabled;
  // A disabled button is flat: system colours and no shadow. An enabled Reset or Accident sets no
  // shadow field and keeps whatever the look had.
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
  // ToggleArmed flips the state, so it is only called on a barrier that is disarmed.
  if (!barriers_.Armed(barrier)) barriers_.ToggleArmed(barrier);
}

void RaceControl::StartNextLane(std::optional<uint32_t> tick) {
  const int previous_started_lane = last_started_lane_;
  // 0 becomes 1, 1 becomes 2 and 2 becomes 1, so the first start after 0 goes to lane 1.
  last_started_lane_ = last_started_lane_ % 2 + 1;
  LaneTimer& lane = Lane(LaneOfNumber(last_started_lane_));
  const uint32_t start_tick = tick ? *tick : lane.CurrentTick();
  // A number whose run has ended starts again: its result is emptied, and kept for a take back.
  std::optional<Undo> new_start;
  // Only a row whose time is not all blanks counts as an ended run. Its cells and the lane's state
  // are copied before StartRun changes them.
  if (const int earlier = protocol_.FindRunRow(lane.CurrentStartNumberText()); earlier >= 0) {
    const std::string& time = protocol_.Grid().Cell(ProtocolTable::kTime, earlier);
    if (time.find_first_not_of(' ') != std::string::npos) {
      new_start = Undo{.change = {.id = 0,
                                  .kind = ResultChangeKind::NewStart,
                                  .lane = lane.Id(),
                                  .start_number = lane.CurrentStartNumberText(),
                                  .time_text = time},
                       .tick = start_tick,
                       .previous_lane = previous_started_lane,
                       .row = protocol_.Grid().RowTexts(earlier),
                       .lane_before = lane.RunBeforeStart()};
    }
  }
  if (look_up_starter_) look_up_starter_(lane.CurrentStartNumber());
  lane.StartRun(start_tick);
  int change_id = 0;
  if (new_start) {
    // A change id is drawn only when there is something to take back; otherwise the report carries
    // 0.
    change_id = new_start->change.id = next_change_id_++;
    undo_.push_back(std::move(*new_start));
  }
  const int row = protocol_.FindRunRow(lane.RunStartNumberText());
  if (row >= 0) protocol_.SelectProtocolRow(row);
  PlayEventSound(sounds_.start_path);
  // The next lane is free when it is not on the course. Example: start 1, start 2, stop 1, start 1
  // leaves last started 1 and last stopped 1, so lane 2 still runs and START goes off. After start
  // 1 alone, last stopped is 0, so lane 2 is free.
  const bool next_free = (last_started_lane_ == 1 && last_stopped_lane_ != 1) ||
                         (last_started_lane_ == 2 && last_stopped_lane_ == 1);
  SetCommandButton(CommandButton::Start, next_free);
  auto start_look = Look(CommandButton::Start);
  start_look.caption = "START " + std::to_string(last_started_lane_ % 2 + 1);
  SetLook(CommandButton::Start, start_look);
  SetCommandButton(CommandButton::Stop, true);
  ArmIfBlocked(Barrier::Finish);
  // Locking disarms the start barrier and starts its lock-out, so a further start impulse cannot
  // act until the lock-out elapses.
  barriers_.LockStartBarrier();
  SetCommandButton(CommandButton::Reset, false);
  OnCommandDone(*this, RaceCommandReport{CommandButton::Start,
                                         lane.Id(),
                                         lane.RunStartNumberText(),
                                         start_tick,
                                         std::nullopt,
                                         change_id,
                                         {}});
}

void RaceControl::PassLastStartOn(uint32_t tick) {
  LaneTimer& last = Lane(LaneOfNumber(last_started_lane_));
  // With last started lane 0, Running() is not read, because the first test already returns.
  if (last_started_lane_ == 0 || !last.Running()) return;
  // StartNextLane is called first, while the lane still holds its old start tick; that tick goes
  // to the next lane, and only then is the last lane timed from `tick`.
  StartNextLane(last.StartTick());
  last.MoveStart(tick);
}

void RaceControl::StopNextLane(std::optional<uint32_t> tick) {
  const int previous_stopped_lane = last_stopped_lane_;
  // Lanes finish in the order they started, so the lane after the last stopped one is the one to
  // stop.
  LaneTimer& lane = Lane(LaneOfNumber(last_stopped_lane_ % 2 + 1));
  // The course is first in, first out: a finish stamped before this lane's racer left (a barrier
  // change delivered after a later start) belongs to nobody on the course.
  if (tick && ElapsedMs(lane.StartTick(), *tick) <= 0) {
    OnCommandRefused(
        *this, RaceCommandReport{
                   CommandButton::Stop, lane.Id(), lane.RunStartNumberText(), *tick, std::nullopt,
                   0, "Impuls vor dem Start von Bahn " + std::to_string(LaneNumber(lane.Id()))});
    return;
  }
  // The alternation advances only after the refusal check, so a refused impulse leaves the same
  // lane next to stop.
  last_stopped_lane_ = last_stopped_lane_ % 2 + 1;
  lane.StopRun(tick);
  const int change_id = next_change_id_++;
  // The undo keeps the stop tick; CanTakeBack compares it, so the entry matches only this very
  // stop.
  undo_.push_back(
      Undo{.change = {.id = change_id,
                      .kind = ResultChangeKind::Stop,
                      .lane = lane.Id(),
                      .start_number = lane.RunStartNumberText(),
                      .time_text = RunTimeText(ElapsedMs(lane.StartTick(), lane.StopTick()))},
           .tick = lane.StopTick(),
           .previous_lane = previous_stopped_lane,
           .row = {},
           .lane_before = {}});
  PlayEventSound(sounds_.finish_path);
  protocol_.RankProtocol();
  // After lane 1 stops, lane 2 runs only if it was the last started; after lane 2 stops, lane 1
  // runs unless lane 2 was. Example: start 1, start 2, stop 1 leaves stopped 1 and started 2, so
  // STOPP 2 is on.
  const bool next_running = (last_stopped_lane_ == 1 && last_started_lane_ == 2) ||
                            (last_stopped_lane_ == 2 && last_started_lane_ != 2);
  SetCommandButton(CommandButton::Stop, next_running);
  auto stop_look = Look(CommandButton::Stop);
  stop_look.caption = "STOPP " + std::to_string(last_stopped_lane_ % 2 + 1);
  SetLook(CommandButton::Stop, stop_look);
  SetCommandButton(CommandButton::Start, true);
  barriers_.LockFinishBarrier();
  // The start barrier is armed only while START can run, as in OnLockoutElapsed.
  if (start_command.Enabled()) ArmIfBlocked(Barrier::Start);
  SetCommandButton(CommandButton::Reset, true);
  OnCommandDone(*this, RaceCommandReport{CommandButton::Stop,
                                         lane.Id(),
                                         lane.RunStartNumberText(),
                                         lane.StopTick(),
                                         ElapsedMs(lane.StartTick(), lane.StopTick()),
                                         change_id,
                                         {}});
}

void RaceControl::ResetFinishedLanes() {
  std::vector<LaneTimer*> reset;
  for (LaneTimer* lane : {&lane1_, &lane2_}) {
    if (!lane->Finished()) continue;
    reset.push_back(lane);
  }
  std::vector<std::string> numbers;
  // Each run's number is read before ResetLane, so the report names the racer of the run that was
  // reset.
  for (LaneTimer* lane : reset) {
    numbers.push_back(lane->RunStartNumberText());
    lane->ResetLane();
  }
  SetCommandButton(CommandButton::Reset, false);
  if (start_command.Enabled()) ArmIfBlocked(Barrier::Start);
  for (size_t i = 0; i < reset.size(); ++i) {
    OnCommandDone(*this, RaceCommandReport{CommandButton::Reset,
                                           reset[i]->Id(),
                                           numbers[i],
                                           reset[i]->CurrentTick(),
                                           std::nullopt,
                                           0,
                                           {}});
  }
}

void RaceControl::RecordAccident() {
  const SortGrid& grid = protocol_.Grid();
  // Row 0 never counts as a run row; with no selected row in range, the number stays empty and no
  // undo is kept.
  const bool on_row = grid.Row() >= 1 && grid.Row() < grid.RowCount();
  const std::string number = on_row ? grid.Cell(ProtocolTable::kStartNumber, grid.Row()) : "";
  const std::vector<std::string> before =
      on_row ? grid.RowTexts(grid.Row()) : std::vector<std::string>();
  protocol_.VoidRunRow();
  // Only a row whose result the accident voided has something to bring back.
  int change_id = 0;
  const int row = on_row ? protocol_.FindRunRow(number) : -1;
  // The row is compared with its copy from before, so an accident that changed nothing adds no
  // undo entry.
  if (row >= 0 && protocol_.Grid().RowTexts(row) != before) {
    change_id = next_change_id_++;
    undo_.push_back(Undo{.change = {.id = change_id,
                                    .kind = ResultChangeKind::Accident,
                                    .lane = std::nullopt,
                                    .start_number = number,
                                    .time_text = before[ProtocolTable::kTime]},
                         .tick = 0,
                         .previous_lane = 0,
                         .row = before,
                         .lane_before = {}});
  }
  OnCommandDone(*this, RaceCommandReport{CommandButton::Accident,
                                         std::nullopt,
                                         number,
                                         lane1_.CurrentTick(),
                                         std::nullopt,
                                         change_id,
                                         {}});
}

bool RaceControl::CanTakeBack(const Undo& undo) const {
  const ResultChange& change = undo.change;
  if (change.kind == ResultChangeKind::Accident) {
    // The row still shows the accident in every cell it voided.
    const int row = protocol_.FindRunRow(change.start_number);
    if (row < 0) return false;
    for (int col = ProtocolTable::kSpeed; col < ProtocolTable::kColCount; ++col) {
      const std::string& cell = protocol_.Grid().Cell(col, row);
      // Each cell from kSpeed on must still be as before or "-", and the time must be "-"; any
      // later edit blocks the take back.
      if (undo.row[col] != cell && cell != "-") return false;
    }
    return protocol_.Grid().Cell(ProtocolTable::kTime, row) == "-";
  }
  const int lane_number = LaneNumber(*change.lane);
  const LaneTimer& lane = lane_number == 1 ? lane1_ : lane2_;
  // A lane whose run now belongs to another number no longer matches the change.
  if (lane.RunStartNumberText() != change.start_number) return false;
  if (change.kind == ResultChangeKind::Stop) {
    // A stop can be taken back only while its lane is finished, is the last stopped and stopped at
    // the recorded tick; a new start needs its lane running as the last started, from the recorded
    // tick.
    return lane.Finished() && last_stopped_lane_ == lane_number && lane.StopTick() == undo.tick;
  }
  return lane.Running() && last_started_lane_ == lane_number && lane.StartTick() == undo.tick;
}

std::optional<ResultChange> RaceControl::LatestResultChange() const {
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    if (CanTakeBack(*it)) return it->change;
  }
  return std::nullopt;
}

bool RaceControl::TakeBackLatestResultChange() {
  auto it = undo_.end();
  while (it != undo_.begin() && !CanTakeBack(*std::prev(it))) --it;
  if (it == undo_.begin()) return false;
  // What could not be taken back above it never can again; it goes with it.
  const Undo undo = std::move(*std::prev(it));
  undo_.erase(std::prev(it), undo_.end());
  switch (undo.change.kind) {
    case ResultChangeKind::Stop:
      TakeBackStop(undo);
      break;
    case ResultChangeKind::Accident:
      TakeBackAccident(undo);
      break;
    case ResultChangeKind::NewStart:
      TakeBackNewStart(undo);
      break;
  }
  return true;
}

void RaceControl::TakeBackStop(const Undo& undo) {
  LaneTimer& lane = Lane(*undo.change.lane);
  // Restoring the previous stopped lane makes this lane the next to stop again.
  last_stopped_lane_ = undo.previous_lane;
  lane.ResumeRun();
  protocol_.ClearRunResult(lane.RunStartNumberText());
  // The result is cleared and the places are ranked again before the buttons are derived from the
  // lanes.
  protocol_.RankProtocol();
  ShowLaneCommands();
  ArmIfBlocked(Barrier::Finish);
}

void RaceControl::TakeBackAccident(const Undo& undo) {
  RestoreRow(undo.change.start_number, undo.row);
}

void RaceControl::TakeBackNewStart(const Undo& undo) {
  LaneTimer& lane = Lane(*undo.change.lane);
  last_started_lane_ = undo.previous_lane;
  // The lane returns to its state from before the start, then its row gets back the cells copied
  // at that start.
  lane.TakeBackStart(undo.lane_before);
  RestoreRow(undo.change.start_number, undo.row);
  ShowLaneCommands();
  if (start_command.Enabled()) ArmIfBlocked(Barrier::Start);
}

// The row's cells as they were; the place comes from ranking again.
void RaceControl::RestoreRow(const std::string& start_number,
                             const std::vector<std::string>& cells) {
  const int row = protocol_.FindRunRow(start_number);
  if (row < 0) return;
  // Cells before kRank are written back, and a shorter copy restores only the columns it has. The
  // rank cell is emptied for RankProtocol to fill again.
  for (int col = 0; col < ProtocolTable::kRank && col < static_cast<int>(cells.size()); ++col) {
    protocol_.Grid().SetCell(col, row, cells[col]);
  }
  protocol_.Grid().SetCell(ProtocolTable::kRank, row, "");
  protocol_.RankProtocol();
}

// The start, stop and reset buttons as the lanes stand now.
void RaceControl::ShowLaneCommands() {
  // The buttons follow the lanes' running states rather than the alternation formulas, so they
  // also hold after a take back.
  const int next_start = last_started_lane_ % 2 + 1;
  SetCommandButton(CommandButton::Start, !Lane(LaneOfNumber(next_start)).Running());
  auto start_look = Look(CommandButton::Start);
  start_look.caption = "START " + std::to_string(next_start);
  SetLook(CommandButton::Start, start_look);
  const int next_stop = last_stopped_lane_ % 2 + 1;
  SetCommandButton(CommandButton::Stop, Lane(LaneOfNumber(next_stop)).Running());
  auto stop_look = Look(CommandButton::Stop);
  stop_look.caption = "STOPP " + std::to_string(next_stop);
  SetLook(CommandButton::Stop, stop_look);
  SetCommandButton(CommandButton::Reset, lane1_.Finished() || lane2_.Finished());
}

void RaceControl::RestoreAlternation(int last_started_lane, int last_stopped_lane,
                                     bool reset_enabled) {
  last_started_lane_ = last_started_lane;
  last_stopped_lane_ = last_stopped_lane;
  // The undo list is emptied, so nothing from before the restore can be taken back.
  undo_.clear();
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
  // The finish barrier is armed when a run waits to be stopped; the start barrier is left as it
  // is.
  if (stop_running) ArmIfBlocked(Barrier::Finish);
}

std::optional<LaneId> RaceControl::LaneToStopNext() const {
  const int number = last_stopped_lane_ % 2 + 1;
  const LaneTimer& lane = number == 1 ? lane1_ : lane2_;
  // There is no lane when STOPP is off or the next lane to stop is not running.
  if (!stop_command.Enabled() || !lane.Running()) return std::nullopt;
  return lane.Id();
}

}  // namespace bz
