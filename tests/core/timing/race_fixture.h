#pragma once

#include <map>
#include <string>
#include <vector>

#include "fakes/fake_tick_counter.h"
#include "fakes/recording_sound_player.h"
#include "fakes/virtual_timer_service.h"
#include "protocol/protocol_table.h"
#include "starters/racer_fields.h"
#include "timing/lane_timer.h"
#include "timing/race_control.h"

namespace bz::test {

// Records what a lane shows, as the frame does.
class RecordingDigits final : public LaneDigitsView {
 public:
  void SetDigitValue(int digit, int value) override { values[digit] = value; }
  void SetDigitColor(int digit, Color color) override { colors[digit] = color; }
  void SetMinuteSeparatorColor(Color color) override { minute_separator = color; }
  void SetSecondSeparatorColor(Color color) override { second_separator = color; }

  std::string Text() const {
    std::string s;
    for (int d = 3; d <= 8; ++d) {
      auto it = values.find(d);
      s += it == values.end() ? '?' : static_cast<char>('0' + it->second);
      if (d == 4) s += '.';
      if (d == 6) s += ',';
    }
    return s;
  }

  std::map<int, int> values;
  std::map<int, Color> colors;
  Color minute_separator{}, second_separator{};
};

class RecordingDisplayWindow final : public DisplayWindowView {
 public:
  LaneDigitsView& LaneDigits(int tag) override { return rows[tag]; }
  void SetStartCaption(int tag, const std::string& text) override { start[tag] = text; }
  void SetNextCaption(int tag, const std::string& text) override { next[tag] = text; }
  RecordingDigits rows[2];
  std::string start[2], next[2];
};

// Two lanes, race control and the protocol in virtual time.
struct RaceFixture {
  RaceFixture() {
    protocol.WriteHeads();
    protocol.CourseLength = [this] { return length_m; };
    lane1.SetFrameView(&frame1);
    lane2.SetFrameView(&frame2);
  }

  // Runs the clock forward by ms milliseconds (clock ticks included).
  void Wait(uint32_t ms) { timers.Advance(ms); }

  std::string Cell(int col, int row) const { return protocol.Grid().Cell(col, row); }
  int Rows() const { return protocol.Grid().RowCount(); }

  FakeTickCounter ticks{0xFFFF0000u};
  VirtualTimerService timers{&ticks};
  ProtocolTable protocol;
  RacerFieldValues racer;
  LaneTimer lane1{0, ticks, timers, protocol, racer};
  LaneTimer lane2{1, ticks, timers, protocol, racer};
  RecordingSoundPlayer sound;
  RaceControl race{lane1, lane2, protocol, sound};
  RecordingDigits frame1, frame2;
  int length_m = 1000;
};

}  // namespace bz::test
