/*
 * Turns a RaceState into line-based text and back. FormatRaceState writes a fixed first line, then
 * a boot line, one line per lane, a commands line, a starters line and one line per head column,
 * each made of TAB-separated fields with its texts escaped by Escaped. ParseRaceState splits the
 * text into lines and fields with Fields, reads numbers through Number and lane lines through
 * ParseLane, and rejects the whole text as soon as one known line is malformed. RaceStatePath
 * names the file beside a backup, and ReadSystemBootId supplies the boot id that the start ticks
 * belong to.
 */
#include "session/race_state.h"

#include <charconv>
#include <filesystem>

#include "protocol/file_io.h"

namespace bz {
namespace {

// The parser compares the first line with this whole text, so any other tag or format number
// rejects the file.
constexpr std::string_view kFirstLine = "bergzeit2x-race-state 1";

// Each backslash, TAB, CR and LF becomes a two-character escape, so a field never holds the TAB or
// LF that split fields and lines. Backslash is doubled so that a literal backslash followed by t
// is not read back as a TAB.
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Reverses Escaped and gives nullopt for a backslash at the very end, or for one followed by
// anything other than a backslash, t, r or n.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Splits on every TAB and keeps empty fields, so "a\t\tb" gives a, an empty field and b, and an
// empty line gives one empty field. The result is never empty, which lets callers read f[0]
// without checking.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t begin = 0;
  while (true) {
    const size_t tab = line.find('\t', begin);
    fields.push_back(line.substr(begin, tab == std::string_view::npos ? tab : tab - begin));
    if (tab == std::string_view::npos) return fields;
    begin = tab + 1;
  }
}

// Succeeds only when from_chars reads the whole text as a T: "", " 12", "12x" and "+5" all fail,
// as does a value outside T's range.
template <class T>
bool Number(std::string_view text, T& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// kNone reaches the closing return and is written as "idle", the word ParseLane maps back to
// kNone.
const char* RunName(LaneRaceState::Run run) {
  switch (run) {
    case LaneRaceState::Run::kRunning:
      return "running";
    case LaneRaceState::Run::kFinished:
      return "finished";
    case LaneRaceState::Run::kNone:
      break;
  }
  return "idle";
}

// The caller has already checked field 1, the lane number. An idle lane ignores field 6, while a
// running or finished lane needs a non-empty start number and reads field 6 as the start tick or
// the elapsed milliseconds.
bool ParseLane(const std::vector<std::string_view>& f, LaneRaceState& lane) {
  // lane, number, current, next, run, run start number, tick or time
  if (f.size() != 7) return false;
  if (!Number(f[2], lane.current_start_number) || !Number(f[3], lane.next_start_number)) {
    return false;
  }
  // Stored before the run kind is known, so an idle lane also keeps whatever this field held.
  lane.run_start_number = std::string(f[5]);
  if (f[4] == "idle") {
    lane.run = LaneRaceState::Run::kNone;
    return true;
  }
  if (f[4] == "running") {
    lane.run = LaneRaceState::Run::kRunning;
    return !f[5].empty() && Number(f[6], lane.start_tick);
  }
  if (f[4] == "finished") {
    lane.run = LaneRaceState::Run::kFinished;
    return !f[5].empty() && Number(f[6], lane.elapsed_ms);
  }
  return false;
}

}  // namespace

// stem() drops the extension before .zustand is added: a bare "x.txt" has an empty parent and
// gives "x.zustand".
std::string RaceStatePath(const std::string& backup_path) {
  const std::filesystem::path path(backup_path);
  return (path.parent_path() / (path.stem().string() + ".zustand")).string();
}

std::string FormatRaceState(const RaceState& state) {
  std::string text(kFirstLine);
  text += '\n';
  auto line = [&text](std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& field : fields) {
      if (!first) text += '\t';
      text += field;
      first = false;
    }
    text += '\n';
  };
  line({"boot", Escaped(state.boot_id)});
  for (size_t i = 0; i < state.lanes.size(); ++i) {
    const LaneRaceState& lane = state.lanes[i];
    // A lane line has one time field: the start tick while running, otherwise the elapsed
    // milliseconds, which the reader ignores for an idle lane.
    const std::string when = lane.run == LaneRaceState::Run::kRunning
                                 ? std::to_string(lane.start_tick)
                                 : std::to_string(lane.elapsed_ms);
    line({"lane", std::to_string(i + 1), std::to_string(lane.current_start_number),
          std::to_string(lane.next_start_number), RunName(lane.run), Escaped(lane.run_start_number),
          when});
  }
  line({"commands", std::to_string(state.last_started_lane),
        std::to_string(state.last_stopped_lane), state.reset_enabled ? "1" : "0"});
  line({"starters", std::to_string(state.starter_list_position), Escaped(state.starter_list_path)});
  // Each head carries its column index, and the parser requires the heads to arrive as 0, 1, 2 and
  // so on.
  for (size_t col = 0; col < state.heads.size(); ++col) {
    line({"head", std::to_string(col), Escaped(state.heads[col])});
  }
  return text;
}

