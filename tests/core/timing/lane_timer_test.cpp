/*
 * Tests the lane timer through a RaceFixture that wires two lanes to display frames, a protocol
 * table and the race commands, with Wait moving the fixture's clock. Together they cover four
 * things: how start numbers are parsed, how the eight-character time frame dims leading digits,
 * how the clock and an attached display window follow a run, and how reset moves the current and
 * next start numbers on. The later cases drive lanes only through the start, stop and reset
 * commands, so they also check how those commands pick a lane.
 */
#include "timing/lane_timer.h"

#include <gtest/gtest.h>

#include "race_fixture.h"

namespace bz {
namespace {

using test::RaceFixture;
using P = ProtocolTable;

class LaneTest : public ::testing::Test, public RaceFixture {};

// Anything but digits with an optional leading plus reads as 1, and values are clamped into
// 1..9999; the twenty-digit case checks the clamp even when the text overflows every integer type.
TEST(StartNumber, ClampsAndReadsNonNumbersAsOne) {
  struct Case {
    const char* text;
    int number;
  };
  const Case cases[] = {
      {"7", 7}, {"0", 1},   {"-5", 1},      {"10000", 9999}, {"abc", 1},
      {"", 1},  {"12a", 1}, {"9999", 9999}, {"+3", 3},       {"99999999999999999999", 9999}};
  for (const auto& c : cases) EXPECT_EQ(ParseStartNumber(c.text), c.number) << c.text;
}

TEST_F(LaneTest, DigitColoursDimLeadingZeros) {
  struct Case {
    int32_t ms;
    const char* shown;
    bool d3, d4, d5;  // lit?
  };
  // A digit stays dim until it or a digit to its left is nonzero: 62030 ms is 1 min 2.03 s, which
  // lights the minute units and the ten-seconds digit but not the minute tens.
  const Case cases[] = {
      {50, "00.00,05", false, false, false},
      {5230, "00.05,23", false, false, false},
      {12340, "00.12,34", false, false, true},
      {62030, "01.02,03", false, true, true},
      {3599990, "59.59,99", true, true, true},
      {3605000, "00.05,00", false, false, false},  // the display has no hours
  };
  for (const auto& c : cases) {
    lane1.ShowTime(c.ms);
    EXPECT_EQ(frame1.Text(), c.shown) << c.ms;
    EXPECT_EQ(frame1.colors[3], c.d3 ? kLitColor : kDimColor) << c.ms;
    EXPECT_EQ(frame1.colors[4], c.d4 ? kLitColor : kDimColor) << c.ms;
    // The separator after the minutes must share the colour of the digit at index 4.
    EXPECT_EQ(frame1.minute_separator, frame1.colors[4]) << c.ms;
    EXPECT_EQ(frame1.colors[5], c.d5 ? kLitColor : kDimColor) << c.ms;
  }
}

TEST_F(LaneTest, TheClockShowsTheRunningTimeEveryTenMilliseconds) {
  race.start_command.Trigger();
  // At 1234 ms the hundredths are cut, not rounded, so 1,23 shows; six more milliseconds reach
  // 1240 and show 1,24.
  Wait(1234);
  EXPECT_EQ(frame1.Text(), "00.01,23");
  Wait(6);
  EXPECT_EQ(frame1.Text(), "00.01,24");
}

TEST_F(LaneTest, TheDisplayWindowMirrorsDigitsAndCaptionsOnceItExists) {
  race.start_command.Trigger();
  Wait(500);
  test::RecordingDisplayWindow window;
  // Attaching the window must push the current captions at once; lane 2 starts on number 2 and
  // shows 4 as ready.
  lane1.SetDisplayWindow(&window);
  lane2.SetDisplayWindow(&window);
  EXPECT_EQ(window.start[0], " Start-Nr.:1");
  EXPECT_EQ(window.next[1], "Bereit: 4 ");
  Wait(20);
  EXPECT_EQ(window.rows[0].Text(), frame1.Text());
  race.stop_command.Trigger();
  race.reset_command.Trigger();
  // After reset, lane 1 moves from 1 to 3 and its ready number from 3 to 5, and the window follows
  // without being attached again.
  EXPECT_EQ(window.start[0], " Start-Nr.:3");
  EXPECT_EQ(window.next[0], "Bereit: 5 ");
  EXPECT_EQ(window.rows[0].colors[6], kLitColor);
  EXPECT_EQ(window.rows[0].colors[3], kDimColor);
  lane1.SetCurrentStartNumber(12);
  EXPECT_EQ(window.start[0], " Start-Nr.:12");
}

// Each reset moves the next number into current and raises next by two (5, 7 becomes 7, 9); the
// second half checks that 9998 plus two is capped at 9999.
TEST_F(LaneTest, ResetMovesTheNumbersOnAndStopsAtTheTop) {
  lane1.SetCurrentStartNumber(5);
  lane1.SetNextStartNumber(7);
  race.start_command.Trigger();
  Wait(100);
  race.stop_command.Trigger();
  race.reset_command.Trigger();
  EXPECT_EQ(lane1.CurrentStartNumber(), 7);
  EXPECT_EQ(lane1.NextStartNumber(), 9);

  lane1.SetNextStartNumber(9998);
  race.start_command.Trigger();  // lane 2
  race.stop_command.Trigger();   // lane 1 is idle: stop goes to lane 2
  race.start_command.Trigger();  // lane 1
  Wait(100);
  race.stop_command.Trigger();
  race.reset_command.Trigger();
  EXPECT_EQ(lane1.CurrentStartNumber(), 9998);
  EXPECT_EQ(lane1.NextStartNumber(), 9999);
}

// The stop must still freeze the display at 2000 ms even though no protocol row is left to receive
// the time.
TEST_F(LaneTest, AStopWhoseRowWasRemovedShowsTheTimeAndWritesNothing) {
  race.start_command.Trigger();
  Wait(2000);
  protocol.Grid().SelectRowByProgram(1);
  protocol.DeleteProtocolRow();
  const auto before = protocol.AllRows();
  race.stop_command.Trigger();
  EXPECT_EQ(frame1.Text(), "00.02,00");
  EXPECT_EQ(protocol.AllRows(), before);
}

// A stop in the same tick as the start writes zeros into the row but leaves the lane neither
// running nor finished.
TEST_F(LaneTest, ARunOfZeroMillisecondsLeavesTheLaneIdle) {
  race.start_command.Trigger();
  race.stop_command.Trigger();
  EXPECT_FALSE(lane1.Running());
  EXPECT_FALSE(lane1.Finished());
  EXPECT_EQ(Cell(P::kTime, 1), "0,00");
  EXPECT_EQ(Cell(P::kSpeed, 1), "0,0");
  race.reset_command.Trigger();
  EXPECT_EQ(lane1.CurrentStartNumber(), 1);  // not finished, so not advanced
}

TEST_F(LaneTest, TheCurrentNumberIsLockedFromStartUntilReset) {
  std::vector<bool> states;
  lane1.OnStartNumberEditableChanged +=
      [&](LaneTimer& l) { states.push_back(l.StartNumberEditable()); };
  race.start_command.Trigger();
  Wait(10);
  race.stop_command.Trigger();
  EXPECT_FALSE(lane1.StartNumberEditable());
  race.reset_command.Trigger();
  // Start fires the event with false; stop fires nothing; reset fires it with true.
  EXPECT_EQ(states, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace bz
