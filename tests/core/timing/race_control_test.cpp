/*
 * Tests RaceControl, which turns the START, STOPP, RESET and accident commands into lane starts
 * and stops, protocol rows, button captions and colours, sounds and barrier calls. START goes to
 * the lane its caption names and then switches to the other lane. STOPP goes to the lane its
 * caption names if that lane is running, otherwise to the running one. RESET advances only
 * finished lanes. The fixture supplies two lanes, a protocol table and a sound recorder. The last
 * test builds its own RaceControl over a barrier recorder to check the order of the arm and lock
 * calls.
 */
#include "timing/race_control.h"

#include <gtest/gtest.h>

#include "race_fixture.h"

namespace bz {
namespace {

using test::RaceFixture;
using P = ProtocolTable;

class RaceControlTest : public ::testing::Test, public RaceFixture {
 protected:
  // Captions carry the lane number that the next press of the command will act on.
  std::string StartCaption() const { return race.Look(CommandButton::Start).caption; }
  std::string StopCaption() const { return race.Look(CommandButton::Stop).caption; }
};

// Lane 1 runs from 0 to 2000 ms and lane 2 from 1000 to 2500 ms. The protocol is sorted by time,
// so lane 2's 1,50 takes row 1 and rank 1.
TEST_F(RaceControlTest, StartStartStopStopAlternatesTheLanes) {
  EXPECT_EQ(StartCaption(), "START 1");
  EXPECT_FALSE(race.stop_command.Enabled());

  race.start_command.Trigger();
  EXPECT_TRUE(lane1.Running());
  EXPECT_EQ(StartCaption(), "START 2");
  EXPECT_TRUE(race.start_command.Enabled());
  EXPECT_TRUE(race.stop_command.Enabled());
  Wait(1000);

  race.start_command.Trigger();
  EXPECT_TRUE(lane2.Running());
  EXPECT_EQ(StartCaption(), "START 1");
  EXPECT_FALSE(race.start_command.Enabled());
  EXPECT_FALSE(race.Look(CommandButton::Start).enabled);
  Wait(1000);

  race.stop_command.Trigger();
  EXPECT_FALSE(lane1.Running());
  EXPECT_TRUE(lane1.Finished());
  EXPECT_EQ(StopCaption(), "STOPP 2");
  EXPECT_TRUE(race.stop_command.Enabled());
  EXPECT_TRUE(race.start_command.Enabled());
  Wait(500);

  race.stop_command.Trigger();
  EXPECT_TRUE(lane2.Finished());
  EXPECT_EQ(StopCaption(), "STOPP 1");
  EXPECT_FALSE(race.stop_command.Enabled());

  // Lane 1 ran 2000 ms, lane 2 1500 ms: lane 2's racer ranks first.
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(P::kStartNumber, 1), "2");
  EXPECT_EQ(Cell(P::kTime, 1), "1,50");
  EXPECT_EQ(Cell(P::kRank, 1), "1");
  EXPECT_EQ(Cell(P::kStartNumber, 2), "1");
  EXPECT_EQ(Cell(P::kTime, 2), "2,00");
  EXPECT_EQ(Cell(P::kSpeed, 2), "1800,0");
  EXPECT_EQ(Cell(P::kRank, 2), "2");
}

// The refused start returns false and changes nothing: no new row is added and lane 1 keeps its
// original start tick.
TEST_F(RaceControlTest, AThirdStartIsRefusedWhileBothLanesRun) {
  race.start_command.Trigger();
  race.start_command.Trigger();
  const uint32_t lane1_start = lane1.StartTick();
  Wait(100);
  EXPECT_FALSE(race.start_command.Trigger());
  EXPECT_EQ(race.LastStartedLane(), 2);
  EXPECT_EQ(lane1.StartTick(), lane1_start);
  EXPECT_EQ(Rows(), 3);
}

// After lane 1 stops, the second start still goes to lane 2, because the START caption had already
// moved on.
TEST_F(RaceControlTest, StartStopStartStopUsesLaneOneThenLaneTwo) {
  race.start_command.Trigger();
  Wait(100);
  race.stop_command.Trigger();
  race.start_command.Trigger();
  EXPECT_TRUE(lane2.Running());
  Wait(100);
  race.stop_command.Trigger();
  EXPECT_TRUE(lane2.Finished());
  EXPECT_EQ(StartCaption(), "START 1");
  EXPECT_EQ(StopCaption(), "STOPP 1");
}

// Only the finished lane 1 moves from 1 to 3; lane 2 keeps 2 and 4. Reset disables itself, clears
// the frame and unlocks the number.
TEST_F(RaceControlTest, ResetAdvancesOnlyFinishedLanes) {
  race.start_command.Trigger();
  Wait(1230);
  race.stop_command.Trigger();
  EXPECT_TRUE(race.reset_command.Enabled());
  race.reset_command.Trigger();
  EXPECT_EQ(lane1.CurrentStartNumber(), 3);
  EXPECT_EQ(lane1.NextStartNumber(), 5);
  EXPECT_EQ(lane2.CurrentStartNumber(), 2);
  EXPECT_EQ(lane2.NextStartNumber(), 4);
  EXPECT_FALSE(race.reset_command.Enabled());
  EXPECT_FALSE(lane1.Finished());
  EXPECT_EQ(frame1.Text(), "00.00,00");
  EXPECT_TRUE(lane1.StartNumberEditable());
}

// The start of lane 2 disables reset, so nothing advances until both lanes have stopped; then one
// reset moves both.
TEST_F(RaceControlTest, ResetAfterTwoStopsResetsBothLanesTogether) {
  race.start_command.Trigger();
  Wait(100);
  race.stop_command.Trigger();
  race.start_command.Trigger();
  EXPECT_FALSE(race.reset_command.Enabled());  // every start disables reset
  Wait(100);
  race.stop_command.Trigger();
  race.reset_command.Trigger();
  EXPECT_EQ(lane1.CurrentStartNumber(), 3);
  EXPECT_EQ(lane2.CurrentStartNumber(), 4);
}

// Lane 2 is still running at reset, so it keeps its number 2 while lane 1 moves to 3.
TEST_F(RaceControlTest, ResetLeavesARunningLaneAlone) {
  race.start_command.Trigger();
  race.start_command.Trigger();
  Wait(100);
  race.stop_command.Trigger();
  race.reset_command.Trigger();
  EXPECT_EQ(lane1.CurrentStartNumber(), 3);
  EXPECT_TRUE(lane2.Running());
  EXPECT_EQ(lane2.CurrentStartNumber(), 2);
}

// Lane 1 is started again under the same number 1, so its row is found by that number and its
// time, speed and rank are emptied rather than a fourth row being added.
TEST_F(RaceControlTest, RestartOfAFinishedLaneReusesItsRowAndClearsTheResult) {
  race.start_command.Trigger();
  Wait(2000);
  race.stop_command.Trigger();
  race.start_command.Trigger();  // lane 2
  Wait(10);
  race.start_command.Trigger();  // lane 1 again, still Finished, same number 1
  EXPECT_TRUE(lane1.Running());
  EXPECT_EQ(lane1.CurrentStartNumber(), 1);
  const int row = protocol.FindRunRow("1");
  ASSERT_GT(row, 0);
  EXPECT_EQ(Cell(P::kTime, row), "");
  EXPECT_EQ(Cell(P::kSpeed, row), "");
  EXPECT_EQ(Cell(P::kRank, row), "");
  EXPECT_EQ(Rows(), 3);
}

// The start tick lies 501 ms before the 32-bit counter wraps; the unsigned difference still gives
// 83450 ms, which shows as 1.23,45.
TEST_F(RaceControlTest, ARunAcrossTheWrapOfTheTickCounterMeasuresCorrectly) {
  ticks.Set(0xFFFFFFFFu - 500);
  race.start_command.Trigger();
  Wait(83450);
  race.stop_command.Trigger();
  EXPECT_EQ(Cell(P::kTime, 1), "1.23,45");
  EXPECT_EQ(frame1.Text(), "01.23,45");
}

TEST_F(RaceControlTest, TheRacerFieldsGoIntoTheRowAndTheStarterLookupRunsFirst) {
  // The racer fields hold someone else's data until the lookup of start number 1 fills them.
  session.Starters().Load("1\tHuber\tAnna\t1990\tSC Berg\r\n2\tMoser\tEva\t1991\t\r\n");
  // Stepping leaves Moser in the racer fields, so a row showing Huber proves the lookup of number
  // 1 ran before the row was written.
  session.Starters().StepStarters(1);
  ASSERT_EQ(racer.Text(RacerField::FamilyName), "Moser");
  race.start_command.Trigger();
  EXPECT_EQ(protocol.Grid().RowTexts(1),
            (std::vector<std::string>{"1", "Huber", "Anna", "1990", "SC Berg", "", "", "", ""}));
  EXPECT_EQ(protocol.Grid().Row(), 1);
}

// With a starter list loaded, a run carries the data of the racer whose number it carries, or none:
// never the data the racer fields still show of someone else.
TEST_F(RaceControlTest, ARunCarriesTheDataOfItsOwnNumberOrNone) {
  struct Case {
    const char* what;
    int lane_number;
    int chosen_entry;  // the racer picked in the drop-down before the start
    std::vector<std::string> row;
  };
  // Data comes from the list entry matching the lane's number. The chosen entry and a neighbouring
  // entry are both ignored, and a number missing from the list gets empty fields.
  const Case cases[] = {
      {"number in the list, another racer picked",
       5,
       2,
       {"5", "Huber", "Anna", "1990", "SC Berg", "", "", "", ""}},
      {"number not in the list, another racer picked",
       99,
       2,
       {"99", "", "", "", "", "", "", "", ""}},
      {"number not in the list, its neighbour shown", 4, 0, {"4", "", "", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceFixture day;
    day.session.Starters().Load(
        "3\tMoser\tEva\t1991\t\r\n5\tHuber\tAnna\t1990\tSC Berg\r\n11\tEgger\tLea\t1992\tSV "
        "Tal\r\n");
    day.lane1.SetCurrentStartNumber(c.lane_number);
    day.session.Starters().ChooseEntry(c.chosen_entry);
    day.race.start_command.Trigger();
    EXPECT_EQ(day.protocol.Grid().RowTexts(day.protocol.FindRunRow(std::to_string(c.lane_number))),
              c.row);
    // Even with no list entry, the racer's start-number field must be set to the lane's number.
    EXPECT_EQ(day.racer.Text(RacerField::StartNumber), std::to_string(c.lane_number));
  }
}

// A finished row allows the accident only while one of its name cells is current; voiding writes -
// into time, speed and rank.
TEST_F(RaceControlTest, AccidentOnAFinishedRowVoidsItAndDisablesItself) {
  race.start_command.Trigger();
  Wait(1000);
  race.stop_command.Trigger();
  EXPECT_FALSE(race.accident_command.Enabled());
  // The user clicks the row's name cell: the accident becomes possible.
  protocol.Grid().SetCurrentCell(P::kFamilyName, 1);
  EXPECT_TRUE(race.accident_command.Enabled());
  EXPECT_EQ(race.Look(CommandButton::Accident).face, ColorRef::Rgb(255, 255, 0));
  race.accident_command.Trigger();
  EXPECT_EQ(Cell(P::kSpeed, 1), "-");
  EXPECT_EQ(Cell(P::kTime, 1), "-");
  EXPECT_EQ(Cell(P::kRank, 1), "-");
  EXPECT_FALSE(race.accident_command.Enabled());
  // A voided row cannot be voided again.
  protocol.Grid().SetCurrentCell(P::kFirstName, 1);
  // A row already voided to - keeps the accident disabled whatever cell is chosen.
  EXPECT_FALSE(race.accident_command.Enabled());
}

// While the lane runs the accident has no effect, so the later stop still writes the time and a
// rank.
TEST_F(RaceControlTest, AccidentOnARunningRowChangesNoCellAndTheStopWritesTheTime) {
  race.start_command.Trigger();
  protocol.Grid().SetCurrentCell(P::kFamilyName, 1);
  race.accident_command.Trigger();
  EXPECT_EQ(Cell(P::kTime, 1), "");
  EXPECT_EQ(Cell(P::kRank, 1), "");
  EXPECT_TRUE(lane1.Running());
  Wait(1500);
  race.stop_command.Trigger();
  EXPECT_EQ(Cell(P::kTime, 1), "1,50");
  EXPECT_EQ(Cell(P::kRank, 1), "1");
}

TEST_F(RaceControlTest, ClickingATimeCellSelectsTheRowButLeavesTheAccidentDisabled) {
  race.start_command.Trigger();
  race.stop_command.Trigger();
  // Choosing a time cell returns false, yet the whole row becomes the selection, up to the last
  // column.
  EXPECT_FALSE(protocol.Grid().SetCurrentCell(P::kTime, 1));
  EXPECT_FALSE(race.accident_command.Enabled());
  EXPECT_EQ(protocol.Grid().Row(), 1);
  EXPECT_EQ(protocol.Grid().Selection().right, P::kColCount - 1);
}

TEST(RaceControlSounds, SoundsPlayOnlyWhenSwitchedOnAndFound) {
  RaceSessionOptions options;
  // The finish path is empty, so stopping plays nothing; only the start sound is recorded.
  options.sounds = RaceSounds{.enabled = true, .start_path = "/prog/start.wav", .finish_path = ""};
  RaceFixture f(options);
  f.race.start_command.Trigger();
  f.race.stop_command.Trigger();
  EXPECT_EQ(f.sound.played, std::vector<std::string>{"/prog/start.wav"});
  f.race.SetSoundEnabled(false);
  f.race.start_command.Trigger();
  EXPECT_EQ(f.sound.played.size(), 1u);
}

// An enabled START gets the green face with a shadow, while the disabled STOPP falls back to
// system colours with no shadow.
TEST_F(RaceControlTest, CommandButtonColoursFollowTheEnabledState) {
  const auto& start = race.Look(CommandButton::Start);
  EXPECT_EQ(start.face, ColorRef::Rgb(0, 128, 0));
  EXPECT_EQ(start.light, ColorRef::Rgb(192, 255, 192));
  EXPECT_TRUE(start.has_shadow);
  EXPECT_EQ(start.shadow, ColorRef::Rgb(0, 192, 0));
  const auto& stop = race.Look(CommandButton::Stop);
  EXPECT_EQ(stop.face, ColorRef::Sys(SystemColor::ButtonFace));
  EXPECT_EQ(stop.light, ColorRef::Sys(SystemColor::ButtonHighlight));
  EXPECT_FALSE(stop.has_shadow);
  race.start_command.Trigger();
  race.stop_command.Trigger();
  const auto& reset = race.Look(CommandButton::Reset);
  EXPECT_TRUE(reset.enabled);
  EXPECT_EQ(reset.face, ColorRef::Rgb(128, 128, 128));
  EXPECT_EQ(reset.light, ColorRef::Rgb(0, 0, 0));
}

// Records the barrier calls in order, with a settable armed state.
class RecordingBarriers final : public BarrierControl {
 public:
  bool Armed(Barrier b) const override { return b == Barrier::Start ? start : finish; }
  // Every toggle flips the stored state and records a click, which lets the test see arming done
  // through toggles.
  void ToggleArmed(Barrier b) override {
    (b == Barrier::Start ? start : finish) ^= true;
    calls.push_back(b == Barrier::Start ? "click start" : "click finish");
  }
  void LockStartBarrier() override {
    start = false;
    calls.push_back("lock start");
  }
  void LockFinishBarrier() override {
    finish = false;
    calls.push_back("lock finish");
  }
  bool start = false, finish = false;
  std::vector<std::string> calls;
};

// Start arms the finish barrier and then locks the start barrier; stop locks the finish barrier
// and then toggles start back on.
TEST_F(RaceControlTest, BarriersAreArmedAndLockedInTheCommandsOrder) {
  RecordingBarriers barriers;
  RaceControl race(lane1, lane2, protocol, sound, barriers);
  race.start_command.Trigger();
  EXPECT_EQ(barriers.calls, (std::vector<std::string>{"click finish", "lock start"}));
  barriers.calls.clear();
  race.stop_command.Trigger();
  EXPECT_EQ(barriers.calls, (std::vector<std::string>{"lock finish", "click start"}));
  barriers.calls.clear();
  // The start barrier is set back to off first, so the single toggle that reset records leaves it
  // armed.
  barriers.start = false;
  race.reset_command.Trigger();
  EXPECT_EQ(barriers.calls, (std::vector<std::string>{"click start"}));
}

}  // namespace
}  // namespace bz
