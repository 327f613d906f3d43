#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "answered_race.h"

namespace bz {
namespace {

using P = ProtocolTable;

// One thing that happens on race day: time passing, a beam crossed, a key, or a correction from
// the journal.
struct Step {
  enum Kind { kWait, kStartBeam, kFinishBeam, kF5, kF11, kF12, kApply, kUndo } kind;
  uint32_t ms = 0;      // kWait
  std::string impulse;  // kStartBeam, kFinishBeam: the name the impulse gets; kApply: the one
  std::string refused;  // kApply: why it is refused; empty: it is applied
};

Step Wait(uint32_t ms) {
  return {Step::kWait, ms, {}, {}};
}
Step StartBeam(std::string name) {
  return {Step::kStartBeam, 0, std::move(name), {}};
}
Step FinishBeam(std::string name) {
  return {Step::kFinishBeam, 0, std::move(name), {}};
}
Step Press(Step::Kind key) {
  return {key, 0, {}, {}};
}
Step Apply(std::string name, std::string refused = {}) {
  return {Step::kApply, 0, std::move(name), std::move(refused)};
}
Step Undo() {
  return {Step::kUndo, 0, {}, {}};
}

// Racer A (Nr. 1) starts first and finishes first, racer B (Nr. 2) second: the course is first in,
// first out. Every scenario ends with both true times in the protocol.
struct Scenario {
  const char* name;
  std::vector<Step> steps;
  std::string time_of_a;
  std::string time_of_b;
};

void Play(const Scenario& scenario) {
  test::AnsweredRace day;
  std::map<std::string, int> impulses;
  for (size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    const std::string where = std::string(scenario.name) + ", step " + std::to_string(i + 1);
    switch (step.kind) {
      case Step::kWait:
        day.race.Wait(step.ms);
        break;
      case Step::kStartBeam:
        impulses[step.impulse] = day.StartBeam();
        break;
      case Step::kFinishBeam:
        impulses[step.impulse] = day.FinishBeam();
        break;
      case Step::kF5:
        day.race.race.start_command.Trigger();
        break;
      case Step::kF11:
        day.race.barriers.ToggleArmed(Barrier::Start);
        break;
      case Step::kF12:
        day.race.barriers.ToggleArmed(Barrier::Finish);
        break;
      case Step::kApply: {
        ASSERT_TRUE(impulses.count(step.impulse)) << where;
        const int number = impulses[step.impulse];
        EXPECT_EQ(day.corrections.WhyNotApplicable(number), step.refused) << where;
        EXPECT_EQ(day.corrections.ApplyImpulse(number), step.refused.empty()) << where;
        break;
      }
      case Step::kUndo:
        EXPECT_TRUE(day.corrections.UndoLatest()) << where;
        break;
    }
  }
  EXPECT_EQ(day.Cell(P::kTime, "1"), scenario.time_of_a) << scenario.name;
  EXPECT_EQ(day.Cell(P::kTime, "2"), scenario.time_of_b) << scenario.name;
  EXPECT_FALSE(day.race.lane1.Running() || day.race.lane2.Running()) << scenario.name;
}

const std::string kBeforeStartOfLane1 = "Impuls vor dem Start von Bahn 1";
const std::string kBeforeStopOfLane1 = "Impuls vor dem Stopp von Bahn 1";

TEST(CourseOrderTest, CorrectionsGiveBothRacersTheirTrueTimes) {
  const Scenario scenarios[] = {
      {"A's start at the blocked start barrier, applied while both are on the course",
       {StartBeam("A start"), Wait(1015), Press(Step::kF11), StartBeam("B start"), Wait(500),
        Apply("A start"), Wait(3925), FinishBeam("A finish"), Wait(1445), FinishBeam("B finish")},
       "5,44",
       "5,87"},
      {"A's start at the blocked start barrier, found after both finishes",
       {StartBeam("A start"), Wait(1015), Press(Step::kF11), StartBeam("B start"), Wait(4425),
        FinishBeam("A finish"), Wait(1445), FinishBeam("B finish"),
        Apply("A start", kBeforeStartOfLane1), Undo(), Apply("A start"), Apply("A finish"),
        Apply("B finish")},
       "5,44",
       "5,87"},
      {"A's finish lost at the blocked finish barrier, B's finish stopped A's lane, applied",
       {Press(Step::kF5), Wait(2000), Press(Step::kF5), Wait(1000), Press(Step::kF12), Wait(230),
        FinishBeam("A finish"), Wait(100), Press(Step::kF12), Wait(160), FinishBeam("B finish"),
        Apply("A finish")},
       "3,23",
       "1,49"},
      {"the same lost finish, applied after the wrong stop was taken back",
       {Press(Step::kF5), Wait(2000), Press(Step::kF5), Wait(1000), Press(Step::kF12), Wait(230),
        FinishBeam("A finish"), Wait(100), Press(Step::kF12), Wait(160), FinishBeam("B finish"),
        Undo(), Apply("A finish"), Apply("B finish")},
       "3,23",
       "1,49"},
      {"a spectator's stop and A's finish on B's lane, both taken back",
       {Press(Step::kF5), Wait(1000), Press(Step::kF5), Wait(1500), FinishBeam("spectator"),
        Wait(2940), FinishBeam("A finish"), Wait(1430), FinishBeam("B finish"), Undo(), Undo(),
        Apply("A finish"), Apply("B finish"), Apply("spectator", "keine Bahn l\xC3\xA4uft")},
       "5,44",
       "5,87"},
  };
  for (const Scenario& scenario : scenarios) Play(scenario);
}

// The start impulse found late becomes lane 1's start; lane 1's start goes on with lane 2. The
// question says so, names both racers, and the journal keeps both starts.
TEST(CourseOrderTest, AnEarlierStartImpulseTakesTheLaneAndPassesItsStartOn) {
  test::AnsweredRace day;
  const int a_start = day.StartBeam();  // the start barrier is blocked
  day.race.Wait(1015);
  day.race.barriers.ToggleArmed(Barrier::Start);
  const int b_start = day.StartBeam();
  const uint32_t b_tick = day.race.lane1.StartTick();
  day.race.Wait(500);

  const std::string question = "Bahn 1 Nr. 1 mit Impuls " + std::to_string(a_start) +
                               " (10:15:03.123) starten? Der bisherige Start von Bahn 1 wird "
                               "der Start von Bahn 2 Nr. 2.";
  EXPECT_EQ(day.corrections.ApplyQuestion(a_start), question);
  ASSERT_TRUE(day.corrections.ApplyImpulse(a_start));
  EXPECT_EQ(day.answers.questions, std::vector<std::string>{question});
  EXPECT_EQ(day.race.lane1.StartTick(), day.journal.Find(a_start)->tick);
  EXPECT_EQ(day.race.lane2.StartTick(), b_tick);
  EXPECT_TRUE(day.race.lane1.Running() && day.race.lane2.Running());
  EXPECT_EQ(day.race.frame1.Text(), "00.01,51");
  EXPECT_EQ(day.Cell(P::kTime, "2"), "");
  EXPECT_FALSE(day.journal.Find(a_start)->unused);
  EXPECT_EQ(day.journal.Entries().end()[-2].outcome,
            "Bisheriger Start von Bahn 1: Start Bahn 2 Nr. 2");
  EXPECT_EQ(day.journal.Entries().end()[-2].tick, b_tick);
  EXPECT_EQ(day.Last().outcome, "Impuls " + std::to_string(a_start) + ": Start Bahn 1 Nr. 1");
  EXPECT_EQ(day.Last().channel, ImpulseChannel::Correction);
  EXPECT_FALSE(day.journal.Find(b_start)->unused);
}

// A's finish was lost at the blocked finish barrier and B's finish stopped A's lane (3,49).
struct WrongFinish : test::AnsweredRace {
  WrongFinish() {
    race.race.start_command.Trigger();
    race.Wait(2000);
    race.race.start_command.Trigger();
    race.Wait(1000);
    race.barriers.ToggleArmed(Barrier::Finish);
    race.Wait(230);
    a_finish = FinishBeam();
    race.Wait(100);
    race.barriers.ToggleArmed(Barrier::Finish);
    race.Wait(160);
    b_finish = FinishBeam();
  }
  int a_finish = 0;
  int b_finish = 0;
};

// The lost finish stops A's lane, and the stop B's finish made goes on to B's lane; the question
// shows both times.
TEST(CourseOrderTest, AnOlderFinishTakesTheLatestStopsLaneAndPassesTheStopOn) {
  WrongFinish day;
  ASSERT_EQ(day.Cell(P::kTime, "1"), "3,49");
  const std::string a = std::to_string(day.a_finish);
  const std::string question = "Bahn 1 Nr. 1 mit Impuls " + a +
                               " (10:15:03.123) stoppen? Zeit 3,23. Der bisherige Stopp von "
                               "Bahn 1 stoppt Bahn 2 Nr. 2: Zeit 1,49.";
  EXPECT_EQ(day.corrections.ApplyQuestion(day.a_finish), question);
  ASSERT_TRUE(day.corrections.ApplyImpulse(day.a_finish));
  EXPECT_EQ(day.answers.questions, std::vector<std::string>{question});
  EXPECT_EQ(day.Cell(P::kTime, "1"), "3,23");
  EXPECT_EQ(day.Cell(P::kTime, "2"), "1,49");
  EXPECT_EQ(day.journal.Entries().end()[-2].outcome, "Impuls " + a + ": Stopp Bahn 1 Nr. 1 = 3,23");
  EXPECT_EQ(day.Last().outcome, "Bisheriger Stopp von Bahn 1: Stopp Bahn 2 Nr. 2 = 1,49");
  EXPECT_FALSE(day.journal.Find(day.a_finish)->unused);
  EXPECT_FALSE(day.journal.Find(day.b_finish)->unused);

  // Taken back, latest first, each stop frees the impulse it now stands on.
  ASSERT_TRUE(day.corrections.UndoLatest());
  EXPECT_TRUE(day.race.lane2.Running());
  EXPECT_TRUE(day.journal.Find(day.b_finish)->unused);
  EXPECT_FALSE(day.journal.Find(day.a_finish)->unused);
  ASSERT_TRUE(day.corrections.UndoLatest());
  EXPECT_TRUE(day.journal.Find(day.a_finish)->unused);
}

// Once another change came after the wrong stop, the lost finish is refused with the reason; taking
// the later change back offers it again.
TEST(CourseOrderTest, AnOlderFinishIsRefusedWhileTheStopItWouldPassOnIsNotTheLatestChange) {
  WrongFinish day;
  day.ClickRow("1");
  day.race.race.accident_command.Trigger();
  EXPECT_EQ(day.corrections.WhyNotApplicable(day.a_finish), kBeforeStopOfLane1);
  EXPECT_FALSE(day.corrections.ApplyImpulse(day.a_finish));
  EXPECT_TRUE(day.answers.questions.empty());
  ASSERT_TRUE(day.corrections.UndoLatest());  // the accident
  EXPECT_EQ(day.corrections.WhyNotApplicable(day.a_finish), "");
  ASSERT_TRUE(day.corrections.ApplyImpulse(day.a_finish));
  EXPECT_EQ(day.Cell(P::kTime, "1"), "3,23");
  EXPECT_EQ(day.Cell(P::kTime, "2"), "1,49");
}

// The start goes on only to a lane that is ready: a finished lane would start its racer again.
TEST(CourseOrderTest, AnEarlierStartImpulseWaitsForTheFinishedLanesReset) {
  test::AnsweredRace day;
  RaceControl& race = day.race.race;
  race.start_command.Trigger();  // Nr. 1 on lane 1
  day.race.Wait(300);
  const int missed = day.StartBeam();  // within the start lock-out
  ASSERT_TRUE(day.journal.Find(missed)->unused);
  day.race.Wait(200);
  race.start_command.Trigger();  // Nr. 2 on lane 2
  day.race.Wait(1000);
  race.stop_command.Trigger();  // lane 1
  ASSERT_TRUE(race.start_command.Enabled());
  EXPECT_EQ(day.corrections.WhyNotApplicable(missed), "Impuls vor dem Start von Bahn 2");
  race.reset_command.Trigger();
  EXPECT_EQ(day.corrections.ApplyQuestion(missed),
            "Bahn 2 Nr. 2 mit Impuls " + std::to_string(missed) +
                " (10:15:03.123) starten? Der bisherige Start von Bahn 2 wird der Start von Bahn "
                "1 Nr. 3.");
}

TEST(CourseOrderTest, AStartImpulseNewerThanTheLastStartStartsTheNextLaneNamingItsNumber) {
  test::AnsweredRace day;
  day.race.race.start_command.Trigger();  // F5: lane 1
  day.race.Wait(1500);
  const int late = day.StartBeam();  // blocked: race control locked it at the start
  ASSERT_TRUE(day.journal.Find(late)->unused);
  EXPECT_EQ(day.corrections.ApplyQuestion(late),
            "Bahn 2 Nr. 2 mit Impuls " + std::to_string(late) + " (10:15:03.123) starten?");
}

}  // namespace
}  // namespace bz
