#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "protocol/protocol_rows.h"
#include "results/class_ranking.h"
#include "results/race_results.h"

namespace bz {

class RaceSession;

// One lane as the live results show it.
struct LaneSnapshot {
  std::string start_number;  // the racer on the course, or the one to start next
  bool running = false;
  bool finished = false;
  uint32_t start_tick = 0;  // tick counter at the start; the elapsed time runs on from it
  int32_t final_ms = 0;     // the stopped run's time while finished
};

// What the live results serve: a copy of the race taken on the UI thread after each change, so
// that the server's threads never touch the session. `version` grows with every snapshot.
struct RaceSnapshot {
  uint64_t version = 0;
  std::string title;      // the event title
  std::string app_title;  // the application title, for the protocol web page
  std::array<LaneSnapshot, 2> lanes;
  ProtocolRows rows;  // row 0 the column heads
  // The results by class when the race has classes, else null; shared with the results window,
  // never changed once taken.
  std::shared_ptr<const RaceResults> class_race;
  std::shared_ptr<const ClassResults> class_results;
};

// A lane's time at `now_tick`: running on from the start tick while it runs, the final time when
// stopped, 0 before the first run.
int32_t LaneElapsedMs(const LaneSnapshot& lane, uint32_t now_tick);

// Copies the race as it stands.
RaceSnapshot TakeRaceSnapshot(const RaceSession& session, std::string title, std::string app_title,
                              uint64_t version);

}  // namespace bz
