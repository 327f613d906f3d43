#pragma once

#include <functional>
#include <map>
#include <string>

#include "journal/impulse_journal.h"
#include "journal/impulse_recorder.h"
#include "platform/tick_counter.h"
#include "timing/race_control.h"

namespace bz {

// The operator's corrections from the journal, each asked first and recorded in the journal:
// an unused barrier impulse applied as the start or stop it should have been (the run timed from
// the impulse's tick, as if the barrier had acted), and the latest change of a finished result
// taken back (a stop, an accident, a new start of a number whose run had ended).
//
// Corrections keep the order of the course, first in, first out: a start impulse older than the
// start of a lane on the course or finished is refused, unless the lane started last is running
// and the other lane free (the impulse then becomes that lane's start and its own start goes on
// with the other lane); a finish impulse older than its lane's start is refused, and so is one
// older than a finish already used after that start, unless that finish is the latest stop: the
// impulse then stops that stop's lane, and the stop goes on to the lane it should have stopped.
// A command taken back frees the impulse that made it.
class ImpulseCorrections {
 public:
  using AskYesNo = std::function<bool(const std::string& question)>;  // true only on "Ja"

  ImpulseCorrections(ImpulseJournal& journal, ImpulseRecorder& recorder, RaceControl& race,
                     const TickCounter& ticks, AskYesNo ask_yes_no);
  ImpulseCorrections(const ImpulseCorrections&) = delete;
  ImpulseCorrections& operator=(const ImpulseCorrections&) = delete;

  // Why impulse `number` cannot be applied now; empty when it can.
  std::string WhyNotApplicable(int number) const;
  // The question asked before impulse `number` is applied (empty when it cannot be).
  std::string ApplyQuestion(int number) const;
  // Asks, then starts or stops the next lane with the impulse's tick. True when applied.
  bool ApplyImpulse(int number);

  // Why nothing can be taken back; empty when something can.
  std::string WhyNoUndo() const;
  // The question asked before the latest result change is taken back (empty: none).
  std::string UndoQuestion() const;
  // Asks, then takes the latest result change back. True when taken back.
  bool UndoLatest();

 private:
  bool PassesStartOn(const JournalEntry& start) const;
  bool PassesStopOn(const JournalEntry& finish) const;
  void NoteImpulse(const RaceCommandReport& report);

  ImpulseJournal& journal_;
  ImpulseRecorder& recorder_;
  RaceControl& race_;
  const TickCounter& ticks_;
  AskYesNo ask_yes_no_;
  int applying_ = 0;  // the impulse being applied
  // Which barrier impulse made which result change (ResultChange::id).
  std::map<int, int> impulse_of_change_;
};

}  // namespace bz
