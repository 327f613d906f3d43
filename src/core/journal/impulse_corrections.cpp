/*
 * Turns unused barrier impulses in the journal into the starts and stops RaceControl would have
 * made, and takes result changes back, each after an ask_yes_no_ question. Each action runs
 * through ImpulseRecorder on the Correction channel, so the commands it triggers are journaled;
 * the impulse's own entry is then marked with the correction's number. impulse_of_change_ links
 * result changes to the barrier impulse behind them. NoteImpulse fills it from OnCommandDone
 * reports, and UndoLatest uses it to free that impulse again. WhyNotApplicable gates
 * ApplyQuestion, which gates ApplyImpulse, so the later two dereference what the first has
 * checked.
 */
#include "journal/impulse_corrections.h"

#include "protocol/run_time_text.h"

namespace bz {

namespace {

std::string ImpulseName(const JournalEntry& entry) {
  return "Impuls " + std::to_string(entry.number) + " (" + entry.time_of_day + ")";
}

std::string LaneText(const LaneTimer& lane) {
  return "Bahn " + std::to_string(LaneNumber(lane.Id())) + " Nr. " + lane.RunStartNumberText();
}

// The lane the start command starts next, with the number it starts.
std::string NextStartText(const LaneTimer& lane) {
  return "Bahn " + std::to_string(LaneNumber(lane.Id())) + " Nr. " + lane.CurrentStartNumberText();
}

bool OnCourseOrFinished(const LaneTimer& lane) {
  return lane.Running() || lane.Finished();
}

bool IsBarrier(ImpulseChannel channel) {
  return channel == ImpulseChannel::StartBarrier || channel == ImpulseChannel::FinishBarrier;
}

LaneId OtherLane(LaneId lane) {
  return lane == LaneId::One ? LaneId::Two : LaneId::One;
}

const char* const kTakenBack =
    "zur\xC3\xBC"
    "ckgenommen";

}  // namespace

ImpulseCorrections::ImpulseCorrections(ImpulseJournal& journal, ImpulseRecorder& recorder,
                                       RaceControl& race, const TickCounter& ticks,
                                       AskYesNo ask_yes_no)
    : journal_(journal),
      recorder_(recorder),
      race_(race),
      ticks_(ticks),
      ask_yes_no_(std::move(ask_yes_no)) {
  // The recorder subscribed first: the command's own entry is the journal's last.
  race_.OnCommandDone +=
      [this](RaceControl&, const RaceCommandReport& report) { NoteImpulse(report); };
}

void ImpulseCorrections::NoteImpulse(const RaceCommandReport& report) {
  // A result_change of 0 is treated as no change, so nothing is linked.
  if (report.result_change == 0) return;
  // During a correction, the change belongs to the impulse being applied, not to the journal's
  // last entry.
  if (applying_ != 0) {
    impulse_of_change_[report.result_change] = applying_;
    return;
  }
  if (journal_.Entries().empty()) return;
  const JournalEntry& entry = journal_.Entries().back();
  // Otherwise a change counts as made by a barrier only when the newest entry is a barrier impulse
  // carrying the report's own tick. Any other command stays unlinked.
  if (IsBarrier(entry.channel) && entry.tick == report.tick) {
    impulse_of_change_[report.result_change] = entry.number;
  }
}

// The start impulse is older than the running lane started last, and the other lane is ready (a
// finished lane would start its racer again: it is reset first).
bool ImpulseCorrections::PassesStartOn(const JournalEntry& start) const {
  // LastStartedLane is a lane number, and 0 means no lane has started.
  if (race_.LastStartedLane() == 0) return false;
  const LaneTimer& last = race_.Lane(LaneOfNumber(race_.LastStartedLane()));
  const LaneTimer& other = race_.Lane(OtherLane(last.Id()));
  // A negative ElapsedMs from the last start to the impulse means the impulse came first.
  return last.Running() && ElapsedMs(last.StartTick(), start.tick) < 0 &&
         !OnCourseOrFinished(other);
}

// The finish impulse is older than the stop of the other lane during this lane's run, that stop
// is the latest result change, and the impulse came after the other lane's start: the impulse
// stops the other lane, whose stop goes on to this lane.
bool ImpulseCorrections::PassesStopOn(const JournalEntry& finish) const {
  const std::optional<LaneId> lane = race_.LaneToStopNext();
  if (!lane) return false;
  const LaneTimer& stops = race_.Lane(*lane);
  const LaneTimer& other = race_.Lane(OtherLane(*lane));
  const std::optional<ResultChange> latest = race_.LatestResultChange();
  return other.Finished() && ElapsedMs(finish.tick, other.StopTick()) > 0 &&
         ElapsedMs(stops.StartTick(), other.StopTick()) > 0 &&
         ElapsedMs(other.StartTick(), finish.tick) > 0 && latest &&
         latest->kind == ResultChangeKind::Stop && latest->lane == other.Id();
}

std::string ImpulseCorrections::WhyNotApplicable(int number) const {
  const JournalEntry* entry = journal_.Find(number);
  if (!entry) return "Impuls nicht gefunden";
  if (!IsBarrier(entry->channel)) return "kein Lichtschranken-Impuls";
  if (entry->earlier_run) return "Impuls vor dem Programmstart";
  if (!entry->unused) return "Impuls schon verwendet";
  // A tick after now cannot be: the entry is older than the counter's last wrap.
  if (ElapsedMs(entry->tick, ticks_.Now()) < 0) return "Impuls zu alt";
  if (entry->channel == ImpulseChannel::FinishBarrier) {
    const std::optional<LaneId> lane = race_.LaneToStopNext();
    if (!lane) return "keine Bahn l\xC3\xA4uft";
    const LaneTimer& stops = race_.Lane(*lane);
    // A finish impulse at or before the start of the lane to stop next cannot be that lane's
    // finish.
    if (ElapsedMs(stops.StartTick(), entry->tick) <= 0) {
      return "Impuls vor dem Start von Bahn " + std::to_string(LaneNumber(*lane));
    }
    // The other lane's racer finished during this run, after the impulse: this racer cannot
    // have finished before.
    const LaneTimer& other = race_.Lane(OtherLane(*lane));
    // The pass-on case is accepted before the older-than-a-stop refusal below, which would
    // otherwise catch it.
    if (PassesStopOn(*entry)) return {};
    if (other.Finished() && ElapsedMs(entry->tick, other.StopTick()) > 0 &&
        ElapsedMs(stops.StartTick(), other.StopTick()) > 0) {
      return "Impuls vor dem Stopp von Bahn " + std::to_string(LaneNumber(other.Id()));
    }
    return {};
  }
  if (!race_.start_command.Enabled()) return "keine Bahn frei";
  // Example: lane 1 running since tick 1000, lane 2 free, impulse at 900 passes on. With lane 2
  // also on course, the loop below refuses it instead.
  if (PassesStartOn(*entry)) return {};
  for (LaneId id : {LaneId::One, LaneId::Two}) {
    const LaneTimer& lane = race_.Lane(id);
    if (OnCourseOrFinished(lane) && ElapsedMs(lane.StartTick(), entry->tick) <= 0) {
      return "Impuls vor dem Start von Bahn " + std::to_string(LaneNumber(id));
    }
  }
  return {};
}

std::string ImpulseCorrections::ApplyQuestion(int number) const {
  if (!WhyNotApplicable(number).empty()) return {};
  // WhyNotApplicable has already found the entry and, for a finish impulse, a lane to stop next,
  // so both are dereferenced unchecked.
  const JournalEntry& entry = *journal_.Find(number);
  if (entry.channel == ImpulseChannel::FinishBarrier) {
    const LaneTimer& lane = race_.Lane(*race_.LaneToStopNext());
    if (PassesStopOn(entry)) {
      const LaneTimer& other = race_.Lane(OtherLane(lane.Id()));
      const std::string other_lane = std::to_string(LaneNumber(other.Id()));
      return LaneText(other) + " mit " + ImpulseName(entry) + " stoppen? Zeit " +
             RunTimeText(ElapsedMs(other.StartTick(), entry.tick)) +
             ". Der bisherige Stopp von Bahn " + other_lane + " stoppt " + LaneText(lane) +
             ": Zeit " + RunTimeText(ElapsedMs(lane.StartTick(), other.StopTick())) + ".";
    }
    return LaneText(lane) + " mit " + ImpulseName(entry) + " stoppen? Zeit " +
           RunTimeText(ElapsedMs(lane.StartTick(), entry.tick));
  }
  // The lane after the last started one: 0 or 2 gives lane 1, and 1 gives lane 2.
  const LaneTimer& next = race_.Lane(LaneOfNumber(race_.LastStartedLane() % 2 + 1));
  if (PassesStartOn(entry)) {
    const LaneTimer& last = race_.Lane(OtherLane(next.Id()));
    return LaneText(last) + " mit " + ImpulseName(entry) +
           " starten? Der bisherige Start von Bahn " + std::to_string(LaneNumber(last.Id())) +
           " wird der Start von " + NextStartText(next) + ".";
  }
  return NextStartText(next) + " mit " + ImpulseName(entry) + " starten?";
}

bool ImpulseCorrections::ApplyImpulse(int number) {
  const std::string question = ApplyQuestion(number);
  if (question.empty() || !ask_yes_no_ || !ask_yes_no_(question)) return false;
  // This is a copy because Record below appends to the journal and may move its entries.
  const JournalEntry entry = *journal_.Find(number);
  const std::string prefix = "Impuls " + std::to_string(number) + ": ";
  int recorded = 0;
  // For a start pass-on, the last lane's start is handed on inside the recorder. A separate
  // Correction entry at the impulse's tick then supplies the number the impulse is marked with.
  if (entry.channel == ImpulseChannel::StartBarrier && PassesStartOn(entry)) {
    const LaneTimer& last = race_.Lane(LaneOfNumber(race_.LastStartedLane()));
    recorder_.RunFrom(
        ImpulseChannel::Correction, [&] { race_.PassLastStartOn(entry.tick); },
        "Bisheriger Start von Bahn " + std::to_string(LaneNumber(last.Id())) + ": ");
    recorded =
        journal_.Record(ImpulseChannel::Correction, entry.tick, prefix + "Start " + LaneText(last));
  } else if (entry.channel == ImpulseChannel::FinishBarrier && PassesStopOn(entry)) {
    // The other lane's stop is taken back and given to this lane; the impulse stops the other.
    const LaneTimer& other = race_.Lane(OtherLane(*race_.LaneToStopNext()));
    // The old stop's tick and change id are read before the take-back, so they still describe the
    // stop being passed on.
    const uint32_t later = other.StopTick();
    const int passed_on = race_.LatestResultChange()->id;
    const auto made_by = impulse_of_change_.find(passed_on);
    // The old stop's impulse link is removed here and made again through applying_ when that stop
    // is recorded anew.
    const int later_impulse = made_by == impulse_of_change_.end() ? 0 : made_by->second;
    if (made_by != impulse_of_change_.end()) impulse_of_change_.erase(made_by);
    const std::string other_lane = std::to_string(LaneNumber(other.Id()));
    race_.TakeBackLatestResultChange();
    // applying_ tells NoteImpulse which impulse owns the coming change. First comes this impulse,
    // stopping the other lane; then the old stop's impulse, stopping this lane.
    applying_ = number;
    recorded = recorder_.RunFrom(
        ImpulseChannel::Correction, [&] { race_.StopNextLane(entry.tick); }, prefix);
    applying_ = later_impulse;
    const int passed = recorder_.RunFrom(
        ImpulseChannel::Correction, [&] { race_.StopNextLane(later); },
        "Bisheriger Stopp von Bahn " + other_lane + ": ");
    applying_ = 0;
    // The old stop's impulse is marked with the correction that used its tick again.
    if (later_impulse != 0)
      journal_.MarkApplied(later_impulse, "Korrektur " + std::to_string(passed));
  } else {
    applying_ = number;
    recorded = recorder_.RunFrom(
        ImpulseChannel::Correction,
        [&] {
          if (entry.channel == ImpulseChannel::FinishBarrier) {
            race_.StopNextLane(entry.tick);
          } else {
            race_.StartNextLane(entry.tick);
          }
        },
        prefix);
    // Cleared so that later commands fall back to the journal's last entry in NoteImpulse.
    applying_ = 0;
  }
  // The impulse is now used, so WhyNotApplicable refuses it from here on.
  journal_.MarkApplied(number, "Korrektur " + std::to_string(recorded));
  return true;
}

std::string ImpulseCorrections::WhyNoUndo() const {
  if (race_.LatestResultChange()) return {};
  return std::string("nichts zum Zur\xC3\xBC") + "cknehmen";
}

std::string ImpulseCorrections::UndoQuestion() const {
  const std::optional<ResultChange> change = race_.LatestResultChange();
  if (!change) return {};
  // A time_text of "-" gets the accident sentence; any other value is quoted as the time that
  // returns.
  const std::string comes_back = change->time_text == "-"
                                     ? " Der Unfall gilt wieder."
                                     : " Die Zeit " + change->time_text + " gilt wieder.";
  switch (change->kind) {
    case ResultChangeKind::Stop:
      return "Letzten Stopp zur\xC3\xBC"
             "cknehmen? " +
             LaneText(race_.Lane(*change->lane)) + " l\xC3\xA4uft weiter.";
    case ResultChangeKind::Accident:
      return "Unfall von Nr. " + change->start_number + " zur\xC3\xBC" + "cknehmen?" + comes_back;
    case ResultChangeKind::NewStart:
      break;
  }
  return "Neuen Start von " + LaneText(race_.Lane(*change->lane)) + " zur\xC3\xBC" + "cknehmen?" +
         comes_back;
}

bool ImpulseCorrections::UndoLatest() {
  const std::string question = UndoQuestion();
  if (question.empty() || !ask_yes_no_ || !ask_yes_no_(question)) return false;
  // Copied, and the journal text built, before the take-back so that both describe the change
  // being undone.
  const ResultChange change = *race_.LatestResultChange();
  std::string text;
  switch (change.kind) {
    case ResultChangeKind::Stop:
      text = std::string("Stopp ") + kTakenBack + ": " + LaneText(race_.Lane(*change.lane)) +
             " l\xC3\xA4uft weiter";
      break;
    case ResultChangeKind::Accident:
      text = std::string("Unfall ") + kTakenBack + ": Nr. " + change.start_number + " = " +
             change.time_text;
      break;
    case ResultChangeKind::NewStart:
      text = std::string("Neuer Start ") + kTakenBack + ": " + LaneText(race_.Lane(*change.lane)) +
             " = " + change.time_text;
      break;
  }
  // If the take-back is refused, nothing is recorded and the impulse link stays.
  if (!race_.TakeBackLatestResultChange()) return false;
  const int recorded = journal_.Record(ImpulseChannel::Correction, ticks_.Now(), text);
  // Freeing marks the impulse unused, so WhyNotApplicable accepts it again.
  if (const auto impulse = impulse_of_change_.find(change.id);
      impulse != impulse_of_change_.end()) {
    journal_.MarkFreed(impulse->second,
                       std::string(kTakenBack) + " (Korrektur " + std::to_string(recorded) + ")");
    impulse_of_change_.erase(impulse);
  }
  return true;
}

}  // namespace bz
