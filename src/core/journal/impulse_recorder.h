#pragma once

#include <functional>
#include <optional>
#include <string>

#include "journal/impulse_journal.h"
#include "platform/tick_counter.h"
#include "timing/light_barriers.h"
#include "timing/race_control.h"

namespace bz {

// What a race command did, as the journal says it: "Start Bahn 1 Nr. 12",
// "Stopp Bahn 2 Nr. 9 = 48,12".
std::string CommandOutcomeText(const RaceCommandReport& report);
// Why a barrier impulse did nothing: "gesperrt", "Sperrzeit", "STOPP nicht aktiv", ...
std::string VerdictText(Barrier barrier, BarrierVerdict verdict);

// Writes every impulse into the journal: each barrier impulse with what it did or why it did
// nothing, and each race command with the channel it came from. A command that no barrier
// triggered came from a key, unless the program runs it through RunFrom (the buttons, the
// corrections).
class ImpulseRecorder {
 public:
  ImpulseRecorder(ImpulseJournal& journal, LightBarriers& barriers, RaceControl& race,
                  const TickCounter& ticks);
  ImpulseRecorder(const ImpulseRecorder&) = delete;
  ImpulseRecorder& operator=(const ImpulseRecorder&) = delete;

  // Runs `trigger`, recording the commands it runs as from `channel`, their outcome after
  // `prefix`. Returns the number of the last entry it recorded (0: none).
  int RunFrom(ImpulseChannel channel, const std::function<void()>& trigger,
              std::string prefix = {});

 private:
  void TakeBarrierImpulse(const BarrierImpulse& impulse);
  void TakeCommand(const RaceCommandReport& report);
  void TakeRefusal(const RaceCommandReport& report);

  ImpulseJournal& journal_;
  const TickCounter& ticks_;
  // The barrier whose impulse triggers the command that runs now.
  std::optional<ImpulseChannel> barrier_channel_;
  ImpulseChannel operator_channel_ = ImpulseChannel::Key;
  std::string prefix_;
  int last_recorded_ = 0;
};

}  // namespace bz
