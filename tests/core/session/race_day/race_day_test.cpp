// Seeded race days through the real race session, checked step by step against the race rules.
//
//   race_day_tests                      the default seeds and the named days below
//   RACE_DAYS=200 race_day_tests        200 seeded days (seeds 1 to 200)
//   RACE_SEED=17 race_day_tests         one day, to replay a mismatch
//   RACE_SKIP=kill,sort race_day_tests  days without these kinds of action (RaceDay::Skip)
//
// Each run prints "race days: N, runs: M, steps: K, mismatches: X". A day ends at its first
// mismatch, which is printed with its seed, its step and the steps before it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "race_day_driver.h"

namespace bz::race_day {
namespace {

// The seeds of the default run: about ten seconds in the plain build, a minute under the
// sanitizers, once the days run to their end.
constexpr uint64_t kDefaultSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

std::vector<uint64_t> SeedsToRun() {
  if (const char* seed = std::getenv("RACE_SEED")) return {std::strtoull(seed, nullptr, 10)};
  if (const char* days = std::getenv("RACE_DAYS")) {
    std::vector<uint64_t> seeds;
    for (uint64_t s = 1; s <= std::strtoull(days, nullptr, 10); ++s) seeds.push_back(s);
    return seeds;
  }
  return {std::begin(kDefaultSeeds), std::end(kDefaultSeeds)};
}

std::vector<std::string> KindsToSkip() {
  std::vector<std::string> kinds;
  const char* list = std::getenv("RACE_SKIP");
  for (std::string rest = list ? list : ""; !rest.empty();) {
    const size_t comma = rest.find(',');
    kinds.push_back(rest.substr(0, comma));
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
  }
  return kinds;
}

TEST(RaceDaySimulation, SeededRaceDaysShowWhatTheRulesSay) {
  const std::vector<uint64_t> seeds = SeedsToRun();
  int runs = 0, steps = 0, mismatches = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (const uint64_t seed : seeds) {
    RaceDay day(seed);
    day.Skip(KindsToSkip());
    day.RunRandomDay();
    runs += day.Runs();
    steps += day.Steps();
    if (day.Failed()) {
      ++mismatches;
      ADD_FAILURE() << day.Report();
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("race days: %zu, runs: %d, steps: %d, mismatches: %d\n", seeds.size(), runs, steps,
              mismatches);
  std::fprintf(stderr, "(%.1f s)\n", seconds);
  EXPECT_EQ(mismatches, 0);
}

// The oracle's own texts and places, against the examples of the race rules.
TEST(RaceDayOracle, TimesSpeedsAndPlacesFollowTheRules) {
  const std::pair<int32_t, const char*> times[] = {{0, "0,00"},
                                                   {450, "0,45"},
                                                   {12'340, "12,34"},
                                                   {12'349, "12,34"},
                                                   {60'000, "1.00,00"},
                                                   {83'450, "1.23,45"},
                                                   {600'000, "10.00,00"},
                                                   {3'599'990, "59.59,99"},
                                                   {3'605'000, "1:00.05,00"},
                                                   {3'723'040, "1:02.03,04"},
                                                   {36'000'000, "10:00.00,00"},
                                                   {360'000'000, "0,00"}};
  for (const auto& [ms, text] : times) EXPECT_EQ(TimeTextOf(ms), text) << ms;
  EXPECT_EQ(SpeedTextOf(1000, 36'000), "100,0");
  EXPECT_EQ(SpeedTextOf(1000, 61'234), "58,8");

  RaceModel model(1000);
  const std::pair<const char*, const char*> rows[] = {
      {"1", "12,34"}, {"2", "9,87"}, {"3", "12,34"}, {"4", "1.00,01"}, {"5", "-"}, {"6", ""}};
  for (const auto& [number, time] : rows) model.Rows()[number][kTime] = time;
  const std::pair<const char*, const char*> places[] = {{"2", "1"}, {"1", "2"}, {"3", "2"},
                                                        {"4", "4"}, {"5", "-"}, {"6", ""}};
  for (const auto& [number, place] : places) {
    EXPECT_EQ(model.PlaceOf(model.Rows()[number]), place) << "Nr. " << number;
  }
}

// --- Named days: short scripted days on the same driver and rules ------------------------------

class NamedRaceDay : public ::testing::Test {
 protected:
  RaceDay day{4711};
  void ExpectClean() { EXPECT_FALSE(day.Failed()) << day.Report(); }
};

// F5 F5 F9 F9 F7, four times: every start number from 1 to 8 once, each with its own time.
TEST_F(NamedRaceDay, FourRoundsOfResetsGiveStartNumbersOneToEight) {
  day.Begin(8);
  for (int round = 0; round < 4; ++round) {
    day.Advance(3200);
    day.Start(Channel::Key);
    day.Advance(3200);
    day.Start(Channel::Key);
    day.Advance(20'000 + 1000 * static_cast<uint32_t>(round));
    day.Stop(Channel::Key, false);
    day.Advance(1500);
    day.Stop(Channel::Key, false);
    day.Reset();
  }
  ExpectClean();
  EXPECT_EQ(day.Model().Rows().size(), 8u);
}

// A number missing from the starter list carries no one's name, not the racer's before it.
TEST_F(NamedRaceDay, ANumberNotInTheStarterListCarriesNoName) {
  day.Begin(10, {5});
  day.Advance(3200);
  day.Start(Channel::Key);  // Nr. 1
  day.Advance(30'000);
  day.Stop(Channel::Key, true);
  day.Advance(3200);
  day.StartNumber(5, Channel::Key);  // lane 2, typed in: not in the list
  day.Advance(30'000);
  day.Stop(Channel::Key, true);
  ExpectClean();
}

// The operator sorts the view by name; the next stop ranks by time all the same.
TEST_F(NamedRaceDay, PlacesFollowTheTimesWhateverTheViewIsSortedBy) {
  day.Begin(10);
  for (int i = 0; i < 3; ++i) {
    day.Advance(3200);
    day.Start(Channel::Key);
    day.Advance(40'000 - 5000 * static_cast<uint32_t>(i));
    day.Stop(Channel::Key, true);
  }
  day.SortBy(kName, false);
  day.SortBy(kNr, true);
  day.Advance(3200);
  day.Start(Channel::Key);
  day.Advance(33'000);
  day.Stop(Channel::Key, true);
  ExpectClean();
}

// The program is killed with two racers on the course and started again on what it left.
TEST_F(NamedRaceDay, ARestartContinuesTheRace) {
  day.Begin(20);
  for (int i = 0; i < 3; ++i) {
    day.Advance(3200);
    day.Start(Channel::Key);
    day.Advance(25'000);
    day.Stop(Channel::Key, true);
  }
  day.Advance(3200);
  day.Start(Channel::Barrier);
  day.Advance(3200);
  day.Start(Channel::Key);
  day.Advance(2000);
  day.KillAndRestart();
  day.Advance(30'000);
  day.Stop(Channel::Barrier, false);
  day.Advance(2000);
  day.Stop(Channel::Key, true);
  day.Advance(3200);
  day.Start(Channel::Key);
  ExpectClean();
}

// Killed with no one on the course: the lanes go on with their numbers, not with 1 and 2.
TEST_F(NamedRaceDay, ARestartKeepsTheLanesNumbers) {
  day.Begin(20);
  for (int i = 0; i < 3; ++i) {
    day.Advance(3200);
    day.Start(Channel::Key);
    day.Advance(25'000);
    day.Stop(Channel::Key, true);
  }
  day.KillAndRestart();
  day.Advance(3200);
  day.Start(Channel::Key);
  ExpectClean();
}

// A start impulse older than the running lane's start would put its racer before that lane's.
TEST_F(NamedRaceDay, AStartImpulseOlderThanARunningLanesStartIsRefused) {
  day.Begin(10);
  day.OlderStartImpulseRefused();
  ExpectClean();
}

// The first racer's finish impulse is lost and the second one's stops the first lane: the lost
// impulse is refused for the second lane; the crew takes the stop back and applies both.
TEST_F(NamedRaceDay, ALostFinishImpulseIsAppliedOnlyInTheCoursesOrder) {
  day.Begin(10);
  day.Advance(3200);
  day.Start(Channel::Key);
  day.Advance(5000);
  day.Start(Channel::Key);
  day.LostFinishImpulse();
  ExpectClean();
}

// A spectator stops the wrong run; the stop is taken back and its impulse is free again.
TEST_F(NamedRaceDay, ATakenBackStopFreesItsImpulse) {
  day.Begin(10);
  day.Advance(3200);
  day.Start(Channel::Key);
  day.Advance(12'000);
  day.Spectator();
  day.Advance(30'000);
  day.Stop(Channel::Barrier, true);
  ExpectClean();
}

// A finish impulse stamped before the start that the UI thread served first stops nothing.
TEST_F(NamedRaceDay, AFinishImpulseOlderThanTheStartNeverStopsTheLane) {
  day.Begin(10);
  day.StaleFinishImpulse();
  day.Advance(30'000);
  day.Stop(Channel::Key, true);
  ExpectClean();
}

// A spreadsheet's semicolon export with its head line: the head line is no racer.
TEST_F(NamedRaceDay, ASemicolonHeadLineIsNoRacer) {
  day.Begin(10);
  day.Advance(3200);
  day.Start(Channel::Key);
  day.Advance(30'000);
  day.Stop(Channel::Key, true);
  day.OpenSemicolonFile();
  day.SaveAndOpen();
  ExpectClean();
}

// The operator clicks a finished racer and presses UNFALL while the next racer finishes: only the
// chosen racer may be voided, and the accident can be taken back.
TEST_F(NamedRaceDay, AnAccidentVoidsTheChosenRowAndCanBeTakenBack) {
  day.Begin(10);
  day.Advance(3200);
  day.Start(Channel::Key);
  day.Advance(30'000);
  day.Stop(Channel::Key, true);
  day.Advance(3200);
  day.Start(Channel::Key);
  day.Advance(30'000);
  day.Accident("1", true);
  day.Accident("2", false);
  day.TakeBack();
  ExpectClean();
}

// A blocked barrier on each end, corrected from the journal.
TEST_F(NamedRaceDay, BlockedBarrierImpulsesAreAppliedFromTheJournal) {
  day.Begin(10);
  day.BlockedStartApplied();
  day.Advance(5000);
  day.Start(Channel::Barrier);
  day.BlockedFinishApplied();
  day.Advance(2000);
  day.Stop(Channel::Barrier, true);
  ExpectClean();
}

}  // namespace
}  // namespace bz::race_day
