#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "answered_race.h"

namespace bz {
namespace {

using P = ProtocolTable;

const std::string kNothingToUndo =
    "nichts zum Zur\xC3\xBC"
    "cknehmen";

// What the racer's row shows: speed, time and place.
std::vector<std::string> Result(const test::AnsweredRace& day, const std::string& number) {
  return {day.Cell(P::kSpeed, number), day.Cell(P::kTime, number), day.Cell(P::kRank, number)};
}

// Nr. 1 runs 2,00 on lane 1, then Nr. 2 3,00 on lane 2.
void TwoRuns(test::AnsweredRace& day) {
  RaceControl& race = day.race.race;
  race.start_command.Trigger();
  day.race.Wait(2000);
  race.stop_command.Trigger();
  race.start_command.Trigger();
  day.race.Wait(3000);
  race.stop_command.Trigger();
}

// Each command that changed a finished result is taken back after a question naming the racer;
// the journal says so, and the same change is never taken back twice.
TEST(UndoTest, EachResultChangeIsTakenBack) {
  struct Case {
    const char* name;
    std::function<void(test::AnsweredRace&)> race_day;
    std::string question;
    std::string journaled;
    std::function<void(test::AnsweredRace&)> check;
    std::string next_question;  // what the next take back would be; empty: none
  };
  const Case cases[] = {
      {"stop",
       [](test::AnsweredRace& day) {
         day.race.race.start_command.Trigger();
         day.race.Wait(2000);
         day.race.race.stop_command.Trigger();
       },
       "Letzten Stopp zur\xC3\xBC"
       "cknehmen? Bahn 1 Nr. 1 l\xC3\xA4uft weiter.",
       "Stopp zur\xC3\xBC"
       "ckgenommen: Bahn 1 Nr. 1 l\xC3\xA4uft weiter",
       [](test::AnsweredRace& day) {
         EXPECT_TRUE(day.race.lane1.Running());
         EXPECT_EQ(Result(day, "1"), (std::vector<std::string>{"", "", ""}));
         EXPECT_TRUE(day.race.race.stop_command.Enabled());
       },
       ""},
      // The operator voids Nr. 1, then clicks Nr. 2: the accident comes off Nr. 1's row.
      {"accident",
       [](test::AnsweredRace& day) {
         TwoRuns(day);
         day.ClickRow("1");
         day.race.race.accident_command.Trigger();
         ASSERT_EQ(Result(day, "1"), (std::vector<std::string>{"-", "-", "-"}));
         ASSERT_EQ(day.Cell(P::kRank, "2"), "1");
         day.ClickRow("2");
       },
       "Unfall von Nr. 1 zur\xC3\xBC"
       "cknehmen? Die Zeit 2,00 gilt wieder.",
       "Unfall zur\xC3\xBC"
       "ckgenommen: Nr. 1 = 2,00",
       [](test::AnsweredRace& day) {
         EXPECT_EQ(Result(day, "1"), (std::vector<std::string>{"1800,0", "2,00", "1"}));
         EXPECT_EQ(Result(day, "2"), (std::vector<std::string>{"1200,0", "3,00", "2"}));
       },
       "Letzten Stopp zur\xC3\xBC"
       "cknehmen? Bahn 2 Nr. 2 l\xC3\xA4uft weiter."},
      // F5 once too often: lane 1 had not been reset, so Nr. 1 started again and lost its time.
      {"re-run",
       [](test::AnsweredRace& day) {
         day.race.race.start_command.Trigger();
         day.race.Wait(2000);
         day.race.race.stop_command.Trigger();
         day.race.race.start_command.Trigger();  // Nr. 2 on lane 2
         day.race.Wait(10);
         day.race.race.start_command.Trigger();  // Nr. 1 on lane 1 again
         ASSERT_EQ(day.Cell(P::kTime, "1"), "");
       },
       "Neuen Start von Bahn 1 Nr. 1 zur\xC3\xBC"
       "cknehmen? Die Zeit 2,00 gilt wieder.",
       "Neuer Start zur\xC3\xBC"
       "ckgenommen: Bahn 1 Nr. 1 = 2,00",
       [](test::AnsweredRace& day) {
         LaneTimer& lane1 = day.race.lane1;
         EXPECT_FALSE(lane1.Running());
         EXPECT_EQ(ElapsedMs(lane1.StartTick(), lane1.StopTick()), 2000);
         EXPECT_EQ(lane1.CurrentStartNumber(), 1);
         EXPECT_EQ(day.race.frame1.Text(), "00.02,00");
         EXPECT_EQ(Result(day, "1"), (std::vector<std::string>{"1800,0", "2,00", "1"}));
         EXPECT_TRUE(day.race.lane2.Running());
         // The lane is free again: the next start goes to it.
         EXPECT_EQ(day.race.race.LastStartedLane(), 2);
         EXPECT_TRUE(day.race.race.start_command.Enabled());
         EXPECT_EQ(day.race.race.Look(CommandButton::Start).caption, "START 1");
         EXPECT_TRUE(day.race.race.reset_command.Enabled());
       },
       "Letzten Stopp zur\xC3\xBC"
       "cknehmen? Bahn 1 Nr. 1 l\xC3\xA4uft weiter."},
  };
  for (const Case& c : cases) {
    test::AnsweredRace day;
    c.race_day(day);
    EXPECT_EQ(day.corrections.WhyNoUndo(), "") << c.name;
    EXPECT_EQ(day.corrections.UndoQuestion(), c.question) << c.name;
    ASSERT_TRUE(day.corrections.UndoLatest()) << c.name;
    EXPECT_EQ(day.answers.questions, std::vector<std::string>{c.question}) << c.name;
    EXPECT_EQ(day.Last().channel, ImpulseChannel::Correction) << c.name;
    EXPECT_EQ(day.Last().outcome, c.journaled) << c.name;
    c.check(day);
    EXPECT_EQ(day.corrections.UndoQuestion(), c.next_question) << c.name;
    EXPECT_EQ(day.corrections.WhyNoUndo(), c.next_question.empty() ? kNothingToUndo : "") << c.name;
  }
}

TEST(UndoTest, AnswerNoTakesNothingBack) {
  test::AnsweredRace day;
  TwoRuns(day);
  day.ClickRow("1");
  day.race.race.accident_command.Trigger();
  const size_t entries = day.journal.Entries().size();
  day.answers.answer = false;
  EXPECT_FALSE(day.corrections.UndoLatest());
  EXPECT_EQ(day.answers.questions.size(), 1u);
  EXPECT_EQ(day.Cell(P::kTime, "1"), "-");
  EXPECT_EQ(day.journal.Entries().size(), entries);
}

// Stop, accident, stop: taken back latest first, each once; then the race goes on.
TEST(UndoTest, TheLatestChangeIsTakenBackFirstAndNothingTwice) {
  test::AnsweredRace day;
  RaceControl& race = day.race.race;
  race.start_command.Trigger();
  day.race.Wait(1000);
  race.start_command.Trigger();
  day.race.Wait(2000);
  race.stop_command.Trigger();  // Nr. 1: 3,00
  day.ClickRow("1");
  race.accident_command.Trigger();
  day.race.Wait(1000);
  race.stop_command.Trigger();  // Nr. 2: 3,00

  for (int i = 0; i < 4; ++i) day.corrections.UndoLatest();
  EXPECT_EQ(day.answers.questions, (std::vector<std::string>{
                                       "Letzten Stopp zur\xC3\xBC"
                                       "cknehmen? Bahn 2 Nr. 2 l\xC3\xA4uft weiter.",
                                       "Unfall von Nr. 1 zur\xC3\xBC"
                                       "cknehmen? Die Zeit 3,00 gilt wieder.",
                                       "Letzten Stopp zur\xC3\xBC"
                                       "cknehmen? Bahn 1 Nr. 1 l\xC3\xA4uft weiter.",
                                   }));
  EXPECT_EQ(day.corrections.WhyNoUndo(), kNothingToUndo);
  int taken_back = 0;
  for (const JournalEntry& entry : day.journal.Entries()) {
    taken_back += entry.outcome.find("ckgenommen") != std::string::npos;
  }
  EXPECT_EQ(taken_back, 3);

  // Both racers are on the course again, first in, first out.
  EXPECT_TRUE(day.race.lane1.Running() && day.race.lane2.Running());
  day.race.Wait(1000);
  race.stop_command.Trigger();
  race.stop_command.Trigger();
  EXPECT_EQ(day.Cell(P::kTime, "1"), "5,00");
  EXPECT_EQ(day.Cell(P::kTime, "2"), "4,00");
  EXPECT_EQ(day.Cell(P::kRank, "2"), "1");
}

// A result changed since by other means is not overwritten by taking an older change back.
TEST(UndoTest, AnAccidentWhoseRowChangedSinceIsNotTakenBack) {
  test::AnsweredRace day;
  TwoRuns(day);
  day.race.race.reset_command.Trigger();
  day.ClickRow("1");
  day.race.race.accident_command.Trigger();
  day.race.protocol.SetEditedCell(P::kTime, day.race.protocol.FindRunRow("1"), "2,50");
  EXPECT_EQ(day.corrections.WhyNoUndo(), kNothingToUndo);
  EXPECT_FALSE(day.corrections.UndoLatest());
  EXPECT_TRUE(day.answers.questions.empty());
  EXPECT_EQ(day.Cell(P::kTime, "1"), "2,50");
}

// A protocol loaded from a file is another race: nothing of the race before is taken back into it,
// not even onto a row that looks the same.
TEST(UndoTest, NothingIsTakenBackIntoALoadedProtocol) {
  test::AnsweredRace day;
  TwoRuns(day);
  day.ClickRow("1");
  day.race.race.accident_command.Trigger();
  day.race.protocol.ReplaceDataRows({{"1", "Gast", "", "", "", "", "-", "-", "-"}});
  EXPECT_EQ(day.corrections.WhyNoUndo(), kNothingToUndo);
  EXPECT_FALSE(day.corrections.UndoLatest());
  EXPECT_EQ(Result(day, "1"), (std::vector<std::string>{"-", "-", "-"}));
}

// A stop taken back frees the barrier impulse that made it: it can be applied again.
TEST(UndoTest, AStopTakenBackFreesItsImpulse) {
  test::AnsweredRace day;
  day.race.race.start_command.Trigger();
  day.race.Wait(2000);
  const int finish = day.FinishBeam();
  ASSERT_TRUE(day.race.lane1.Finished());
  EXPECT_EQ(day.corrections.WhyNotApplicable(finish), "Impuls schon verwendet");
  ASSERT_TRUE(day.corrections.UndoLatest());
  EXPECT_TRUE(day.journal.Find(finish)->unused);
  EXPECT_EQ(day.corrections.WhyNotApplicable(finish), "");
  day.race.Wait(3000);
  ASSERT_TRUE(day.corrections.ApplyImpulse(finish));
  EXPECT_EQ(day.Cell(P::kTime, "1"), "2,00");
  EXPECT_FALSE(day.journal.Find(finish)->unused);
  // Taken back once more, the applied impulse is free again as well.
  ASSERT_TRUE(day.corrections.UndoLatest());
  EXPECT_TRUE(day.journal.Find(finish)->unused);
}

}  // namespace
}  // namespace bz
