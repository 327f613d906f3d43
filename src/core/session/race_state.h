#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bz {

// What a restart of the program needs beyond the protocol to carry on with the race: the lanes,
// the alternation of the commands, the starter list and the protocol's heads. It is kept in a
// file of its own beside the backup (the backup's format is read by other programs and must not
// change), written with every backup and just before it, so that it is never older.
struct LaneRaceState {
  enum class Run { kNone, kRunning, kFinished };
  int current_start_number = 1;
  int next_start_number = 3;
  Run run = Run::kNone;
  std::string run_start_number;  // kRunning, kFinished: whose run it is
  uint32_t start_tick = 0;       // kRunning: the tick counter at the start
  int32_t elapsed_ms = 0;        // kFinished: the run's time, shown until the reset
  friend bool operator==(const LaneRaceState&, const LaneRaceState&) = default;
};

struct RaceState {
  std::array<LaneRaceState, 2> lanes;
  int last_started_lane = 0;
  int last_stopped_lane = 0;
  bool reset_enabled = false;
  // The boot the start ticks belong to: they are the monotonic clock of that boot.
  std::string boot_id;
  std::string starter_list_path;  // empty: no starter list loaded from a file
  int starter_list_position = -1;
  std::vector<std::string> heads;  // the protocol's column heads, first to last
  friend bool operator==(const RaceState&, const RaceState&) = default;
};

// "Bergzeit2x-Sicherungsdatei.txt" -> "Bergzeit2x-Sicherungsdatei.zustand", in the same folder.
std::string RaceStatePath(const std::string& backup_path);

// The file's text: UTF-8, one item per line, fields separated by TAB; TAB, CR, LF and backslash
// inside a text are written as \t, \r, \n and \\.
std::string FormatRaceState(const RaceState& state);
// None when the text is no complete race state (the race then starts as without one). Lines of
// kinds it does not know are skipped, so that a later program may add some.
std::optional<RaceState> ParseRaceState(std::string_view text);

// This boot of the machine: the kernel's boot id; empty when it cannot be read.
std::string ReadSystemBootId();

}  // namespace bz
