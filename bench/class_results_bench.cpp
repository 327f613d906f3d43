// Results by class for a whole race: from the protocol rows of two runs to the ranked classes
// (typed rows, matching by start number, classes by year and a column, places and time behind).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "protocol/protocol_rows.h"
#include "protocol/run_time_text.h"
#include "results/class_ranking.h"
#include "results/results_page.h"

namespace {

struct TwoRuns {
  bz::ProtocolRows first;   // head row and data rows, as the protocol holds them
  bz::ProtocolRows second;  // data rows of the second run's file
};

// `racers` racers born 1950 to 2019, half of them "w" in "Geschlecht"; one in twenty voids a run,
// one in fifty misses the second run, and the second run comes in another order.
TwoRuns RandomRace(int racers) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> time_ms(20000, 200000);
  std::uniform_int_distribution<int> year(1950, 2019);
  std::uniform_int_distribution<int> percent(0, 99);
  TwoRuns runs;
  runs.first.push_back(
      {"Nr.", "Name", "Vorname", "Jahrgang", "Verein", "Geschlecht", "Km/h", "Zeit", "Platz"});
  const auto row = [&](int number, const std::string& born, const std::string& sex) {
    const bool voided = percent(random) < 5;
    const int32_t ms = time_ms(random) / 10 * 10;
    return std::vector<std::string>{std::to_string(number),
                                    "Name" + std::to_string(number % 977),
                                    "Vorname",
                                    born,
                                    "SC Verein " + std::to_string(number % 40),
                                    sex,
                                    voided ? "-" : bz::SpeedText(1000, ms, ','),
                                    voided ? "-" : bz::RunTimeText(ms),
                                    voided ? "-" : ""};
  };
  std::vector<std::pair<std::string, std::string>> racer_data;
  for (int i = 1; i <= racers; ++i) {
    racer_data.emplace_back(std::to_string(year(random)), percent(random) < 50 ? "w" : "m");
    runs.first.push_back(row(i, racer_data.back().first, racer_data.back().second));
  }
  for (int i = racers; i >= 1; --i) {
    if (percent(random) < 2) continue;
    const auto& [born, sex] = racer_data[static_cast<std::size_t>(i) - 1];
    runs.second.push_back(row(i, born, sex));
  }
  return runs;
}

// Ten age groups of seven years, each for "w" and "m".
bz::ClassTable TwentyClasses() {
  bz::ClassTable classes;
  for (int group = 0; group < 10; ++group) {
    const int from = 2019 - 7 * (group + 1) + 1;
    for (const char* sex : {"w", "m"}) {
      classes.push_back(
          {"AK " + std::to_string(group) + " " + sex, from, from + 6, "Geschlecht", sex});
    }
  }
  return classes;
}

void BM_ClassResults(benchmark::State& state) {
  const TwoRuns runs = RandomRace(static_cast<int>(state.range(0)));
  const std::vector<bz::ProtocolRows> later_runs = {runs.second};
  const bz::ClassTable classes = TwentyClasses();
  for (auto _ : state) {
    const bz::RaceResults race = bz::CollectRaceResults(runs.first, later_runs);
    const bz::ClassResults ranked = bz::RankByClass(race, classes);
    benchmark::DoNotOptimize(ranked.classes.front().entries.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClassResults)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The page for the same race, for comparison (it is written on demand, not on every stop).
void BM_ClassResultsPage(benchmark::State& state) {
  const TwoRuns runs = RandomRace(static_cast<int>(state.range(0)));
  const bz::RaceResults race = bz::CollectRaceResults(runs.first, {runs.second});
  const bz::ClassResults ranked = bz::RankByClass(race, TwentyClasses());
  for (auto _ : state) {
    const std::string page = bz::FormatClassResultsPage("Rennen", "heute", race, ranked);
    benchmark::DoNotOptimize(page.data());
  }
}
BENCHMARK(BM_ClassResultsPage)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
