/*
 * Fake views and a fixture that build a race session on fake seams, so tests run it in virtual
 * time and read back what each lane's frame shows. RaceFixture declares the fakes before the
 * session, so they exist when the session is constructed with them. It binds references to the
 * session's protocol, lanes, race control and barriers after the session is built. Tests move time
 * only through Wait.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fakes/fake_tick_counter.h"
#include "fakes/queue_ui_dispatcher.h"
#include "fakes/recording_sound_player.h"
#include "fakes/virtual_timer_service.h"
#include "session/race_session.h"

namespace bz::test {

// Records what a lane shows, as the frame does.
class RecordingDigits final : public LaneDigitsView {
 public:
  void SetDigitValue(int digit, int value) override { values[digit] = value; }
  void SetDigitColor(int digit, Color color) override { colors[digit] = color; }
  void SetMinuteSeparatorColor(Color color) override { minute_separator = color; }
  void SetSecondSeparatorColor(Color color) override { second_separator = color; }

  // Renders digits 3 to 8 as the lane's time, with a dot after digit 4, a comma after digit 6 and
  // '?' for any digit never set; values 0 to 5 in that order give "01.23,45".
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
  LaneDigitsView& LaneDigits(LaneId lane) override { return rows[LaneIndex(lane)]; }
  void SetStartCaption(LaneId lane, const std::string& text) override {
    start[LaneIndex(lane)] = text;
  }
  void SetNextCaption(LaneId lane, const std::string& text) override {
    next[LaneIndex(lane)] = text;
  }
  RecordingDigits rows[2];
  std::string start[2], next[2];
};

// A race session on fake seams, in virtual time: two lanes, race control, light barriers, the
// protocol and the starter list, wired as in the program.
struct RaceFixture {
  // The course length is set before each lane is pointed at its recording frame; frame1 and frame2
  // are already constructed when the body runs, since every member is built before it.
  explicit RaceFixture(RaceSessionOptions options = {})
      : session(RaceSessionSeams{ticks, timers, ui, sound, racer, nullptr}, std::move(options)) {
    session.SetCourseLengthM(1000);
    lane1.SetFrameView(&frame1);
    lane2.SetFrameView(&frame2);
  }

  // Runs the clock forward by ms milliseconds (clock ticks included).
  void Wait(uint32_t ms) { timers.Advance(ms); }

  std::string Cell(int col, int row) const { return protocol.Grid().Cell(col, row); }
  int Rows() const { return protocol.Grid().RowCount(); }

  // The starting value lies 0x10000 counts below the wrap of a 32-bit value.
  FakeTickCounter ticks{0xFFFF0000u};
  VirtualTimerService timers{&ticks};
  QueueUiDispatcher ui;
  RecordingSoundPlayer sound;
  RacerFieldValues racer;
  RaceSession session;
  ProtocolTable& protocol = session.Protocol();
  LaneTimer& lane1 = session.Lane(LaneId::One);
  LaneTimer& lane2 = session.Lane(LaneId::Two);
  RaceControl& race = session.Race();
  LightBarriers& barriers = session.Barriers();
  RecordingDigits frame1, frame2;
};

}  // namespace bz::test
