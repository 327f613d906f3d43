#include "timing/race_control.h"

#include <gtest/gtest.h>

#include "race_fixture.h"

namespace bz {
namespace {

using test::RaceFixture;
using P = ProtocolTable;

class RaceControlTest : public ::testing::Test, public RaceFixture {
 protected:
  std::string StartCaption() const { return race.Look(CommandButton::bSTART).caption; }
  std::string StopCaption() const { return race.Look(CommandButton::bSTOP).caption; }
};

TEST_F(RaceControlTest, StartStartStopStopAlternatesTheLanes) {
  EXPECT_EQ(StartCaption(), "START 1");
  EXPECT_FALSE(race.mStop.Enabled());

  race.mStart.Trigger();
  EXPECT_TRUE(lane1.Running());
  EXPECT_EQ(StartCaption(), "START 2");
  EXPECT_TRUE(race.mStart.Enabled());
  EXPECT_TRUE(race.mStop.Enabled());
  Wait(1000);

  race.mStart.Trigger();
  EXPECT_TRUE(lane2.Running());
  EXPECT_EQ(StartCaption(), "START 1");
  EXPECT_FALSE(race.mStart.Enabled());
  EXPECT_FALSE(race.Look(CommandButton::bSTART).enabled);
  Wait(1000);

  race.mStop.Trigger();
  EXPECT_FALSE(lane1.Running());
  EXPECT_TRUE(lane1.Finished());
  EXPECT_EQ(StopCaption(), "STOPP 2");
  EXPECT_TRUE(race.mStop.Enabled());
  EXPECT_TRUE(race.mStart.Enabled());
  Wait(500);

  race.mStop.Trigger();
  EXPECT_TRUE(lane2.Finished());
  EXPECT_EQ(StopCaption(), "STOPP 1");
  EXPECT_FALSE(race.mStop.Enabled());

  // Lane 1 ran 2000 ms, lane 2 1500 ms: lane 2's racer ranks first.
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(P::kNr, 1), "2");
  EXPECT_EQ(Cell(P::kZeit, 1), "1,50");
  EXPECT_EQ(Cell(P::kPlatz, 1), "1");
  EXPECT_EQ(Cell(P::kNr, 2), "1");
  EXPECT_EQ(Cell(P::kZeit, 2), "2,00");
  EXPECT_EQ(Cell(P::kKmh, 2), "1800,0");
  EXPECT_EQ(Cell(P::kPlatz, 2), "2");
}

TEST_F(RaceControlTest, AThirdStartIsRefusedWhileBothLanesRun) {
  race.mStart.Trigger();
  race.mStart.Trigger();
  const uint32_t lane1_start = lane1.StartTick;
  Wait(100);
  EXPECT_FALSE(race.mStart.Trigger());
  EXPECT_EQ(race.LastStartedLane(), 2);
  EXPECT_EQ(lane1.StartTick, lane1_start);
  EXPECT_EQ(Rows(), 3);
}

TEST_F(RaceControlTest, StartStopStartStopUsesLaneOneThenLaneTwo) {
  race.mStart.Trigger();
  Wait(100);
  race.mStop.Trigger();
  race.mStart.Trigger();
  EXPECT_TRUE(lane2.Running());
  Wait(100);
  race.mStop.Trigger();
  EXPECT_TRUE(lane2.Finished());
  EXPECT_EQ(StartCaption(), "START 1");
  EXPECT_EQ(StopCaption(), "STOPP 1");
}

TEST_F(RaceControlTest, ResetAdvancesOnlyFinishedLanes) {
  race.mStart.Trigger();
  Wait(1230);
  race.mStop.Trigger();
  EXPECT_TRUE(race.mReset.Enabled());
  race.mReset.Trigger();
  EXPECT_EQ(lane1.StartN1(), 3);
  EXPECT_EQ(lane1.StartN2(), 5);
  EXPECT_EQ(lane2.StartN1(), 2);
  EXPECT_EQ(lane2.StartN2(), 4);
  EXPECT_FALSE(race.mReset.Enabled());
  EXPECT_FALSE(lane1.Finished());
  EXPECT_EQ(frame1.Text(), "00.00,00");
  EXPECT_TRUE(lane1.StartN1Enabled());
}

TEST_F(RaceControlTest, ResetAfterTwoStopsResetsBothLanesTogether) {
  race.mStart.Trigger();
  Wait(100);
  race.mStop.Trigger();
  race.mStart.Trigger();
  EXPECT_FALSE(race.mReset.Enabled());  // every start disables reset
  Wait(100);
  race.mStop.Trigger();
  race.mReset.Trigger();
  EXPECT_EQ(lane1.StartN1(), 3);
  EXPECT_EQ(lane2.StartN1(), 4);
}

TEST_F(RaceControlTest, ResetLeavesARunningLaneAlone) {
  race.mStart.Trigger();
  race.mStart.Trigger();
  Wait(100);
  race.mStop.Trigger();
  race.mReset.Trigger();
  EXPECT_EQ(lane1.StartN1(), 3);
  EXPECT_TRUE(lane2.Running());
  EXPECT_EQ(lane2.StartN1(), 2);
}

TEST_F(RaceControlTest, RestartOfAFinishedLaneReusesItsRowAndClearsTheResult) {
  race.mStart.Trigger();
  Wait(2000);
  race.mStop.Trigger();
  race.mStart.Trigger();  // lane 2
  Wait(10);
  race.mStart.Trigger();  // lane 1 again, still Finished, same number 1
  EXPECT_TRUE(lane1.Running());
  EXPECT_EQ(lane1.StartN1(), 1);
  const int row = protocol.FindRunRow("1");
  ASSERT_GT(row, 0);
  EXPECT_EQ(Cell(P::kZeit, row), "");
  EXPECT_EQ(Cell(P::kKmh, row), "");
  EXPECT_EQ(Cell(P::kPlatz, row), "");
  EXPECT_EQ(Rows(), 3);
}

TEST_F(RaceControlTest, ARunAcrossTheWrapOfTheTickCounterMeasuresCorrectly) {
  ticks.Set(0xFFFFFFFFu - 500);
  race.mStart.Trigger();
  Wait(83450);
  race.mStop.Trigger();
  EXPECT_EQ(Cell(P::kZeit, 1), "1.23,45");
  EXPECT_EQ(frame1.Text(), "01.23,45");
}

TEST_F(RaceControlTest, TheRacerFieldsGoIntoTheRowAndTheStarterLookupRunsFirst) {
  std::vector<int> looked_up;
  race.SelectStarter = [&](int n) {
    looked_up.push_back(n);
    racer.SetText(RacerField::Name, "Huber");
    racer.SetText(RacerField::Vorname, "Anna");
    racer.SetText(RacerField::Jahrgang, "1990");
    racer.SetText(RacerField::Reserve, "SC Berg");
    return true;
  };
  race.mStart.Trigger();
  EXPECT_EQ(looked_up, std::vector<int>{1});
  EXPECT_EQ(protocol.Grid().RowTexts(1),
            (std::vector<std::string>{"1", "Huber", "Anna", "1990", "SC Berg", "", "", "", ""}));
  EXPECT_EQ(protocol.Grid().Row(), 1);
}

TEST_F(RaceControlTest, AccidentOnAFinishedRowVoidsItAndDisablesItself) {
  race.mStart.Trigger();
  Wait(1000);
  race.mStop.Trigger();
  EXPECT_FALSE(race.mAvaria.Enabled());
  // The user clicks the row's name cell: the accident becomes possible.
  protocol.Grid().SetCurrentCell(P::kName, 1);
  EXPECT_TRUE(race.mAvaria.Enabled());
  EXPECT_EQ(race.Look(CommandButton::bAVARIA).face, ColorRef::Rgb(255, 255, 0));
  race.mAvaria.Trigger();
  EXPECT_EQ(Cell(P::kKmh, 1), "-");
  EXPECT_EQ(Cell(P::kZeit, 1), "-");
  EXPECT_EQ(Cell(P::kPlatz, 1), "-");
  EXPECT_FALSE(race.mAvaria.Enabled());
  // A voided row cannot be voided again.
  protocol.Grid().SetCurrentCell(P::kVorname, 1);
  EXPECT_FALSE(race.mAvaria.Enabled());
}

TEST_F(RaceControlTest, AccidentOnARunningRowChangesNoCellAndTheStopWritesTheTime) {
  race.mStart.Trigger();
  protocol.Grid().SetCurrentCell(P::kName, 1);
  race.mAvaria.Trigger();
  EXPECT_EQ(Cell(P::kZeit, 1), "");
  EXPECT_EQ(Cell(P::kPlatz, 1), "");
  EXPECT_TRUE(lane1.Running());
  Wait(1500);
  race.mStop.Trigger();
  EXPECT_EQ(Cell(P::kZeit, 1), "1,50");
  EXPECT_EQ(Cell(P::kPlatz, 1), "1");
}

TEST_F(RaceControlTest, ClickingATimeCellSelectsTheRowButLeavesTheAccidentDisabled) {
  race.mStart.Trigger();
  race.mStop.Trigger();
  EXPECT_FALSE(protocol.Grid().SetCurrentCell(P::kZeit, 1));
  EXPECT_FALSE(race.mAvaria.Enabled());
  EXPECT_EQ(protocol.Grid().Row(), 1);
  EXPECT_EQ(protocol.Grid().Selection().Right, P::kColCount - 1);
}

TEST_F(RaceControlTest, SoundsPlayOnlyWhenSwitchedOnAndFound) {
  race.StartSoundPath = "/prog/start.wav";
  race.FinishSoundPath = "";
  race.mStart.Trigger();
  race.mStop.Trigger();
  EXPECT_EQ(sound.played, std::vector<std::string>{"/prog/start.wav"});
  race.Sound = false;
  race.mStart.Trigger();
  EXPECT_EQ(sound.played.size(), 1u);
}

TEST_F(RaceControlTest, CommandButtonColoursFollowTheEnabledState) {
  const auto& start = race.Look(CommandButton::bSTART);
  EXPECT_EQ(start.face, ColorRef::Rgb(0, 128, 0));
  EXPECT_EQ(start.light, ColorRef::Rgb(192, 255, 192));
  EXPECT_TRUE(start.has_shadow);
  EXPECT_EQ(start.shadow, ColorRef::Rgb(0, 192, 0));
  const auto& stop = race.Look(CommandButton::bSTOP);
  EXPECT_EQ(stop.face, ColorRef::Sys(SystemColor::ButtonFace));
  EXPECT_EQ(stop.light, ColorRef::Sys(SystemColor::ButtonHighlight));
  EXPECT_FALSE(stop.has_shadow);
  race.mStart.Trigger();
  race.mStop.Trigger();
  const auto& reset = race.Look(CommandButton::bRESET);
  EXPECT_TRUE(reset.enabled);
  EXPECT_EQ(reset.face, ColorRef::Rgb(128, 128, 128));
  EXPECT_EQ(reset.light, ColorRef::Rgb(0, 0, 0));
}

// Records the barrier calls in order, with a settable armed state.
class RecordingBarriers final : public BarrierControl {
 public:
  bool Armed(Barrier b) const override { return b == Barrier::Start ? start : finish; }
  void ImageLSClick(Barrier b) override {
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

TEST_F(RaceControlTest, BarriersAreArmedAndLockedInTheCommandsOrder) {
  RecordingBarriers barriers;
  race.Barriers = &barriers;
  race.mStart.Trigger();
  EXPECT_EQ(barriers.calls, (std::vector<std::string>{"click finish", "lock start"}));
  barriers.calls.clear();
  race.mStop.Trigger();
  EXPECT_EQ(barriers.calls, (std::vector<std::string>{"lock finish", "click start"}));
  barriers.calls.clear();
  barriers.start = false;
  race.mReset.Trigger();
  EXPECT_EQ(barriers.calls, (std::vector<std::string>{"click start"}));
}

}  // namespace
}  // namespace bz
