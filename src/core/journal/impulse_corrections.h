#pragma once

#include <functional>
#include <string>

#include "journal/impulse_journal.h"
#include "journal/impulse_recorder.h"
#include "platform/tick_counter.h"
#include "timing/race_control.h"

namespace bz {

// The operator's corrections from the journal, each asked first and recorded in the journal:
// an unused barrier impulse applied as the start or stop it should have been (the run timed from
// the impulse's tick, as if the barrier had acted), and the last stop taken back.
class ImpulseCorrections {
 public:
  using AskYesNo = std::function<bool(const std::string& question)>;  // true only on "Ja"

  ImpulseCorrections(ImpulseJournal& journal, ImpulseRecorder& recorder, RaceControl& race,
                     const TickCounter& ticks, AskYesNo ask_yes_no);

  // Why impulse `number` cannot be applied now; empty when it can.
  std::string WhyNotApplicable(int number) const;
  // The question asked before impulse `number` is applied (empty when it cannot be).
  std::string ApplyQuestion(int number) const;
  // Asks, then starts or stops the next lane with the impulse's tick. True when applied.
  bool ApplyImpulse(int number);

  // Why the last stop cannot be taken back; empty when it can.
  std::string WhyNoTakeBack() const;
  std::string TakeBackQuestion() const;
  // Asks, then lets the lane stopped last run on from its start tick. True when taken back.
  bool TakeBackLastStop();

 private:
  ImpulseJournal& journal_;
  ImpulseRecorder& recorder_;
  RaceControl& race_;
  const TickCounter& ticks_;
  AskYesNo ask_yes_no_;
};

}  // namespace bz
