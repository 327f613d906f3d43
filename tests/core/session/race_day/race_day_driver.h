#pragma once

// A race day run through the real RaceSession on its seams: virtual time, a fake serial device
// whose contacts bounce, the journal and the backup in a temporary folder. The operator's actions
// go in as the program's keys, buttons, barriers, corrections, grid clicks and files; after every
// action the protocol, the lanes, the journal and (every few actions) the backup on disk are
// compared with what the race rules say (RaceModel).

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_serial_device.h"
#include "fakes/fake_tick_counter.h"
#include "fakes/queue_ui_dispatcher.h"
#include "fakes/recording_sound_player.h"
#include "fakes/virtual_timer_service.h"
#include "journal/journal_file_writer.h"
#include "protocol/file_io.h"
#include "protocol/protocol_file.h"
#include "race_day_oracle.h"
#include "session/race_session.h"

namespace bz::race_day {

namespace fs = std::filesystem;

enum class Channel { Key, Button, Barrier };

inline const char* ChannelName(Channel channel) {
  switch (channel) {
    case Channel::Key:
      return "key";
    case Channel::Button:
      return "button";
    case Channel::Barrier:
      return "barrier";
  }
  return "";
}

// The bytes of a file as UTF-8: the program writes Windows-1252 when every character fits.
inline bool IsUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const size_t length = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 2) return false;
    }
    i += length;
  }
  return true;
}
inline std::string AsUtf8(const std::string& bytes) {
  if (IsUtf8(bytes)) return bytes;
  std::string text;  // the names of this simulation stay within Latin-1
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      text += ch;
    } else {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

inline const char* const kHeads[kCols] = {"Nr.",   "Name", "Vorname", "Jahrgang", "Res 1",
                                          "Res 2", "Km/h", "Zeit",    "Platz"};

class RaceDay {
 public:
  explicit RaceDay(uint64_t seed) : seed_(seed), random_(seed * 0x9E3779B97F4A7C15ull + 1) {
    base_ = fs::temp_directory_path() /
            ("bz_race_day_" + std::to_string(::getpid()) + "_" + std::to_string(seed));
    fs::remove_all(base_);
    folder_ = base_ / "lauf0";
    fs::create_directories(folder_);
    ticks_.Set(0xFFFFFFFFu - static_cast<uint32_t>(Uniform(0, 3'600'000)));
    line_ = &devices_->Line(1);
  }
  ~RaceDay() {
    session_.reset();
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }
  RaceDay(const RaceDay&) = delete;
  RaceDay& operator=(const RaceDay&) = delete;

  bool Failed() const { return !report_.empty(); }
  // The step under way has found a difference: the rest of it would only repeat it.
  bool Diverged() const { return !diffs_.empty(); }
  const std::string& Report() const { return report_; }
  int Runs() const { return runs_; }
  int Steps() const { return steps_; }
  const RaceModel& Model() const { return *model_; }
  RaceSession& Session() { return *session_; }

  // --- The day's beginning ----------------------------------------------------------------------

  // A starter list of `racers` numbers from 1, without the numbers in `missing` (late entries the
  // lanes still run), and a session that loads it.
  void Begin(int racers, const std::vector<int>& missing = {}, int course_length_m = 0) {
    model_ =
        std::make_unique<RaceModel>(course_length_m > 0 ? course_length_m : Uniform(600, 3000));
    static const char* const kNames[] = {
        "Huber", "Gruber", "M\xC3\xBCller", "Hofst\xC3\xA4tter",
        "Moser", "Kern",   "Leitner",       "Sch\xC3\xB6\xC3\x9Fwendter",
        "Egger", "Pichler"};
    static const char* const kFirst[] = {"Anna", "Lukas",  "J\xC3\xBCrgen", "Eva",
                                         "Max",  "Sophie", "Ida",           "Tobias"};
    static const char* const kClubs[] = {"SC Bergzeit", "WSV Tal", "", "Skiclub S\xC3\xBC\x64"};
    std::vector<std::pair<int, Starter>> list;
    std::string file = "Nr.\tName\tVorname\tJahrgang\tVerein\r\n";
    for (int number = 1; number <= racers; ++number) {
      if (std::find(missing.begin(), missing.end(), number) != missing.end()) continue;
      Starter s{kNames[Uniform(0, 9)], kFirst[Uniform(0, 7)], std::to_string(Uniform(1950, 2015)),
                kClubs[Uniform(0, 3)]};
      list.emplace_back(number, s);
      file += std::to_string(number) + "\t" + s.name + "\t" + s.first + "\t" + s.year;
      if (!s.club.empty()) file += "\t" + s.club;
      file += "\r\n";
    }
    highest_number_ = racers;
    starter_path_ = (base_ / "starter.txt").string();
    WriteText(starter_path_, file);
    BuildSession();
    Step("starter list of " + std::to_string(list.size()) + " racers", [&] {
      if (!session_->Starters().LoadFromFile(starter_path_)) Diff("the starter list did not load");
      model_->LoadStarters(list);
    });
  }

  // --- The operator's actions (each one step, checked afterwards) --------------------------------

  void Advance(uint32_t ms) { timers_.Advance(ms); }

  // The next racer leaves the start.
  void Start(Channel channel) {
    Step(std::string("start by ") + ChannelName(channel), [&] { DoStart(channel); });
  }

  // The racer first on the course crosses the finish; F7 afterwards when `reset`.
  void Stop(Channel channel, bool reset) {
    Step(std::string("stop by ") + ChannelName(channel) + (reset ? ", F7" : ""), [&] {
      DoStop(channel);
      if (reset && !Diverged()) DoReset();
    });
  }

  void Reset() {
    Step("F7", [&] { DoReset(); });
  }

  // The operator sets the next lane's number by hand (a re-run, or a late entry) and starts it.
  void StartNumber(int number, Channel channel) {
    Step("start of Nr. " + std::to_string(number) + " set by hand", [&] {
      const std::optional<int> lane = model_->NextStartLane();
      if (!lane || !model_->NextStartLaneKnown() || model_->Lane(*lane).state != LaneState::Idle) {
        return;
      }
      session_->Lane(LaneOf(*lane)).SetCurrentStartNumber(number);
      model_->Lane(*lane).current = number;
      DoStart(channel);
    });
  }

  // A click into the "Name" cell of racer `number`, then UNFALL (F10); when `finish_first`, the
  // racer on the course finishes between the click and the key.
  void Accident(const std::string& number, bool finish_first) {
    Step("UNFALL on Nr. " + number + (finish_first ? " (a finish comes between)" : ""), [&] {
      ProtocolTable& protocol = session_->Protocol();
      const int row = protocol.FindRunRow(number);
      if (row < 0) return Diff("the row of Nr. " + number + " is lost");
      protocol.Grid().SetCurrentCell(kName, row);
      if (finish_first && !model_->Course().empty()) DoStop(Channel::Key);
      const std::optional<std::string> stopped = finish_first && model_->LastChange()
                                                     ? std::optional(model_->LastChange()->number)
                                                     : std::nullopt;
      if (session_->Race().accident_command.Trigger()) ExpectImpulse(ImpulseChannel::Key, Now());
      if (Voided(number)) return model_->Void(number);
      // The finish moved the selection to the racer who stopped, and F10 voided that run: the
      // operator sees it, takes the UNFALL back from the journal and voids the chosen racer.
      if (!stopped || *stopped == number || !Voided(*stopped)) return;
      if (!session_->Corrections().UndoLatest()) {
        return Diff("the UNFALL on Nr. " + *stopped +
                    " cannot be taken back: " + session_->Corrections().WhyNoUndo());
      }
      ExpectImpulse(ImpulseChannel::Correction, Now());
      protocol.Grid().SetCurrentCell(kName, protocol.FindRunRow(number));
      if (session_->Race().accident_command.Trigger()) ExpectImpulse(ImpulseChannel::Key, Now());
      if (Voided(number)) model_->Void(number);
    });
  }

  bool Voided(const std::string& number) {
    const ProtocolTable& protocol = session_->Protocol();
    const int row = protocol.FindRunRow(number);
    return row >= 0 && protocol.Grid().Cell(kTime, row) == "-";
  }

  // A correction that re-pairs the lanes says what becomes of the other lane's run.
  static bool ReassignsTheOtherLane(const std::string& question) {
    return question.find("Der bisherige") != std::string::npos;
  }

  // The latest result change (a stop or an accident) taken back from the journal.
  void TakeBack() {
    Step("take back the latest result change", [&] { DoTakeBack(); });
  }

  // A spectator walks through the finish beam: the wrong stop, taken back at once.
  void Spectator() {
    Step("spectator in the finish beam, stop taken back", [&] {
      if (model_->Course().empty()) return;
      DoStop(Channel::Barrier);
      --runs_;
      if (!Diverged()) DoTakeBack();
    });
  }

  // The finish barrier blocked by mistake (F12): the racer's impulse is applied from the journal.
  void BlockedFinishApplied() {
    Step("blocked finish impulse applied from the journal", [&] {
      if (model_->Course().empty()) return;
      RunAtLeast(model_->Course().front(), 10'000);
      AwaitFinishLockOut();
      if (session_->Barriers().Armed(Barrier::Finish)) ToggleArmed(Barrier::Finish);
      const uint32_t tick = Now();
      BarrierPass(Barrier::Finish);
      ExpectImpulse(ImpulseChannel::FinishBarrier, tick);
      Advance(static_cast<uint32_t>(Uniform(500, 15'000)));
      if (!session_->Barriers().Armed(Barrier::Finish)) ToggleArmed(Barrier::Finish);
      ApplyImpulse(ImpulseChannel::FinishBarrier, tick, true);
    });
  }

  // The start barrier blocked (F11): the racer's start impulse is applied from the journal.
  void BlockedStartApplied() {
    Step("blocked start impulse applied from the journal", [&] {
      if (!model_->StartPossible()) return;
      Advance(static_cast<uint32_t>(Uniform(3100, 6000)));
      if (session_->Barriers().Armed(Barrier::Start)) ToggleArmed(Barrier::Start);
      const uint32_t tick = Now();
      BarrierPass(Barrier::Start);
      ExpectImpulse(ImpulseChannel::StartBarrier, tick);
      Advance(static_cast<uint32_t>(Uniform(300, 4000)));
      ApplyImpulse(ImpulseChannel::StartBarrier, tick, true);
    });
  }

  // A start impulse missed while the operator started the lane by key later: applied now it would
  // start the other lane before the running one, and must be refused.
  void OlderStartImpulseRefused() {
    Step("start impulse older than a running lane's start", [&] {
      if (!model_->Course().empty()) return;
      Advance(static_cast<uint32_t>(Uniform(3100, 6000)));
      if (session_->Barriers().Armed(Barrier::Start)) ToggleArmed(Barrier::Start);
      const uint32_t tick = Now();
      BarrierPass(Barrier::Start);
      ExpectImpulse(ImpulseChannel::StartBarrier, tick);
      Advance(static_cast<uint32_t>(Uniform(800, 3000)));
      DoStart(Channel::Key);
      if (Diverged()) return;
      ApplyImpulse(ImpulseChannel::StartBarrier, tick, false);
    });
  }

  // Two racers on the course; the first one's finish impulse is lost (F12 by mistake) and the
  // second one's stops the first lane. The lost impulse must be refused for the second lane; the
  // crew takes the wrong stop back and applies both impulses in their order.
  void LostFinishImpulse() {
    Step("lost finish impulse, a later finish used, the crew corrects", [&] {
      if (model_->Course().size() != 2) return;
      RunAtLeast(model_->Course().back(), 10'000);
      AwaitFinishLockOut();
      if (session_->Barriers().Armed(Barrier::Finish)) ToggleArmed(Barrier::Finish);
      const uint32_t lost = Now();
      BarrierPass(Barrier::Finish);
      ExpectImpulse(ImpulseChannel::FinishBarrier, lost);
      ToggleArmed(Barrier::Finish);
      Advance(static_cast<uint32_t>(Uniform(800, 5000)));
      DoStop(Channel::Barrier);
      if (Diverged()) return;
      --runs_;
      const uint32_t later = model_->LastChange() ? *model_->LastChange()->tick : 0;
      // Offered to pass the wrong stop on to the second racer, the crew takes it: both racers get
      // their true times in one correction.
      if (const std::optional<int> number = FindUnused(ImpulseChannel::FinishBarrier, lost);
          number && ReassignsTheOtherLane(session_->Corrections().ApplyQuestion(*number))) {
        if (!session_->Corrections().ApplyImpulse(*number)) {
          return Diff("passing the stop on with the lost finish impulse was refused");
        }
        ExpectImpulse(ImpulseChannel::Correction, lost);
        model_->TakeBack();
        model_->Stop(lost, lost);
        model_->Stop(later, later);
        runs_ += 2;
        return;
      }
      ApplyImpulse(ImpulseChannel::FinishBarrier, lost, false);
      if (Diverged()) return;
      Advance(static_cast<uint32_t>(Uniform(2000, 20'000)));
      DoTakeBack();
      if (Diverged()) return;
      ApplyImpulse(ImpulseChannel::FinishBarrier, lost, true);
      if (Diverged()) return;
      ApplyImpulse(ImpulseChannel::FinishBarrier, later, true);
    });
  }

  // A finish impulse stamped before the lane's start (the hand-over still had it while the
  // operator pressed F5) must not stop that lane.
  void StaleFinishImpulse() {
    Step("finish impulse stamped before the start it meets", [&] {
      if (!model_->Course().empty()) return;
      AwaitFinishLockOut();
      Advance(static_cast<uint32_t>(Uniform(3100, 6000)));
      const uint32_t stale = Now();
      const int waits = line_->waits();
      lines_ |= modem_line::kCTS;
      line_->SetLinesBouncing(lines_, 1 + 2 * Uniform(0, 2));
      // The worker has stamped it and waits again; the UI thread has not served it yet.
      if (!line_->AwaitWaits(waits + 2)) return Diff("the port's worker never saw the finish beam");
      Advance(static_cast<uint32_t>(Uniform(20, 400)));
      DoStart(Channel::Key);
      AwaitBarrierStatus();
      ExpectImpulse(ImpulseChannel::FinishBarrier, stale);
      Advance(static_cast<uint32_t>(Uniform(20, 120)));
      Beam(Barrier::Finish, false);
    });
  }

  // A text typed into an editable cell of racer `number`'s row.
  void Edit(const std::string& number, int col, const std::string& text) {
    Step("edit " + std::string(kHeads[col]) + " of Nr. " + number, [&] {
      ProtocolTable& protocol = session_->Protocol();
      const int row = protocol.FindRunRow(number);
      if (row < 0) return Diff("the row of Nr. " + number + " is lost");
      protocol.SetEditedCell(col, row, text);
      model_->Rows()[number][col] = text;
    });
  }

  // A click on a column head (right button: descending).
  void SortBy(int col, bool right_button) {
    Step(std::string("sort by ") + kHeads[col] + (right_button ? " (right click)" : ""), [&] {
      SortGrid& grid = session_->Protocol().Grid();
      const GridMouseButton button =
          right_button ? GridMouseButton::kRight : GridMouseButton::kLeft;
      const GridRect head = grid.CellRect(col, 0);
      grid.MouseDown(button, GridCoord{col, 0});
      grid.MouseUp(button, GridCoord{col, 0}, (head.left + head.right) / 2,
                   (head.top + head.bottom) / 2);
    });
  }

  // "Speichern unter..." as a text file, then "Öffnen" of that file.
  void SaveAndOpen() {
    Step("save the protocol and open it again", [&] {
      const std::string path = (base_ / ("protokoll_" + std::to_string(steps_) + ".txt")).string();
      if (!WriteProtocolFile(path, session_->Protocol().AllRows())) {
        return Diff("the protocol could not be saved");
      }
      OpenProtocol(path);
    });
  }

  // "Öffnen" of a semicolon file (a spreadsheet's export of this protocol) with its head line.
  void OpenSemicolonFile() {
    Step("open a semicolon file with a head line", [&] {
      std::string text = "Nr.;Name;Vorname;Jahrgang\r\n";
      for (const auto& [number, row] : model_->Rows()) {
        const Cells cells = model_->Expected(row);
        for (int col = 0; col < kCols; ++col) {
          text += IsEmptyText(cells[col]) ? std::string(" ") : cells[col];
          text += col + 1 < kCols ? ";" : "\r\n";
        }
      }
      const std::string path = (base_ / ("tabelle_" + std::to_string(steps_) + ".csv")).string();
      WriteText(path, text);
      OpenProtocol(path);
    });
  }

  // The program dies at this moment and is started again on what it left on the disk.
  void KillAndRestart() {
    Step("kill and restart", [&] {
      ui_.RunPending();
      if (!session_->FlushBackup()) return Diff("the backup could not be written before the kill");
      static_cast<void>(session_->Journal().FlushFile());
      const fs::path copy = base_ / ("lauf" + std::to_string(++restarts_));
      fs::copy(folder_, copy, fs::copy_options::recursive);
      session_.reset();  // the old program is gone; what it does on its way out is not seen
      fs::remove_all(folder_);
      folder_ = copy;
      questions_.clear();
      BuildSession();
      model_->Restarted();
      for (int i = 0; i < 2; ++i) {
        const ModelLane& lane = model_->Lane(i);
        if (lane.state != LaneState::Running) continue;
        const std::string asked = "Lauf von Nr. " + lane.run_number + " fortsetzen?";
        const bool offered = std::any_of(questions_.begin(), questions_.end(),
                                         [&](auto& q) { return q.rfind(asked, 0) == 0; });
        if (!offered)
          Diff("Nr. " + lane.run_number +
               " was on the course at the kill and is not "
               "offered for resume (\"" +
               asked + " ...\")");
      }
      CheckBackup();
    });
  }

  // --- A random race day ------------------------------------------------------------------------

  // Leaves these kinds of action out of the random day ("spectator", "blocked-finish",
  // "blocked-start", "older-start", "lost-finish", "stale-finish", "accident", "edit", "rerun",
  // "late-number", "sort", "save-open", "semicolon", "kill"; "missing-numbers": a starter list
  // without gaps; "forgotten-reset": F7 after every stop): a developer narrows a day down.
  void Skip(std::vector<std::string> kinds) { skipped_ = std::move(kinds); }
  bool Skipped(const std::string& kind) const {
    return std::find(skipped_.begin(), skipped_.end(), kind) != skipped_.end();
  }

  void RunRandomDay() {
    const int racers = Uniform(50, 300);
    std::vector<int> missing;
    for (int number = 5; number <= racers; ++number) {
      if (Chance(0.04) && !Skipped("missing-numbers")) missing.push_back(number);
    }
    Begin(racers, missing);
    const int step_cap = racers * 10;
    while (!Failed() && steps_ < step_cap) {
      if (model_->Course().empty() &&
          std::min(model_->Lane(0).current, model_->Lane(1).current) > highest_number_) {
        break;
      }
      RandomAction();
    }
    if (!Failed()) Step("end of the day", [&] { CheckBackup(); });
  }

 private:
  // --- Random choices
  // -----------------------------------------------------------------------------

  uint64_t Next() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    return random_;
  }
  int Uniform(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
  }
  bool Chance(double p) { return static_cast<double>(Next() % 1'000'000) < p * 1'000'000; }
  Channel AnyChannel() {
    const int pick = Uniform(0, 9);
    return pick < 4 ? Channel::Barrier : pick < 8 ? Channel::Key : Channel::Button;
  }

  // A racer of the protocol with a time (or a voided one when `voided` is allowed).
  std::optional<std::string> AnyFinished(bool voided) {
    std::vector<std::string> numbers;
    for (const auto& [number, row] : model_->Rows()) {
      if (HasTime(row[kTime]) || (voided && row[kTime] == "-")) numbers.push_back(number);
    }
    for (int i = 0; i < 2; ++i) {
      if (model_->Lane(i).state == LaneState::Running)
        std::erase(numbers, model_->Lane(i).run_number);
    }
    if (numbers.empty()) return std::nullopt;
    return numbers[static_cast<size_t>(Uniform(0, static_cast<int>(numbers.size()) - 1))];
  }

  void RandomAction() {
    struct Choice {
      double weight;
      std::function<void()> act;
      const char* kind = "";
    };
    std::vector<Choice> choices;
    const size_t on_course = model_->Course().size();
    const bool next_lane_idle = model_->StartPossible() && model_->NextStartLaneKnown() &&
                                model_->Lane(*model_->NextStartLane()).state == LaneState::Idle;
    if (model_->StartPossible()) {
      choices.push_back({on_course == 0 ? 14.0 : 8.0, [&] {
                           Advance(static_cast<uint32_t>(Uniform(3100, 9000)));
                           Start(AnyChannel());
                         }});
    }
    if (on_course > 0) {
      choices.push_back({on_course == 2 ? 14.0 : 6.0, [&] {
                           RunAtLeast(model_->Course().front(), Uniform(15'000, 90'000));
                           Stop(AnyChannel(), Chance(0.85) || Skipped("forgotten-reset"));
                         }});
      choices.push_back({0.4, [&] { Spectator(); }, "spectator"});
      choices.push_back({0.4, [&] { BlockedFinishApplied(); }, "blocked-finish"});
    }
    if (model_->ResetEnabled()) choices.push_back({1.5, [&] { Reset(); }});
    if (on_course == 2) choices.push_back({0.5, [&] { LostFinishImpulse(); }, "lost-finish"});
    if (on_course == 0) {
      choices.push_back({0.25, [&] { OlderStartImpulseRefused(); }, "older-start"});
      choices.push_back({0.25, [&] { StaleFinishImpulse(); }, "stale-finish"});
    }
    if (model_->StartPossible()) {
      choices.push_back({0.4, [&] { BlockedStartApplied(); }, "blocked-start"});
    }
    if (auto finished = AnyFinished(false)) {
      choices.push_back({0.5,
                         [&, number = *finished] {
                           Accident(number, on_course > 0 && Chance(0.3));
                           if (Chance(0.5)) TakeBack();
                         },
                         "accident"});
      choices.push_back({0.8,
                         [&, number = *finished] {
                           static const char* const kTexts[] = {"Korrigiert", "Wei\xC3\x9F",
                                                                "Team S\xC3\xBC\x64", "Ersatz"};
                           Edit(number, Uniform(1, 5),
                                std::string(kTexts[Uniform(0, 3)]) + " " + std::to_string(steps_));
                         },
                         "edit"});
    }
    if (auto done = AnyFinished(true); done && next_lane_idle) {
      choices.push_back({0.4,
                         [&, number = *done] {
                           Advance(static_cast<uint32_t>(Uniform(3100, 9000)));
                           StartNumber(std::stoi(number), AnyChannel());
                         },
                         "rerun"});
    }
    if (next_lane_idle) {
      choices.push_back({0.2,
                         [&] {
                           Advance(static_cast<uint32_t>(Uniform(3100, 9000)));
                           StartNumber(900 + Uniform(0, 99), AnyChannel());
                         },
                         "late-number"});
    }
    choices.push_back({0.6, [&] { SortBy(Uniform(0, kCols - 1), Chance(0.3)); }, "sort"});
    choices.push_back({0.25, [&] { SaveAndOpen(); }, "save-open"});
    choices.push_back({0.1, [&] { OpenSemicolonFile(); }, "semicolon"});
    choices.push_back({0.2, [&] { KillAndRestart(); }, "kill"});
    // Kinds of action left out of this day (RaceDay::Skip).
    std::erase_if(choices, [&](const Choice& c) { return *c.kind && Skipped(c.kind); });

    double total = 0;
    for (const Choice& c : choices) total += c.weight;
    double pick = static_cast<double>(Next() % 1'000'000) / 1'000'000 * total;
    for (const Choice& c : choices) {
      if (pick < c.weight) return c.act();
      pick -= c.weight;
    }
    choices.back().act();
  }

  // --- The session and its seams
  // ------------------------------------------------------------------

  void BuildSession() {
    RaceSessionOptions options;
    options.backup_path = (folder_ / "Bergzeit2x-Sicherungsdatei.txt").string();
    options.journal_path = JournalFilePath(options.backup_path, "Bergzeit2x");
    options.file_exists = [](const std::string&) { return false; };
    options.ask_yes_no = [this](const std::string& question) {
      questions_.push_back(question);
      return !(decline_reassignments_ && ReassignsTheOtherLane(question));
    };
    options.local_time = [this] { return LocalTimestamp{"2026-12-13", ClockText()}; };
    // The machine keeps running across a kill: a restart finds the same boot (the system's).
    racer_ = std::make_unique<RacerFieldValues>();
    session_ = std::make_unique<RaceSession>(
        RaceSessionSeams{ticks_, timers_, ui_, sound_, *racer_, devices_}, options);
    session_->SetCourseLengthM(model_->CourseLengthM());
    const IoResult port = session_->OpenBarrierPort(1);
    if (!port) Diff("the barrier port did not open: " + port.error().Describe());
    if (!line_->AwaitWaiter()) Diff("the barrier port's worker does not wait for the lines");
    session_->LoadBackup();
  }

  std::string ClockText() const {
    const uint64_t ms = timers_.Now() + 9ull * 3'600'000;
    return TwoDigits(static_cast<uint32_t>(ms / 3'600'000 % 24)) + ":" +
           TwoDigits(static_cast<uint32_t>(ms / 60'000 % 60)) + ":" +
           TwoDigits(static_cast<uint32_t>(ms / 1000 % 60)) + "." +
           std::to_string(1000 + ms % 1000).substr(1);
  }

  static LaneId LaneOf(int index) { return index == 0 ? LaneId::One : LaneId::Two; }
  uint32_t Now() const { return ticks_.Now(); }

  void ToggleArmed(Barrier barrier) { session_->Barriers().ToggleArmed(barrier); }

  void AwaitFinishLockOut() {
    if (session_->Barriers().LockOutRunning(Barrier::Finish)) Advance(600);
  }

  // Lets the racer on lane `lane` run for at least `ms`.
  void RunAtLeast(int lane, int ms) {
    const int32_t ran = static_cast<int32_t>(Now() - model_->Lane(lane).start_tick);
    if (ran < ms) Advance(static_cast<uint32_t>(ms - ran));
    Advance(static_cast<uint32_t>(Uniform(600, 2500)));
  }

  // The contact of a barrier's beam switches, bouncing: an odd number of edges faster than any
  // read of the lines, all at this tick.
  void Beam(Barrier barrier, bool on) {
    const uint32_t bit = barrier == Barrier::Start ? modem_line::kDSR : modem_line::kCTS;
    lines_ = on ? (lines_ | bit) : (lines_ & ~bit);
    line_->SetLinesBouncing(lines_, 1 + 2 * Uniform(0, 2));
    AwaitBarrierStatus();
  }
  void AwaitBarrierStatus() {
    if (!ui_.RunUntil([&] { return session_->Barriers().LastModemStatus() == lines_; })) {
      Diff("the barrier lines never reached the session");
    }
  }
  // A racer breaks the beam and leaves it again (the contact settles between).
  void BarrierPass(Barrier barrier) {
    Beam(barrier, true);
    Advance(static_cast<uint32_t>(Uniform(20, 120)));
    Beam(barrier, false);
  }

  void DoStart(Channel channel) {
    if (!model_->StartPossible()) return;
    const std::optional<int> expected_lane = model_->NextStartLane();
    const bool known = model_->NextStartLaneKnown();
    if (!session_->Race().start_command.Enabled()) {
      return Diff("START is disabled although a lane is free");
    }
    if (channel == Channel::Barrier) {
      if (session_->Barriers().LockOutRunning(Barrier::Start)) {
        channel = Channel::Key;
      } else if (!session_->Barriers().Armed(Barrier::Start)) {
        ToggleArmed(Barrier::Start);  // F11
      }
    }
    const uint32_t tick = Now();
    Trigger(session_->Race().start_command, channel, Barrier::Start);
    std::optional<int> started;
    for (int i = 0; i < 2; ++i) {
      const LaneTimer& lane = session_->Lane(LaneOf(i));
      if (lane.Running() && lane.StartTick() == tick &&
          model_->Lane(i).state != LaneState::Running) {
        started = i;
      }
    }
    if (!started) return Diff("no lane started at tick " + std::to_string(tick));
    if (known && *started != *expected_lane) {
      return Diff("lane " + std::to_string(*started + 1) + " started; the next start is lane " +
                  std::to_string(*expected_lane + 1) + "'s");
    }
    model_->Start(*started, tick);
  }

  void DoStop(Channel channel) {
    if (model_->Course().empty()) return;
    if (!session_->Race().stop_command.Enabled()) {
      return Diff("STOPP is disabled although a racer is on the course");
    }
    // No run ends in the tick it began: the rules leave a run of 0 ms open.
    const int32_t ran =
        static_cast<int32_t>(Now() - model_->Lane(model_->Course().front()).start_tick);
    if (ran < 1000) Advance(static_cast<uint32_t>(1000 - ran));
    if (channel == Channel::Barrier) {
      AwaitFinishLockOut();
      if (!session_->Barriers().Armed(Barrier::Finish)) ToggleArmed(Barrier::Finish);  // F12
    }
    const uint32_t tick = Now();
    Trigger(session_->Race().stop_command, channel, Barrier::Finish);
    model_->Stop(tick, channel == Channel::Barrier ? std::optional<uint32_t>(tick) : std::nullopt);
    ++runs_;
  }

  void DoReset() {
    const bool resets = model_->ResetEnabled() && (model_->Lane(0).state == LaneState::Finished ||
                                                   model_->Lane(1).state == LaneState::Finished);
    session_->Race().reset_command.Trigger();
    if (resets) ExpectImpulse(ImpulseChannel::Key, Now());
    model_->Reset();
  }

  void Trigger(Command& command, Channel channel, Barrier barrier) {
    switch (channel) {
      case Channel::Key:
        command.Trigger();
        ExpectImpulse(ImpulseChannel::Key, Now());
        break;
      case Channel::Button:
        session_->Recorder().RunFrom(ImpulseChannel::Button, [&] { command.Trigger(); });
        ExpectImpulse(ImpulseChannel::Button, Now());
        break;
      case Channel::Barrier: {
        const uint32_t tick = Now();
        BarrierPass(barrier);
        ExpectImpulse(barrier == Barrier::Start ? ImpulseChannel::StartBarrier
                                                : ImpulseChannel::FinishBarrier,
                      tick);
        break;
      }
    }
  }

  // Takes back the latest result change. The journal's corrections offer the last stop.
  void DoTakeBack() {
    const std::optional<ResultChange> change = model_->LastChange();
    if (!change) return;
    const bool taken = session_->Corrections().UndoLatest();
    if (!taken) {
      Diff(std::string("taking back the ") +
           (change->kind == ResultChange::Kind::Stop ? "stop" : "UNFALL") + " of Nr. " +
           change->number + " was refused: " + session_->Corrections().WhyNoUndo());
    } else {
      ExpectImpulse(ImpulseChannel::Correction, Now());
    }
    model_->TakeBack();
    if (taken && change->kind == ResultChange::Kind::Stop && change->tick &&
        !FindUnused(ImpulseChannel::FinishBarrier, *change->tick)) {
      Diff("the finish impulse at tick " + std::to_string(*change->tick) +
           " of the taken-back stop of Nr. " + change->number + " stays used");
    }
  }

  std::optional<int> FindUnused(ImpulseChannel channel, uint32_t tick) const {
    const auto& entries = session_->Journal().Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (it->channel == channel && it->tick == tick && it->unused && !it->earlier_run) {
        return it->number;
      }
    }
    return std::nullopt;
  }

  // Applies the unused impulse of `channel` at `tick` from the journal; `allowed` says whether the
  // rules allow it now (the course's order kept).
  void ApplyImpulse(ImpulseChannel channel, uint32_t tick, bool allowed) {
    const std::optional<int> number = FindUnused(channel, tick);
    if (!number) {
      return Diff("the journal has no unused impulse of " + std::string(ChannelText(channel)) +
                  " at tick " + std::to_string(tick));
    }
    const std::string refusal = session_->Corrections().WhyNotApplicable(*number);
    // An impulse that breaks the course's order may be offered for another lane's run; the crew,
    // who saw the race, declines that.
    decline_reassignments_ = !allowed;
    const bool applied = session_->Corrections().ApplyImpulse(*number);
    decline_reassignments_ = false;
    const std::string what = std::string(ChannelText(channel)) + " impulse " +
                             std::to_string(*number) + " at tick " + std::to_string(tick);
    if (!allowed) {
      if (applied) {
        Diff(what + " was applied although it breaks the course's order (" +
             (channel == ImpulseChannel::StartBarrier
                  ? std::string("older than the start of the running lane")
                  : std::string("older than a finish already used after the lane's start")) +
             ")");
      }
      return;
    }
    if (!applied) return Diff(what + " was refused: " + refusal);
    ExpectImpulse(ImpulseChannel::Correction, tick);
    if (channel == ImpulseChannel::FinishBarrier) {
      model_->Stop(tick, tick);
      ++runs_;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      const LaneTimer& lane = session_->Lane(LaneOf(i));
      if (lane.Running() && lane.StartTick() == tick &&
          model_->Lane(i).state != LaneState::Running) {
        if (model_->NextStartLaneKnown() && *model_->NextStartLane() != i) {
          return Diff("the start impulse started lane " + std::to_string(i + 1) + " out of turn");
        }
        model_->Start(i, tick);
        return;
      }
    }
    Diff(what + " was applied but no lane runs from its tick");
  }

  void OpenProtocol(const std::string& path) {
    IoResultOf<ProtocolRows> rows = ReadProtocolFile(path, session_->Protocol().Grid().ColCount());
    if (!rows) return Diff("the protocol file could not be read: " + rows.error().Describe());
    session_->Protocol().ReplaceDataRows(*rows);
  }

  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // --- Checks
  // ---------------------------------------------------------------------------------------

  void Diff(const std::string& text) {
    if (diffs_.size() < 16) diffs_.push_back(text);
  }

  void ExpectImpulse(ImpulseChannel channel, uint32_t tick) {
    expected_impulses_.emplace_back(channel, tick);
  }

  template <typename Action>
  void Step(const std::string& what, Action&& action) {
    if (Diverged()) return;
    ++steps_;
    recent_.push_back("step " + std::to_string(steps_) + " (tick " + std::to_string(Now()) +
                      "): " + what);
    if (recent_.size() > 12) recent_.pop_front();
    action();
    ui_.RunPending();
    CheckAll();
    if (diffs_.empty() && steps_ % 16 == 0) CheckBackup();
    if (diffs_.empty()) return;
    std::ostringstream report;
    report << "race day seed " << seed_ << ", step " << steps_ << ": " << what << "\n";
    for (const std::string& d : diffs_) report << "    " << d << "\n";
    report << "  the steps before (replay: RACE_SEED=" << seed_ << "):\n";
    for (const std::string& r : recent_) report << "    " << r << "\n";
    report_ = report.str();
  }

  void CheckAll() {
    CheckLanes();
    CheckRows();
    CheckJournal();
  }

  void CheckLanes() {
    for (int i = 0; i < 2; ++i) {
      const LaneTimer& lane = session_->Lane(LaneOf(i));
      const ModelLane& want = model_->Lane(i);
      const std::string name = "lane " + std::to_string(i + 1);
      if (lane.CurrentStartNumber() != want.current || lane.NextStartNumber() != want.next) {
        Diff(name + " numbers: program " + std::to_string(lane.CurrentStartNumber()) + "/" +
             std::to_string(lane.NextStartNumber()) + ", expected " + std::to_string(want.current) +
             "/" + std::to_string(want.next));
      }
      const bool running = want.state == LaneState::Running;
      if (lane.Running() != running) {
        Diff(name + (running ? " should run (Nr. " + want.run_number + ") but does not"
                             : " runs (Nr. " + lane.RunStartNumberText() + ") but should not"));
      } else if (running && (lane.StartTick() != want.start_tick ||
                             lane.RunStartNumberText() != want.run_number)) {
        Diff(name + " runs Nr. " + lane.RunStartNumberText() + " from tick " +
             std::to_string(lane.StartTick()) + ", expected Nr. " + want.run_number +
             " from tick " + std::to_string(want.start_tick));
      }
    }
  }

  static std::string RowText(const SortGrid& grid, int row) {
    std::string text;
    for (int col = 0; col < kCols; ++col) text += (col ? "|" : "") + grid.Cell(col, row);
    return text;
  }

  void CheckRows() {
    const SortGrid& grid = session_->Protocol().Grid();
    std::map<std::string, int> seen;
    for (int r = 1; r < grid.RowCount(); ++r) {
      const std::string& number = grid.Cell(kNr, r);
      if (IsEmptyText(number)) {
        if (!model_->Rows().empty() || grid.RowCount() != 2) {
          Diff("row " + std::to_string(r) + " has no start number: " + RowText(grid, r));
        }
        continue;
      }
      if (seen[number]++) Diff("Nr. " + number + " has two rows");
      const auto it = model_->Rows().find(number);
      if (it == model_->Rows().end()) {
        Diff("row " + std::to_string(r) + " holds Nr. '" + number +
             "', which no run of this race has: " + RowText(grid, r));
        continue;
      }
      const Cells want = model_->Expected(it->second);
      for (int col = 0; col < kCols; ++col) {
        if (!SameCell(grid.Cell(col, r), want[col])) {
          Diff("Nr. " + number + " " + kHeads[col] + ": program '" + grid.Cell(col, r) +
               "', expected '" + want[col] + "'");
        }
      }
    }
    for (const auto& [number, row] : model_->Rows()) {
      if (!seen.count(number)) Diff("the row of Nr. " + number + " is lost");
    }
  }

  void CheckJournal() {
    const auto& entries = session_->Journal().Entries();
    for (const auto& expected : expected_impulses_) {
      const ImpulseChannel channel = expected.first;
      const uint32_t tick = expected.second;
      const bool found = std::any_of(entries.rbegin(), entries.rend(), [&](const JournalEntry& e) {
        return e.channel == channel && e.tick == tick;
      });
      if (!found) {
        Diff("the journal lacks the impulse of " + std::string(ChannelText(channel)) + " at tick " +
             std::to_string(tick));
      }
    }
    expected_impulses_.clear();
  }

  // The backup file, once flushed, holds exactly the protocol's rows.
  void CheckBackup() {
    if (!session_->FlushBackup()) return Diff("the backup could not be written");
    IoResultOf<std::string> bytes = ReadFileBytes(session_->BackupPath());
    if (!bytes) return Diff("the backup cannot be read: " + bytes.error().Describe());
    std::vector<std::vector<std::string>> lines;
    std::string_view text = *bytes;
    const std::string decoded = AsUtf8(std::string(text));
    text = decoded;
    while (!text.empty()) {
      const size_t end = text.find("\r\n");
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
      std::vector<std::string> fields;
      while (!line.empty()) {
        const size_t tab = line.find('\t');
        fields.emplace_back(line.substr(0, tab));
        line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
      }
      lines.push_back(std::move(fields));
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : session_->Protocol().AllRows()) {
      if (!row.empty() && !row[0].empty()) rows.push_back(row);
    }
    if (lines.size() != rows.size()) {
      return Diff("the backup has " + std::to_string(lines.size()) + " lines, the protocol " +
                  std::to_string(rows.size()) + " rows (head included)");
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      bool same = lines[i].size() == rows[i].size();
      for (size_t c = 0; same && c < rows[i].size(); ++c) same = SameCell(lines[i][c], rows[i][c]);
      if (!same) {
        std::string backup, protocol;
        for (const auto& f : lines[i]) backup += f + "|";
        for (const auto& f : rows[i]) protocol += f + "|";
        return Diff("backup line " + std::to_string(i + 1) + " '" + backup +
                    "' differs from the protocol's row '" + protocol + "'");
      }
    }
  }

  const uint64_t seed_;
  uint64_t random_;
  fs::path base_;
  fs::path folder_;
  std::string starter_path_;
  int highest_number_ = 0;
  int restarts_ = 0;

  test::FakeTickCounter ticks_{0};
  test::VirtualTimerService timers_{&ticks_};
  test::QueueUiDispatcher ui_;
  test::RecordingSoundPlayer sound_;
  std::shared_ptr<test::FakeSerialDeviceFactory> devices_ =
      std::make_shared<test::FakeSerialDeviceFactory>();
  test::FakeSerialLine* line_ = nullptr;
  uint32_t lines_ = 0;
  std::unique_ptr<RacerFieldValues> racer_;
  std::unique_ptr<RaceSession> session_;
  std::unique_ptr<RaceModel> model_;
  std::vector<std::string> questions_;
  std::vector<std::string> skipped_;

  std::vector<std::pair<ImpulseChannel, uint32_t>> expected_impulses_;
  bool decline_reassignments_ = false;
  std::vector<std::string> diffs_;
  std::deque<std::string> recent_;
  std::string report_;
  int steps_ = 0;
  int runs_ = 0;
};

}  // namespace bz::race_day
