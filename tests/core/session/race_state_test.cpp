#include "session/race_state.h"

#include <gtest/gtest.h>

#include <string>

namespace bz {
namespace {

RaceState FullState() {
  RaceState state;
  state.lanes[0] = {17, 19, LaneRaceState::Run::kRunning, "17", 4294967000u, 0};
  state.lanes[1] = {12, 24, LaneRaceState::Run::kFinished, "12", 0, 61234};
  state.last_started_lane = 1;
  state.last_stopped_lane = 2;
  state.reset_enabled = true;
  state.boot_id = "8d1f6a52-0c1e-4f57-9f2c-3b7a1e0d4c11";
  state.starter_list_path = "/home/zeit/Rennen\t2026\\Liste\nneu.txt";
  state.starter_list_position = 6;
  state.heads = {"Nr.",   "Name", "Vorname", "Jahrgang", "Verein \xC3\xA4",
                 "Res 2", "Km/h", "Zeit",    "Platz"};
  return state;
}

TEST(RaceState, ComesBackAsItWasWritten) {
  const std::string text = FormatRaceState(FullState());
  EXPECT_EQ(ParseRaceState(text), FullState()) << text;
  // Every item on a line of its own, texts escaped.
  EXPECT_NE(text.find("starters\t6\t/home/zeit/Rennen\\t2026\\\\Liste\\nneu.txt\n"),
            std::string::npos)
      << text;
}

// Anything but a complete state of this program is no state: the race starts as without one.
TEST(RaceState, AnIncompleteOrForeignTextIsNoState) {
  const std::string text = FormatRaceState(FullState());
  const std::string cases[] = {
      "",
      text.substr(0, text.size() - 1),       // cut off in its last line
      text.substr(0, text.find("lane\t2")),  // a lane missing
      "bergzeit2x-race-state 2\n" + text.substr(text.find('\n') + 1),
      text + "lane\t1\t17\t19\tflying\t17\t0\n",  // a run of no known kind
      text + "lane\t3\t1\t3\tidle\t\t0\n",        // no third lane
      text + "commands\t3\t0\t0\n",               // lane numbers are 0 to 2
      text + "boot\tbad\\escape\n",
  };
  for (const std::string& broken : cases) {
    EXPECT_FALSE(ParseRaceState(broken).has_value()) << broken;
  }
  // A later program's additions are skipped.
  EXPECT_EQ(ParseRaceState(text + "weather\tsnow\n"), FullState());
}

TEST(RaceState, LivesBesideTheBackup) {
  EXPECT_EQ(RaceStatePath("/srv/zeit/Bergzeit2x-Sicherungsdatei.txt"),
            "/srv/zeit/Bergzeit2x-Sicherungsdatei.zustand");
}

TEST(RaceState, ThisBootHasAnId) {
  const std::string id = ReadSystemBootId();
  EXPECT_EQ(id.size(), 36u) << id;
  EXPECT_EQ(ReadSystemBootId(), id);
}

}  // namespace
}  // namespace bz
