#pragma once

// What a race day must show, worked out from the race rules alone: the program's own time texts,
// comparisons and rankings are never called here, so that a fault in them cannot hide itself.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bz::race_day {

// --- The rules of the texts -------------------------------------------------------------------

inline std::string TwoDigits(uint32_t value) {
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// The run time truncated to hundredths: "0,45", "12,34", "1.23,45", "1:00.05,00".
inline std::string TimeTextOf(int32_t ms) {
  const uint32_t c = static_cast<uint32_t>(ms) / 10;
  const uint32_t hours = (c / 360000) % 100;
  const uint32_t minutes = (c / 6000) % 60;
  const uint32_t seconds = (c / 100) % 60;
  const uint32_t hundredths = c % 100;
  if (hours > 0) {
    return std::to_string(hours) + ":" + TwoDigits(minutes) + "." + TwoDigits(seconds) + "," +
           TwoDigits(hundredths);
  }
  if (minutes > 0) {
    return std::to_string(minutes) + "." + TwoDigits(seconds) + "," + TwoDigits(hundredths);
  }
  return std::to_string(seconds) + "," + TwoDigits(hundredths);
}

// km/h over the course, one decimal, decimal comma.
inline std::string SpeedTextOf(int length_m, int32_t ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(length_m) / ms * 3600.0);
  std::string speed = text;
  std::replace(speed.begin(), speed.end(), '.', ',');
  return speed;
}

// A cell saved empty comes back from a file as one blank: both are empty.
inline bool IsEmptyText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}
inline bool SameCell(const std::string& a, const std::string& b) {
  return a == b || (IsEmptyText(a) && IsEmptyText(b));
}
inline bool HasTime(const std::string& time) {
  return !IsEmptyText(time) && time != "-";
}
// A longer time text is a longer time; texts of one length compare byte by byte.
inline bool ShorterTime(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // char_traits<char> compares as unsigned bytes
}

// --- The race as the rules say it goes ---------------------------------------------------------

enum Col { kNr = 0, kName, kFirst, kYear, kRes1, kRes2, kSpeed, kTime, kPlace, kCols };
using Cells = std::array<std::string, kCols>;

struct Starter {
  std::string name, first, year, club;
};

enum class LaneState { Idle, Running, Finished };

struct ModelLane {
  int current = 0;
  int next = 0;
  LaneState state = LaneState::Idle;
  std::string run_number;  // the racer of the last start
  uint32_t start_tick = 0;
};

// A change of a finished result that the operator may take back, latest first.
struct ResultChange {
  enum class Kind { Stop, Accident } kind = Kind::Stop;
  std::string number;
  Cells before;
  int lane = 0;                  // Stop: the lane stopped (0 or 1)
  std::optional<uint32_t> tick;  // Stop: the barrier impulse that stopped it, if one did
};

class RaceModel {
 public:
  explicit RaceModel(int course_length_m) : course_length_m_(course_length_m) {
    lanes_[0].current = 1;
    lanes_[0].next = 3;
    lanes_[1].current = 2;
    lanes_[1].next = 4;
  }

  int CourseLengthM() const { return course_length_m_; }
  const ModelLane& Lane(int i) const { return lanes_[i]; }
  ModelLane& Lane(int i) { return lanes_[i]; }
  const std::deque<int>& Course() const { return course_; }
  const std::map<std::string, Cells>& Rows() const { return rows_; }
  std::map<std::string, Cells>& Rows() { return rows_; }
  const std::map<int, Starter>& Starters() const { return starters_; }
  bool ResetEnabled() const { return reset_enabled_; }
  const std::optional<ResultChange>& LastChange() const { return last_change_; }

  // A starter list: the racers, and the lanes preset from its first four numbers.
  void LoadStarters(const std::vector<std::pair<int, Starter>>& list) {
    starters_.clear();
    for (const auto& [number, starter] : list) starters_[number] = starter;
    const int preset[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};  // lane, ready
    for (size_t i = 0; i < 4 && i < list.size(); ++i) {
      ModelLane& lane = lanes_[preset[i][0]];
      (preset[i][1] ? lane.next : lane.current) = list[i].first;
    }
  }

