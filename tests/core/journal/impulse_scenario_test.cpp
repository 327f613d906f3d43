/*
 * Scenario tests that drive a RaceFixture through commands, barrier pulses on the modem lines and
 * journal corrections, then check what the impulse journal records and how the race and protocol
 * change. Every fixture is built through OptionsFor, so each yes/no question is answered from
 * `answers` and remembered, and the local clock is fixed, so every entry and question shows
 * "10:15:03.123". `journal` and `corrections` are references into the fixture's session. Many
 * checks read `end()[-2]` because each barrier pulse records two entries: the impulse itself, then
 * the line going off.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../timing/race_fixture.h"
#include "journal/impulse_corrections.h"
#include "protocol/file_io.h"

namespace bz {
namespace {

using P = ProtocolTable;

// The race answers every question as `answer` says and remembers the questions.
struct Answers {
  // True by default, so every question is accepted unless a test sets it to false first.
  bool answer = true;
  std::vector<std::string> questions;
};

// The lambda captures `answers` by reference, so that Answers must outlive the options and any
// fixture built from them.
RaceSessionOptions OptionsFor(Answers& answers) {
  RaceSessionOptions options;
  options.ask_yes_no = [&answers](const std::string& question) {
    answers.questions.push_back(question);
    return answers.answer;
  };
  options.local_time = [] { return LocalTimestamp{"2024-02-03", "10:15:03.123"}; };
  return options;
}

class ImpulseScenarioTest : public ::testing::Test {
 protected:
  Answers answers;
  // Members initialize in declaration order, so `answers` already exists when its reference is
  // captured here.
  test::RaceFixture race_{OptionsFor(answers)};
  // These references use `race_` and must stay declared after it.
  ImpulseJournal& journal = race_.session.Journal();
  ImpulseCorrections& corrections = race_.session.Corrections();

  // Requires a non-empty journal, because `back()` on an empty vector is undefined.
  const JournalEntry& Last() const { return journal.Entries().back(); }
  // The finish barrier's line goes on and off again `ms` later, stamped by the port.
  void FinishPulse() {
    // Both edges get the same tick because no wait lies between them. CTS is the finish barrier's
    // line; StartPulse uses DSR for the start barrier.
    race_.barriers.OnModemLinesChanged(kStatusCts, race_.ticks.Now());
    race_.barriers.OnModemLinesChanged(0, race_.ticks.Now());
  }
  void StartPulse() {
    race_.barriers.OnModemLinesChanged(kStatusDsr, race_.ticks.Now());
    race_.barriers.OnModemLinesChanged(0, race_.ticks.Now());
  }
  // The newest entry whose outcome is `outcome`.
  const JournalEntry* Newest(const std::string& outcome) const {
    // Walking in reverse returns the newest match. Callers dereference the result directly, so the
    // outcome must be present.
    for (auto it = journal.Entries().rbegin(); it != journal.Entries().rend(); ++it) {
      if (it->outcome == outcome) return &*it;
    }
    return nullptr;
  }
};

TEST_F(ImpulseScenarioTest, CommandsAreRecordedWithTheirChannelAndWhatTheyDid) {
  race_.race.start_command.Trigger();  // F5
  const uint32_t start_tick = race_.lane1.StartTick();
  race_.Wait(48120);
  // RunFrom tags what the lambda triggers with the Button channel; commands triggered outside it
  // are recorded as Key.
  race_.session.Recorder().RunFrom(ImpulseChannel::Button,
                                   [&] { race_.race.stop_command.Trigger(); });
  race_.race.reset_command.Trigger();

  ASSERT_EQ(journal.Entries().size(), 3u);
  const JournalEntry& start = journal.Entries()[0];
  EXPECT_EQ(start.channel, ImpulseChannel::Key);
  EXPECT_EQ(start.outcome, "Start Bahn 1 Nr. 1");
  EXPECT_EQ(start.tick, start_tick);
  EXPECT_EQ(start.time_of_day, "10:15:03.123");
  EXPECT_EQ(journal.Entries()[1].channel, ImpulseChannel::Button);
  EXPECT_EQ(journal.Entries()[1].outcome, "Stopp Bahn 1 Nr. 1 = 48,12");
  // Wait advances the tick by its argument, and 48120 ticks display as "48,12", so a tick is one
  // millisecond.
  EXPECT_EQ(journal.Entries()[1].tick, start_tick + 48120);
  EXPECT_EQ(journal.Entries()[2].channel, ImpulseChannel::Key);
  EXPECT_EQ(journal.Entries()[2].outcome, "Reset Bahn 1 Nr. 1");
}

TEST_F(ImpulseScenarioTest, BarrierImpulsesAreRecordedWithWhatTheyDidOrWhyNot) {
  race_.barriers.ToggleArmed(Barrier::Start);  // F11
  const uint32_t start_tick = race_.ticks.Now();
  StartPulse();
  EXPECT_EQ(journal.Entries()[0].channel, ImpulseChannel::StartBarrier);
  EXPECT_EQ(journal.Entries()[0].outcome, "Start Bahn 1 Nr. 1");
  EXPECT_EQ(journal.Entries()[0].tick, start_tick);
  // The line-off edge is its own entry and is not marked unused, so it is never offered for
  // correction.
  EXPECT_EQ(journal.Entries()[1].outcome, kOutcomeLineOff);
  EXPECT_FALSE(journal.Entries()[1].unused);

  race_.Wait(100);
  StartPulse();  // within the start lock-out
  EXPECT_EQ(journal.Entries()[2].channel, ImpulseChannel::StartBarrier);
  EXPECT_EQ(journal.Entries()[2].outcome, kOutcomeLockedOut);
  // A locked-out impulse is kept as unused, which makes it a candidate for ApplyImpulse later.
  EXPECT_TRUE(journal.Entries()[2].unused);

  race_.Wait(20000);
  FinishPulse();
  // The stop comes 100 + 20000 = 20100 ticks after the start, which displays as "20,10".
  EXPECT_EQ(Newest("Stopp Bahn 1 Nr. 1 = 20,10")->channel, ImpulseChannel::FinishBarrier);
  race_.Wait(100);
  FinishPulse();  // within the finish lock-out, and no lane runs
  EXPECT_EQ(journal.Entries().end()[-2].outcome, kOutcomeLockedOut);
  race_.Wait(1000);
  FinishPulse();  // no lane runs; the barrier stays blocked
  EXPECT_EQ(journal.Entries().end()[-2].outcome, kOutcomeBlocked);

  race_.race.start_command.Trigger();
  // The start makes a lane run, so the blocked outcome below comes from the hand toggle and not
  // from an idle race.
  race_.barriers.ToggleArmed(Barrier::Finish);  // F12: blocked by hand
  FinishPulse();
  EXPECT_EQ(journal.Entries().end()[-2].outcome, kOutcomeBlocked);
  EXPECT_TRUE(journal.Entries().end()[-2].unused);
}

TEST_F(ImpulseScenarioTest, ABarrierWhoseCommandIsDisabledSaysSo) {
  race_.barriers.ToggleArmed(Barrier::Finish);  // armed, but no lane runs
  FinishPulse();
  // Freshly armed with nothing running, the impulse gets the stop-inactive outcome rather than the
  // blocked one.
  EXPECT_EQ(journal.Entries().end()[-2].outcome, kOutcomeStopInactive);

  race_.session.SetTriggerRule(1);  // "Aus": both lines on does nothing
  // Both lines go on in one change, and each yields its own entry with the rule outcome.
  race_.barriers.OnModemLinesChanged(kStatusCts | kStatusDsr, race_.ticks.Now());
  EXPECT_EQ(journal.Entries().end()[-2].outcome, kOutcomeRule);
  EXPECT_EQ(journal.Entries().end()[-1].outcome, kOutcomeRule);
}

// The finish barrier was blocked by mistake: the racer's impulse is kept and stops the run with
// its own tick, however long the crew takes to apply it.
TEST_F(ImpulseScenarioTest, AnImpulseAtABlockedFinishStopsTheRunWithItsTick) {
  race_.race.start_command.Trigger();
  race_.Wait(1000);
  // The second start goes to lane 2, so lane 1 has a 1000-tick head start.
  race_.race.start_command.Trigger();
  race_.barriers.ToggleArmed(Barrier::Finish);  // F12 by mistake
  race_.Wait(47120);
  FinishPulse();
  // This is a copy, because the journal grows when the impulse is applied, and a reference into
  // the vector could dangle.
  const JournalEntry missed = journal.Entries().end()[-2];
  ASSERT_EQ(missed.outcome, kOutcomeBlocked);
  ASSERT_TRUE(missed.unused);
  EXPECT_TRUE(race_.lane1.Running());
  // Lane 1 has run 1000 + 47120 = 48120 ticks at the impulse. The 7000 ticks waited here must not
  // count toward its time.
  race_.Wait(7000);  // the crew finds it in the journal

  // An empty reason means the impulse can be applied.
  EXPECT_EQ(corrections.WhyNotApplicable(missed.number), "");
  ASSERT_TRUE(corrections.ApplyImpulse(missed.number));
  ASSERT_EQ(answers.questions.size(), 1u);
  EXPECT_EQ(answers.questions[0], "Bahn 1 Nr. 1 mit Impuls " + std::to_string(missed.number) +
                                      " (10:15:03.123) stoppen? Zeit 48,12");
  EXPECT_FALSE(race_.lane1.Running());
  // The stop uses the impulse's tick, so the time is 48120 and not 55120.
  EXPECT_EQ(ElapsedMs(race_.lane1.StartTick(), race_.lane1.StopTick()), 48120);
  EXPECT_EQ(race_.Cell(P::kTime, race_.protocol.FindRunRow("1")), "48,12");
  // Only lane 1 is stopped, and lane 2 keeps running.
  EXPECT_TRUE(race_.lane2.Running());

  EXPECT_EQ(Last().channel, ImpulseChannel::Correction);
  EXPECT_EQ(Last().outcome,
            "Impuls " + std::to_string(missed.number) + ": Stopp Bahn 1 Nr. 1 = 48,12");
  // The original entry is now marked used, so a second apply is refused without asking, and the
  // question count stays at 1.
  EXPECT_FALSE(journal.Find(missed.number)->unused);
  EXPECT_EQ(corrections.WhyNotApplicable(missed.number), "Impuls schon verwendet");
  EXPECT_FALSE(corrections.ApplyImpulse(missed.number));
  EXPECT_EQ(answers.questions.size(), 1u);
}

TEST_F(ImpulseScenarioTest, AnImpulseIsAppliedOnlyWhereItCanHaveBelonged) {
  race_.barriers.ToggleArmed(Barrier::Finish);
  FinishPulse();  // nothing runs: "STOPP nicht aktiv"
  const int before_start = journal.Entries().end()[-2].number;
  // The reason depends on the race state at query time. Here nothing runs yet; after the start 500
  // ticks later, the impulse predates lane 1's start.
  EXPECT_EQ(corrections.WhyNotApplicable(before_start), "keine Bahn l\xC3\xA4uft");
  race_.Wait(500);
  race_.race.start_command.Trigger();
  EXPECT_EQ(corrections.WhyNotApplicable(before_start), "Impuls vor dem Start von Bahn 1");
  // The newest entry is the Key start command, which is not a barrier impulse.
  EXPECT_EQ(corrections.WhyNotApplicable(journal.Entries().back().number),
            "kein Lichtschranken-Impuls");
  EXPECT_EQ(corrections.WhyNotApplicable(9999), "Impuls nicht gefunden");
  EXPECT_FALSE(corrections.ApplyImpulse(before_start));
  // Refused applications never ask a question.
  EXPECT_TRUE(answers.questions.empty());
}

TEST_F(ImpulseScenarioTest, AnswerNoLeavesTheRaceAndTheJournalAsTheyWere) {
  race_.race.start_command.Trigger();
  race_.barriers.ToggleArmed(Barrier::Finish);
  race_.Wait(3000);
  FinishPulse();
  const int missed = journal.Entries().end()[-2].number;
  const size_t entries = journal.Entries().size();
  answers.answer = false;
  // A declined question changes nothing: no entry is added and the impulse stays unused.
  EXPECT_FALSE(corrections.ApplyImpulse(missed));
  EXPECT_TRUE(race_.lane1.Running());
  EXPECT_EQ(journal.Entries().size(), entries);
  EXPECT_TRUE(journal.Find(missed)->unused);

  race_.race.stop_command.Trigger();
  // With answers still false, the offered undo of this stop is declined and lane 1 stays finished.
  EXPECT_FALSE(corrections.UndoLatest());
  EXPECT_TRUE(race_.lane1.Finished());
}

TEST_F(ImpulseScenarioTest, AStartImpulseInTheLockOutStartsTheNextLaneWithItsTick) {
  race_.barriers.ToggleArmed(Barrier::Start);
  StartPulse();
  race_.Wait(1500);
  const uint32_t second_racer = race_.ticks.Now();
  // This second start comes 1500 ticks after the first, inside the lock-out, so it starts nothing
  // on its own.
  StartPulse();  // the second racer left within the start lock-out
  const int missed = journal.Entries().end()[-2].number;
  ASSERT_EQ(journal.Find(missed)->outcome, kOutcomeLockedOut);
  race_.Wait(2000);
  ASSERT_TRUE(corrections.ApplyImpulse(missed));
  EXPECT_EQ(answers.questions.back(),
            "Bahn 2 Nr. 2 mit Impuls " + std::to_string(missed) + " (10:15:03.123) starten?");
  EXPECT_TRUE(race_.lane2.Running());
  // Lane 2 starts at the impulse's tick, not at the moment of applying, which is 2000 ticks later.
  EXPECT_EQ(race_.lane2.StartTick(), second_racer);
}

// A spectator walks through the beam and stops the wrong run; the crew takes the stop back and the
// racer's real stop gives the right time.
TEST_F(ImpulseScenarioTest, AWrongStopTakenBackLeavesTheRealStopToTimeTheRun) {
  race_.race.start_command.Trigger();  // lane 1, Nr. 1
  race_.Wait(2000);
  race_.race.start_command.Trigger();  // lane 2, Nr. 2
  race_.Wait(10000);
  // Lane 1 has run 2000 + 10000 = 12000 ticks, which displays as "12,00".
  race_.race.stop_command.Trigger();  // the spectator: lane 1 stops at 12,00
  const int row = race_.protocol.FindRunRow("1");
  ASSERT_EQ(race_.Cell(P::kTime, row), "12,00");
  ASSERT_EQ(race_.Cell(P::kRank, row), "1");

  ASSERT_TRUE(corrections.UndoLatest());
  EXPECT_EQ(answers.questions.back(),
            "Letzten Stopp zur\xC3\xBC"
            "cknehmen? Bahn 1 Nr. 1 l\xC3\xA4uft weiter.");
  EXPECT_TRUE(race_.lane1.Running());
  // The undo clears time, speed and rank from lane 1's protocol row.
  EXPECT_EQ(race_.Cell(P::kTime, race_.protocol.FindRunRow("1")), "");
  EXPECT_EQ(race_.Cell(P::kSpeed, race_.protocol.FindRunRow("1")), "");
  EXPECT_EQ(race_.Cell(P::kRank, race_.protocol.FindRunRow("1")), "");
  EXPECT_EQ(race_.race.Look(CommandButton::Stop).caption, "STOPP 1");
  // The start command is disabled because both lanes are running again.
  EXPECT_FALSE(race_.race.start_command.Enabled());  // both lanes run again
  EXPECT_EQ(Last().channel, ImpulseChannel::Correction);
  EXPECT_EQ(Last().outcome,
            "Stopp zur\xC3\xBC"
            "ckgenommen: Bahn 1 Nr. 1 l\xC3\xA4uft weiter");
  // After one undo, there is nothing further to take back.
  EXPECT_EQ(corrections.WhyNoUndo(),
            "nichts zum Zur\xC3\xBC"
            "cknehmen");

  race_.Wait(38120);
  race_.race.stop_command.Trigger();  // the racer of lane 1
  // Lane 1's time counts from its original start: 12000 + 38120 = 50120 ticks, shown as "50,12".
  EXPECT_EQ(race_.Cell(P::kTime, race_.protocol.FindRunRow("1")), "50,12");
  EXPECT_EQ(race_.Cell(P::kRank, race_.protocol.FindRunRow("1")), "1");
  race_.Wait(1000);
  race_.race.stop_command.Trigger();  // then lane 2
  // Lane 2 started 2000 ticks after lane 1 and stops 51120 ticks after it, so it has run 49120
  // ticks. That ranks it first and pushes lane 1 to second.
  EXPECT_EQ(race_.Cell(P::kTime, race_.protocol.FindRunRow("2")), "49,12");
  EXPECT_EQ(race_.Cell(P::kRank, race_.protocol.FindRunRow("2")), "1");
  EXPECT_EQ(race_.Cell(P::kRank, race_.protocol.FindRunRow("1")), "2");
}

TEST_F(ImpulseScenarioTest, AStopIsNotTakenBackOnceItsLaneWasResetOrStartedAgain) {
  struct Case {
    const char* name;
    std::function<void(test::RaceFixture&)> after_stop;
    std::string offered;  // what can be taken back instead; empty: nothing
  };
  const Case cases[] = {
      {"reset", [](test::RaceFixture& r) { r.race.reset_command.Trigger(); }, ""},
      // Nr. 1 started again: that new start can be taken back, the stop before it cannot.
      {"started again",
       [](test::RaceFixture& r) {
         r.race.start_command.Trigger();  // lane 2
         r.race.start_command.Trigger();  // lane 1 again, without a reset
       },
       "Neuen Start von Bahn 1 Nr. 1 zur\xC3\xBC"
       "cknehmen? Die Zeit 1,00 gilt wieder."},
      {"taken back already", [](test::RaceFixture& r) { r.session.Corrections().UndoLatest(); },
       ""},
  };
  for (const Case& c : cases) {
    Answers local;
    // Each case builds its own fixture and Answers, so no race state or questions carry over
    // between cases.
    test::RaceFixture r(OptionsFor(local));
    r.race.start_command.Trigger();
    r.Wait(1000);
    r.race.stop_command.Trigger();
    // Right after the stop, undo is available, so any refusal afterwards comes from `after_stop`.
    ASSERT_EQ(r.session.Corrections().WhyNoUndo(), "") << c.name;
    c.after_stop(r);
    EXPECT_EQ(r.session.Corrections().UndoQuestion(), c.offered) << c.name;
    // The refusal checks below apply only when nothing else is offered for undo.
    if (!c.offered.empty()) continue;
    EXPECT_NE(r.session.Corrections().WhyNoUndo(), "") << c.name;
    const size_t asked = local.questions.size();
    // A refused undo must not ask a question.
    EXPECT_FALSE(r.session.Corrections().UndoLatest()) << c.name;
    EXPECT_EQ(local.questions.size(), asked) << c.name;
  }
}

TEST_F(ImpulseScenarioTest, ClearingTheProtocolStartsANewSection) {
  race_.race.start_command.Trigger();
  ASSERT_EQ(journal.Entries().size(), 1u);
  race_.protocol.ClearProtocol();
  // With answers true, the clear is accepted and empties the journal.
  EXPECT_TRUE(journal.Entries().empty());
  answers.answer = false;
  race_.race.start_command.Trigger();
  race_.protocol.ClearProtocol();  // "Nein": the day goes on
  EXPECT_EQ(journal.Entries().size(), 1u);
}

// The program's start opens the journal beside the backup and continues it after a restart.
TEST(ImpulseJournalSessionTest, ARestartOfTheProgramContinuesTheJournal) {
  namespace fs = std::filesystem;
  // The process id keeps concurrent runs from sharing the folder, and leftovers from an earlier
  // run are removed before the test starts.
  const fs::path folder =
      fs::temp_directory_path() / ("bz_journal_session_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  Answers answers;
  RaceSessionOptions options = OptionsFor(answers);
  options.backup_path = (folder / "Bergzeit2x-Sicherungsdatei.txt").string();
  // The journal path is derived from the backup path, so it lands in the same folder.
  options.journal_path = JournalFilePath(options.backup_path, "Bergzeit2x");
  {
    // This fixture is destroyed at the end of the block, before the second one opens the same
    // files.
    test::RaceFixture race(options);
    race.session.LoadBackup();
    // LoadBackup opens the journal file, and its result is kept in the session.
    ASSERT_TRUE(race.session.JournalFileResult());
    race.race.start_command.Trigger();
    race.Wait(1000);
    race.race.stop_command.Trigger();
    ASSERT_TRUE(race.session.Finish());
  }
  // The second fixture plays the restarted program, reading the same backup and journal.
  test::RaceFixture race(options);
  race.session.LoadBackup();
  race.race.start_command.Trigger();
  const std::vector<JournalEntry>& entries = race.session.Journal().Entries();
  ASSERT_EQ(entries.size(), 3u);
  // Entries read back from the file are flagged as coming from an earlier run.
  EXPECT_TRUE(entries[0].earlier_run);
  EXPECT_EQ(entries[1].outcome, "Stopp Bahn 1 Nr. 1 = 1,00");
  // Numbering continues after the two entries already in the file.
  EXPECT_EQ(entries[2].number, 3);
  // The race goes on where it was: lane 1 finished and waits for its reset, so the start goes
  // to lane 2.
  EXPECT_EQ(entries[2].outcome, "Start Bahn 2 Nr. 2");
  ASSERT_TRUE(race.session.Finish());
  const std::string text = ReadFileBytes(folder / "Bergzeit2x-Impulse.txt").value();
  // The new entry is also written to disk with its number, the fixed date and the fixed time.
  EXPECT_NE(text.find("3\t2024-02-03\t10:15:03.123\t"), std::string::npos) << text;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace bz