std::optional<RaceState> ParseRaceState(std::string_view text) {
  RaceState state;
  bool first = true;
  std::array<bool, 2> lanes_read{};
  bool commands_read = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // a file cut off
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      if (line != kFirstLine) return std::nullopt;
      first = false;
      continue;
    }
    const std::vector<std::string_view> f = Fields(line);
    // A repeated boot, lane, commands or starters line overwrites the earlier values. Kinds not
    // listed here, empty lines included, fall through and are skipped.
    if (f[0] == "boot") {
      std::optional<std::string> id = f.size() == 2 ? Unescaped(f[1]) : std::nullopt;
      if (!id) return std::nullopt;
      state.boot_id = std::move(*id);
    } else if (f[0] == "lane") {
      int number = 0;
      // Lane numbers outside 1..2 would index past lanes, so they reject the file.
      if (f.size() < 2 || !Number(f[1], number) || number < 1 || number > 2) return std::nullopt;
      if (!ParseLane(f, state.lanes[number - 1])) return std::nullopt;
      lanes_read[number - 1] = true;
    } else if (f[0] == "commands") {
      int reset = 0;
      if (f.size() != 4 || !Number(f[1], state.last_started_lane) ||
          !Number(f[2], state.last_stopped_lane) || !Number(f[3], reset) ||
          state.last_started_lane < 0 || state.last_started_lane > 2 ||
          state.last_stopped_lane < 0 || state.last_stopped_lane > 2) {
        return std::nullopt;
      }
      state.reset_enabled = reset != 0;
      commands_read = true;
    } else if (f[0] == "starters") {
      std::optional<std::string> path = f.size() == 3 ? Unescaped(f[2]) : std::nullopt;
      if (!path || !Number(f[1], state.starter_list_position)) return std::nullopt;
      state.starter_list_path = std::move(*path);
    } else if (f[0] == "head") {
      size_t col = 0;
      std::optional<std::string> head = f.size() == 3 ? Unescaped(f[2]) : std::nullopt;
      // col must equal the number of heads read so far, so a gap, a repeat or any other order
      // rejects the file.
      if (!head || !Number(f[1], col) || col != state.heads.size()) return std::nullopt;
      state.heads.push_back(std::move(*head));
    }
  }
  // A text with no lines, or one missing either lane or the commands line, gives nullopt. Boot,
  // starters and head lines may be missing and then keep their defaults.
  if (first || !lanes_read[0] || !lanes_read[1] || !commands_read) return std::nullopt;
  return state;
}

std::string ReadSystemBootId() {
  IoResultOf<std::string> bytes = ReadFileBytes("/proc/sys/kernel/random/boot_id");
  if (!bytes) return {};
  std::string id = std::move(*bytes);
  // Strips the trailing line end and blanks, so the id can be compared with one stored earlier.
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) {
    id.pop_back();
  }
  return id;
}

}  // namespace bz
