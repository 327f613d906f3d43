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

}  // namespace

ImpulseCorrections::ImpulseCorrections(ImpulseJournal& journal, ImpulseRecorder& recorder,
                                       RaceControl& race, const TickCounter& ticks,
                                       AskYesNo ask_yes_no)
    : journal_(journal),
      recorder_(recorder),
      race_(race),
      ticks_(ticks),
      ask_yes_no_(std::move(ask_yes_no)) {}

std::string ImpulseCorrections::WhyNotApplicable(int number) const {
  const JournalEntry* entry = journal_.Find(number);
  if (!entry) return "Impuls nicht gefunden";
  if (entry->channel != ImpulseChannel::FinishBarrier &&
      entry->channel != ImpulseChannel::StartBarrier) {
    return "kein Lichtschranken-Impuls";
  }
  if (entry->earlier_run) return "Impuls vor dem Programmstart";
  if (!entry->unused) return "Impuls schon verwendet";
  // A tick after now cannot be: the entry is older than the counter's last wrap.
  if (ElapsedMs(entry->tick, ticks_.Now()) < 0) return "Impuls zu alt";
  if (entry->channel == ImpulseChannel::FinishBarrier) {
    const std::optional<LaneId> lane = race_.LaneToStopNext();
    if (!lane) return "keine Bahn l\xC3\xA4uft";
    if (ElapsedMs(race_.Lane(*lane).StartTick(), entry->tick) <= 0) {
      return "Impuls vor dem Start von Bahn " + std::to_string(LaneNumber(*lane));
    }
    return {};
  }
  if (!race_.start_command.Enabled()) return "keine Bahn frei";
  return {};
}

std::string ImpulseCorrections::ApplyQuestion(int number) const {
  if (!WhyNotApplicable(number).empty()) return {};
  const JournalEntry& entry = *journal_.Find(number);
  if (entry.channel == ImpulseChannel::FinishBarrier) {
    const LaneTimer& lane = race_.Lane(*race_.LaneToStopNext());
    return LaneText(lane) + " mit " + ImpulseName(entry) + " stoppen? Zeit " +
           RunTimeText(ElapsedMs(lane.StartTick(), entry.tick));
  }
  const int lane = race_.LastStartedLane() % 2 + 1;
  return "Bahn " + std::to_string(lane) + " mit " + ImpulseName(entry) + " starten?";
}

bool ImpulseCorrections::ApplyImpulse(int number) {
  const std::string question = ApplyQuestion(number);
  if (question.empty() || !ask_yes_no_ || !ask_yes_no_(question)) return false;
  const JournalEntry entry = *journal_.Find(number);
  const std::string prefix = "Impuls " + std::to_string(number) + ": ";
  const int recorded = recorder_.RunFrom(
      ImpulseChannel::Correction,
      [&] {
        if (entry.channel == ImpulseChannel::FinishBarrier) {
          race_.StopNextLane(entry.tick);
        } else {
          race_.StartNextLane(entry.tick);
        }
      },
      prefix);
  journal_.MarkApplied(number, "Korrektur " + std::to_string(recorded));
  return true;
}

std::string ImpulseCorrections::WhyNoTakeBack() const {
  if (!race_.LaneToTakeBack())
    return "kein Stopp zum Zur\xC3\xBC"
           "cknehmen";
  return {};
}

std::string ImpulseCorrections::TakeBackQuestion() const {
  const std::optional<LaneId> lane = race_.LaneToTakeBack();
  if (!lane) return {};
  return "Letzten Stopp zur\xC3\xBC"
         "cknehmen? " +
         LaneText(race_.Lane(*lane)) + " l\xC3\xA4uft weiter.";
}

bool ImpulseCorrections::TakeBackLastStop() {
  const std::string question = TakeBackQuestion();
  if (question.empty() || !ask_yes_no_ || !ask_yes_no_(question)) return false;
  const LaneId lane = *race_.LaneToTakeBack();
  const std::string text = LaneText(race_.Lane(lane));
  if (!race_.TakeBackLastStop()) return false;
  journal_.Record(ImpulseChannel::Correction, ticks_.Now(),
                  "Stopp zur\xC3\xBC"
                  "ckgenommen: " +
                      text + " l\xC3\xA4uft weiter");
  return true;
}

}  // namespace bz
