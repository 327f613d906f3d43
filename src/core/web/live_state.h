#pragma once

#include <cstdint>
#include <string>

#include "web/race_snapshot.h"

namespace bz {

// The protocol part of the state, `"head":[...],"rows":[[...],...]`, and when the race has classes
// `,"classes":[{"name":"U10 weiblich","heading":"U10 weiblich (12 Teilnehmer)","head":[...],
// "rows":[[...],...]},...]` (each class with racers, in the table's order, under the heads of
// ClassTableHeads): it changes only with a new snapshot, so the server keeps it per version while
// the lanes' times are formed per request.
std::string ProtocolRowsJson(const RaceSnapshot& snapshot);

// The body of /api/state and of each server-sent event:
// {"version":n,"title":"...","lanes":[{"lane":1,"startNumber":"7","running":true,
//  "finished":false,"elapsedMs":1234,"timeText":"1,23"},...],"head":[...],"rows":[[...],...]}
// `rows_json` is ProtocolRowsJson(snapshot).
std::string RaceStateJson(const RaceSnapshot& snapshot, uint32_t now_tick,
                          const std::string& rows_json);

// The page for phones at "/": title, both lanes with their clocks and the ranked protocol, or with
// classes the results by class (place, number, name, total, time behind) with a choice of class;
// German texts, no external resources. Its script follows /api/events and runs the clocks
// from the elapsed times the server sends.
std::string LivePageHtml(const RaceSnapshot& snapshot, uint32_t now_tick);

}  // namespace bz