  // The lane the next start goes to: the other one while one runs, by turns when none runs; none
  // while both run. After a restart with no racer on course either free lane may take it.
  std::optional<int> NextStartLane() const {
    if (course_.size() == 2) return std::nullopt;
    if (course_.size() == 1) return 1 - course_.front();
    return last_started_ % 2;  // last_started_ is 1 or 2, 0 before the first start
  }
  bool NextStartLaneKnown() const { return !course_.empty() || next_start_known_; }
  bool StartPossible() const { return course_.size() < 2; }

  void Start(int lane_index, uint32_t tick) {
    ModelLane& lane = lanes_[lane_index];
    const std::string number = std::to_string(lane.current);
    Cells row{};
    row[kNr] = number;
    // A number not in the starter list carries no one's name.
    if (auto it = starters_.find(lane.current); it != starters_.end()) {
      row[kName] = it->second.name;
      row[kFirst] = it->second.first;
      row[kYear] = it->second.year;
      row[kRes1] = it->second.club;
    }
    rows_[number] = row;
    lane.state = LaneState::Running;
    lane.run_number = number;
    lane.start_tick = tick;
    course_.push_back(lane_index);
    last_started_ = lane_index + 1;
    next_start_known_ = true;
    reset_enabled_ = false;
    last_change_.reset();  // a start is no result to take back
  }

  // The racer first on the course crosses the finish at `tick`; returns their lane.
  int Stop(uint32_t tick, std::optional<uint32_t> impulse_tick) {
    const int lane_index = course_.front();
    course_.pop_front();
    ModelLane& lane = lanes_[lane_index];
    lane.state = LaneState::Finished;
    const int32_t elapsed = static_cast<int32_t>(tick - lane.start_tick);
    Cells& row = rows_[lane.run_number];
    last_change_ =
        ResultChange{ResultChange::Kind::Stop, lane.run_number, row, lane_index, impulse_tick};
    row[kTime] = TimeTextOf(elapsed);
    row[kSpeed] = SpeedTextOf(course_length_m_, elapsed);
    reset_enabled_ = true;
    return lane_index;
  }

  void Reset() {
    if (!reset_enabled_) return;
    for (ModelLane& lane : lanes_) {
      if (lane.state != LaneState::Finished) continue;
      lane.current = lane.next;
      lane.next = std::min(lane.next + 2, 9999);
      lane.state = LaneState::Idle;
    }
    reset_enabled_ = false;
    last_change_.reset();
  }

  void Void(const std::string& number) {
    Cells& row = rows_[number];
    last_change_ = ResultChange{ResultChange::Kind::Accident, number, row, 0, std::nullopt};
    // The place follows the time ("-" for a voided run).
    for (int col : {kSpeed, kTime}) {
      if (!IsEmptyText(row[col])) row[col] = "-";
    }
  }

  // Takes the latest result change back; returns it.
  std::optional<ResultChange> TakeBack() {
    std::optional<ResultChange> change = std::move(last_change_);
    last_change_.reset();
    if (!change) return change;
    if (change->kind == ResultChange::Kind::Stop) {
      ModelLane& lane = lanes_[change->lane];
      lane.state = LaneState::Running;
      course_.push_front(change->lane);  // it started first, so it is stopped first again
      reset_enabled_ =
          lanes_[0].state == LaneState::Finished || lanes_[1].state == LaneState::Finished;
    }
    rows_[change->number] = change->before;
    return change;
  }

  // A restart continues the race: the lanes take their turns as before, a finished lane still
  // waits for its reset and F7 is as allowed as it was. Nothing before it is taken back.
  void Restarted() { last_change_.reset(); }

  // The expected place: by time, ties share the place of the first of their group.
  std::string PlaceOf(const Cells& row) const {
    if (row[kTime] == "-") return "-";
    if (!HasTime(row[kTime])) return "";
    int shorter = 0;
    for (const auto& [number, other] : rows_) {
      if (HasTime(other[kTime]) && ShorterTime(other[kTime], row[kTime])) ++shorter;
    }
    return std::to_string(shorter + 1);
  }

  Cells Expected(const Cells& row) const {
    Cells cells = row;
    cells[kPlace] = PlaceOf(row);
    return cells;
  }

 private:
  int course_length_m_;
  std::array<ModelLane, 2> lanes_;
  std::deque<int> course_;  // the lanes on the course, first started first
  int last_started_ = 0;
  bool next_start_known_ = true;
  bool reset_enabled_ = false;
  std::map<std::string, Cells> rows_;
  std::map<int, Starter> starters_;
  std::optional<ResultChange> last_change_;
};

}  // namespace bz::race_day
