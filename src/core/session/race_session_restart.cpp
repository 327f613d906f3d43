// Carrying on with the race after the program ended during it: the race state file beside the
// backup, written with every backup, brings back what the protocol alone cannot say.
#include "protocol/file_io.h"
#include "session/race_session.h"

namespace bz {
namespace {

LaneRaceState LaneState(const LaneTimer& lane) {
  LaneRaceState state;
  state.current_start_number = lane.CurrentStartNumber();
  state.next_start_number = lane.NextStartNumber();
  if (lane.Running()) {
    state.run = LaneRaceState::Run::kRunning;
    state.run_start_number = lane.RunStartNumberText();
    state.start_tick = lane.StartTick();
  } else if (lane.Finished()) {
    state.run = LaneRaceState::Run::kFinished;
    state.run_start_number = lane.RunStartNumberText();
    state.elapsed_ms = ElapsedMs(lane.StartTick(), lane.StopTick());
  }
  return state;
}

// "09:41:07,35" of the journal's "09:41:07.352".
std::string StartTimeText(const std::string& time_of_day) {
  if (time_of_day.size() < 11) return time_of_day;
  return time_of_day.substr(0, 8) + "," + time_of_day.substr(9, 2);
}

std::string LaneAndNumber(const LaneTimer& lane, const std::string& start_number) {
  return "Bahn " + std::to_string(LaneNumber(lane.Id())) + " Nr. " + start_number;
}

}  // namespace

RaceState RaceSession::CaptureRaceState() const {
  RaceState state;
  state.lanes = {LaneState(lane1_), LaneState(lane2_)};
  state.last_started_lane = race_.LastStartedLane();
  state.last_stopped_lane = race_.LastStoppedLane();
  state.reset_enabled = race_.reset_command.Enabled();
  state.boot_id = boot_id_;
  state.starter_list_path = starters_.FilePath();
  state.starter_list_position = starters_.SelectedIndex();
  const SortGrid& grid = protocol_.Grid();
  for (int col = 0; col < grid.ColCount(); ++col) state.heads.push_back(grid.Cell(col, 0));
  return state;
}

bool RaceSession::RestoreRaceState() {
  const IoResultOf<std::string> bytes = ReadFileBytes(RaceStatePath(options_.backup_path));
  if (!bytes) return false;
  const std::optional<RaceState> state = ParseRaceState(*bytes);
  if (!state) return false;

  // The starter list first: loading it presets the lanes and the heads, which follow below.
  if (!state->starter_list_path.empty() && starters_.LoadFromFile(state->starter_list_path)) {
    starters_.ChooseEntry(state->starter_list_position);
  }
  const int cols = protocol_.Grid().ColCount();
  for (int col = 0; col < cols && col < static_cast<int>(state->heads.size()); ++col) {
    protocol_.SetHead(col, state->heads[col]);
  }
  for (int i = 0; i < 2; ++i) {
    LaneTimer& lane = i == 0 ? lane1_ : lane2_;
    lane.SetCurrentStartNumber(state->lanes[i].current_start_number);
    lane.SetNextStartNumber(state->lanes[i].next_start_number);
    if (state->lanes[i].run == LaneRaceState::Run::kFinished) {
      lane.RestoreFinishedRun(state->lanes[i].run_start_number, state->lanes[i].elapsed_ms);
    }
  }

  // Runs on course, the one started first first (it is the one the stop command stops next).
  const int stop_next = state->last_stopped_lane % 2 + 1;
  const bool same_boot = !boot_id_.empty() && state->boot_id == boot_id_;
  std::optional<int> lost_lane;  // the first run on course that does not go on
  for (const int number : {stop_next, stop_next % 2 + 1}) {
    const LaneRaceState& run = state->lanes[number - 1];
    if (run.run != LaneRaceState::Run::kRunning) continue;
    if (!ContinueOrMarkRun(Lane(LaneOfNumber(number)), run, same_boot) && !lost_lane) {
      lost_lane = number;
    }
  }

  // The commands as the race left them. A run that does not go on is started again next, on its
  // own lane: the lane that runs (if one does) is the one the stop command stops next.
  int last_started = state->last_started_lane;
  int last_stopped = state->last_stopped_lane;
  if (lost_lane) {
    if (lane1_.Running() || lane2_.Running()) {
      const int running = lane1_.Running() ? 1 : 2;
      last_started = running;
      last_stopped = running % 2 + 1;
    } else {
      last_started = last_stopped = *lost_lane % 2 + 1;
    }
  }
  race_.RestoreAlternation(last_started, last_stopped, state->reset_enabled);
  return true;
}

bool RaceSession::ContinueOrMarkRun(LaneTimer& lane, const LaneRaceState& run, bool same_boot) {
  const std::string& number = run.run_start_number;
  // The tick counter is this boot's monotonic clock: a start on another boot means nothing now.
  if (same_boot && ElapsedMs(run.start_tick, seams_.ticks.Now()) >= 0 && options_.ask_yes_no) {
    std::string question = "Lauf von Nr. " + number + " fortsetzen?";
    const std::string start_entry = "Start " + LaneAndNumber(lane, number);
    for (const JournalEntry& entry : journal_.Entries()) {
      if (entry.earlier_run && entry.tick == run.start_tick &&
          entry.outcome.find(start_entry) != std::string::npos) {
        question += " Gestartet " + StartTimeText(entry.time_of_day);
      }
    }
    if (options_.ask_yes_no(question)) {
      if (protocol_.FindRunRow(number) < 0) {
        // The backup was written before the start reached it: the row is made again.
        const bool known = starters_.SelectStarter(ParseStartNumber(number));
        const auto field = [&](RacerField f) {
          return known ? seams_.racer_fields.Text(f) : std::string();
        };
        protocol_.AddRunRow(number, field(RacerField::FamilyName), field(RacerField::FirstName),
                            field(RacerField::BirthYear), field(RacerField::Free));
      }
      lane.ContinueRun(run.start_tick, number);
      const int row = protocol_.FindRunRow(number);
      if (row >= 0) protocol_.SelectProtocolRow(row);
      journal_.Record(ImpulseChannel::Program, run.start_tick,
                      "Lauf fortgesetzt " + LaneAndNumber(lane, number));
      return true;
    }
  }
  // The racer's row stays as it is and is shown to the operator; the lane waits for the racer.
  lane.SetCurrentStartNumber(ParseStartNumber(number));
  journal_.Record(ImpulseChannel::Program, seams_.ticks.Now(),
                  "Neustart w\xC3\xA4hrend des Laufs " + LaneAndNumber(lane, number));
  const int row = protocol_.FindRunRow(number);
  if (row >= 0) protocol_.SelectProtocolRow(row);
  return false;
}

}  // namespace bz
