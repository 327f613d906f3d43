/*
 * Copies a RaceSession's lanes and protocol into a RaceSnapshot, and computes a lane's time from
 * such a copy.
 */
#include "web/race_snapshot.h"

#include "session/race_session.h"

namespace bz {

int32_t LaneElapsedMs(const LaneSnapshot& lane, uint32_t now_tick) {
  // Unsigned subtraction stays correct across a counter wrap: start 4294967290 and now 10 give 16.
  // Spans of 2^31 ticks or more turn negative in the cast.
  if (lane.running) return static_cast<int32_t>(now_tick - lane.start_tick);
  return lane.finished ? lane.final_ms : 0;
}

RaceSnapshot TakeRaceSnapshot(const RaceSession& session, std::string title, std::string app_title,
                              uint64_t version) {
  RaceSnapshot snapshot;
  snapshot.version = version;
  snapshot.title = std::move(title);
  snapshot.app_title = std::move(app_title);
  for (LaneId id : {LaneId::One, LaneId::Two}) {
    const LaneTimer& lane = session.Lane(id);
    LaneSnapshot& out = snapshot.lanes[id == LaneId::One ? 0 : 1];
    out.running = lane.Running();
    out.finished = lane.Finished();
    // A running or finished lane shows its run's start number; otherwise it shows the next
    // racer's.
    out.start_number =
        (out.running || out.finished) ? lane.RunStartNumberText() : lane.CurrentStartNumberText();
    out.start_tick = lane.StartTick();
    // Computed for every lane, but LaneElapsedMs reads it only while the lane is finished.
    out.final_ms = static_cast<int32_t>(lane.StopTick() - lane.StartTick());
  }
  // class_race and class_results stay null here, so HasClasses is false until the caller sets
  // them.
  snapshot.rows = session.Protocol().AllRows();
  return snapshot;
}

}  // namespace bz
