#include "timing/light_barriers.h"

#include <gtest/gtest.h>

#include "race_fixture.h"

namespace bz {
namespace {

constexpr uint32_t kNone = 0;
constexpr uint32_t kCts = kStatusCts;
constexpr uint32_t kDsr = kStatusDsr;
constexpr uint32_t kBoth = kStatusCts | kStatusDsr;

class LightBarriersTest : public ::testing::Test, public test::RaceFixture {
 protected:
  // The lines change and the port reports it (both notifications, as the
  // hardware often does).
  void Lines(uint32_t status) {
    lines = status;
    barriers.OnModemLinesChanged(lines);
    barriers.OnModemLinesChanged(lines);
  }

  int Running() const { return lane1.Running() + lane2.Running(); }

  uint32_t lines = kNone;
};

TEST_F(LightBarriersTest, BothBarriersStartBlocked) {
  EXPECT_FALSE(barriers.Armed(Barrier::Start));
  EXPECT_FALSE(barriers.Armed(Barrier::Finish));
  EXPECT_TRUE(barriers.IndicatorsVisible());
  Lines(kDsr);
  EXPECT_EQ(Running(), 0);
}

TEST_F(LightBarriersTest, TheBehaviourTableForBothRules) {
  // From one running lane, both barriers armed and idle, lines all off.
  struct Case {
    int alg;
    uint32_t status;
    int starts, stops;
  };
  const Case cases[] = {
      {0, kNone, 0, 0}, {0, kCts, 0, 1}, {0, kDsr, 1, 0}, {0, kBoth, 1, 1},
      {1, kNone, 0, 0}, {1, kCts, 0, 1}, {1, kDsr, 1, 0}, {1, kBoth, 0, 0},
  };
  for (const auto& c : cases) {
    test::RaceFixture f;
    LightBarriers& b = f.barriers;
    uint32_t status = kNone;
    f.session.SetTriggerRule(c.alg);
    f.race.start_command.Trigger();  // lane 1 runs; finish armed
    f.Wait(5000);                    // start lock-out over: start armed again
    ASSERT_TRUE(b.Armed(Barrier::Start));
    ASSERT_TRUE(b.Armed(Barrier::Finish));
    b.OnModemLinesChanged(status);  // lines all off: the first report always counts
    const int started_before = f.race.LastStartedLane();
    const int stopped_before = f.race.LastStoppedLane();
    status = c.status;
    b.OnModemLinesChanged(status);
    EXPECT_EQ(f.race.LastStartedLane() != started_before, c.starts == 1)
        << "alg " << c.alg << " status " << c.status;
    EXPECT_EQ(f.race.LastStoppedLane() != stopped_before, c.stops == 1)
        << "alg " << c.alg << " status " << c.status;
  }
}

TEST_F(LightBarriersTest, BothLinesInOneChangeStopFirstThenStart) {
  barriers.ToggleArmed(Barrier::Start);  // the operator arms the start barrier
  Lines(kDsr);
  EXPECT_TRUE(lane1.Running());
  Wait(5000);
  Lines(kNone);
  Lines(kBoth);
  // Lane 1 stopped, then the next start went to lane 2.
  EXPECT_TRUE(lane1.Finished());
  EXPECT_TRUE(lane2.Running());
  EXPECT_EQ(race.LastStoppedLane(), 1);
  EXPECT_EQ(race.LastStartedLane(), 2);
}

TEST_F(LightBarriersTest, AlgAusActsOnTheLineStillOnWhenTheOtherGoesOff) {
  barriers.SetTriggerRule(TriggerRule::LineOff);
  barriers.ToggleArmed(Barrier::Start);
  race.start_command.Trigger();
  Wait(5000);
  Lines(kBoth);
  EXPECT_EQ(race.LastStoppedLane(), 0);
  Lines(kCts);  // DSR goes off, CTS is still on: stop
  EXPECT_EQ(race.LastStoppedLane(), 1);
}

TEST_F(LightBarriersTest, TheSameStatusTwiceIsEvaluatedOnce) {
  barriers.ToggleArmed(Barrier::Start);
  barriers.OnModemLinesChanged(kDsr);
  EXPECT_EQ(race.LastStartedLane(), 1);
  barriers.ToggleArmed(Barrier::Start);  // even armed again by hand
  Wait(5000);                            // and after the lock-out
  barriers.OnModemLinesChanged(kDsr);
  EXPECT_EQ(race.LastStartedLane(), 1);
  EXPECT_EQ(barriers.LastModemStatus(), kDsr);
}

TEST_F(LightBarriersTest, ASecondStartWithinTheLockOutIsIgnoredEvenAfterF11) {
  barriers.ToggleArmed(Barrier::Start);
  Lines(kDsr);
  Lines(kNone);
  Wait(1000);
  barriers.ToggleArmed(Barrier::Start);  // armed by hand, but the lock-out still runs
  EXPECT_TRUE(barriers.Armed(Barrier::Start));
  Lines(kDsr);
  EXPECT_EQ(race.LastStartedLane(), 1);
  EXPECT_FALSE(lane2.Running());
}

TEST_F(LightBarriersTest, F5WithinTheLockOutStartsAndDoesNotRestartIt) {
  barriers.ToggleArmed(Barrier::Start);
  Lines(kDsr);
  Lines(kNone);
  Wait(2000);
  EXPECT_TRUE(race.start_command.Trigger());  // F5
  EXPECT_TRUE(lane2.Running());
  Wait(1000);  // 3000 ms after the first start
  EXPECT_FALSE(barriers.LockOutRunning(Barrier::Start));
  // Both lanes run: START is disabled, so the start barrier stays blocked.
  EXPECT_FALSE(barriers.Armed(Barrier::Start));
}

TEST_F(LightBarriersTest, TheStartLockOutUsesTheSetting) {
  barriers.SetStartLockoutMs(0);
  EXPECT_EQ(barriers.StartLockoutMs(), 3000u);
  barriers.SetStartLockoutMs(1500);
  barriers.ToggleArmed(Barrier::Start);
  Lines(kDsr);
  Lines(kNone);
  Wait(1499);
  EXPECT_FALSE(barriers.Armed(Barrier::Start));
  Wait(1);
  EXPECT_TRUE(barriers.Armed(Barrier::Start));
  Lines(kDsr);
  EXPECT_TRUE(lane2.Running());
}

TEST_F(LightBarriersTest, TheFinishBarrierStaysBlockedAfterTheLastLaneStops) {
  race.start_command.Trigger();
  EXPECT_TRUE(barriers.Armed(Barrier::Finish));
  Wait(1000);
  Lines(kCts);
  EXPECT_TRUE(lane1.Finished());
  EXPECT_FALSE(barriers.Armed(Barrier::Finish));
  Wait(600);
  EXPECT_FALSE(barriers.Armed(Barrier::Finish));  // STOPP is disabled
  Lines(kNone);
  Lines(kCts);
  EXPECT_EQ(race.LastStoppedLane(), 1);
}

TEST_F(LightBarriersTest, TheFinishBarrierRearmsAfterHalfASecondForTheSecondRacer) {
  race.start_command.Trigger();
  race.start_command.Trigger();
  Wait(1000);
  Lines(kCts);
  EXPECT_TRUE(lane1.Finished());
  Lines(kNone);
  Wait(499);
  Lines(kCts);
  EXPECT_TRUE(lane2.Running());
  Lines(kNone);
  Wait(1);
  EXPECT_TRUE(barriers.Armed(Barrier::Finish));
  Lines(kCts);
  EXPECT_TRUE(lane2.Finished());
}

TEST_F(LightBarriersTest, F12WhileALaneRunsBlocksTheFinishUntilTheNextStart) {
  race.start_command.Trigger();
  Wait(100);
  barriers.ToggleArmed(Barrier::Finish);
  Lines(kCts);
  EXPECT_TRUE(lane1.Running());
  Lines(kNone);
  race.start_command.Trigger();  // the next start arms the finish again
  Lines(kCts);
  EXPECT_TRUE(lane1.Finished());
}

// The worker stamps a finish impulse when the beam changes; an F5 handled before the impulse is
// delivered starts a lane after that tick. A finish older than (or as old as) the lane's start
// belongs to nobody on the course: it does not stop the lane, the finish barrier stays armed for
// the racer, and the journal keeps the impulse as unused with the reason.
TEST_F(LightBarriersTest, AFinishImpulseStampedBeforeTheLanesStartDoesNotStopIt) {
  struct Case {
    const char* name;
    int32_t offset_ms;  // the impulse's tick against the lane's start
    bool stops;
  };
  const Case cases[] = {
      {"30 ms before the start", -30, false},
      {"at the start", 0, false},
      {"10 ms after the start", 10, true},
  };
  for (const Case& c : cases) {
    test::RaceFixture f;
    f.race.start_command.Trigger();  // F5
    const uint32_t start = f.lane1.StartTick();
    f.Wait(50);
    const uint32_t stamped = start + static_cast<uint32_t>(c.offset_ms);
    f.barriers.OnModemLinesChanged(kCts, stamped);
    f.barriers.OnModemLinesChanged(kNone, stamped + 5);
    const JournalEntry* impulse = nullptr;
    for (const JournalEntry& entry : f.session.Journal().Entries()) {
      if (entry.channel == ImpulseChannel::FinishBarrier && entry.outcome != kOutcomeLineOff) {
        impulse = &entry;
      }
    }
    ASSERT_NE(impulse, nullptr) << c.name;
    EXPECT_EQ(impulse->tick, stamped) << c.name;
    if (c.stops) {
      EXPECT_TRUE(f.lane1.Finished()) << c.name;
      EXPECT_EQ(ElapsedMs(f.lane1.StartTick(), f.lane1.StopTick()), c.offset_ms) << c.name;
      EXPECT_FALSE(impulse->unused) << c.name;
      continue;
    }
    EXPECT_TRUE(f.lane1.Running()) << c.name;
    EXPECT_EQ(f.Cell(ProtocolTable::kTime, 1), "") << c.name;
    EXPECT_TRUE(impulse->unused) << c.name;
    EXPECT_EQ(impulse->outcome, "Impuls vor dem Start von Bahn 1") << c.name;
    EXPECT_TRUE(f.barriers.Armed(Barrier::Finish)) << c.name;
    EXPECT_FALSE(f.barriers.LockOutRunning(Barrier::Finish)) << c.name;

    // The racer's own finish stops the lane.
    f.Wait(4000);
    f.barriers.OnModemLinesChanged(kCts, f.ticks.Now());
    EXPECT_TRUE(f.lane1.Finished()) << c.name;
    EXPECT_EQ(f.Cell(ProtocolTable::kTime, 1), "4,05") << c.name;
  }
}

TEST_F(LightBarriersTest, TheIndicatorsFollowThePortsOpenAndClose) {
  int changes = 0;
  barriers.OnIndicatorsVisibleChanged += [&](LightBarriers&) { ++changes; };
  barriers.OnPortClosed();
  EXPECT_FALSE(barriers.IndicatorsVisible());
  barriers.OnPortOpened();
  EXPECT_TRUE(barriers.IndicatorsVisible());
  EXPECT_EQ(changes, 2);
}

TEST_F(LightBarriersTest, AnUnknownStoredRuleActsAsEin) {
  // A stored value that names no rule must not leave both barriers dead.
  for (const int32_t stored : {2, -1, 255}) {
    EXPECT_EQ(TriggerRuleFromStored(stored), TriggerRule::LineOn) << stored;
  }
  EXPECT_EQ(TriggerRuleFromStored(1), TriggerRule::LineOff);
  session.SetTriggerRule(2);
  barriers.ToggleArmed(Barrier::Start);
  Lines(kDsr);
  EXPECT_EQ(race.LastStartedLane(), 1);
}

}  // namespace
}  // namespace bz
