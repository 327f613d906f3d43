// Ranking a finished race: sort by time (secondary key "Jahrgang") and write
// the places, as every stop does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "protocol/protocol_table.h"
#include "protocol/run_time_text.h"

namespace {

std::vector<std::vector<std::string>> RandomRace(int rows) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int32_t> time_ms(20000, 200000);
  std::uniform_int_distribution<int> year(1950, 2015);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<std::vector<std::string>> out;
  out.reserve(rows);
  for (int i = 0; i < rows; ++i) {
    const bool voided = percent(random) < 5;
    const int32_t ms = time_ms(random);
    out.push_back({std::to_string(i + 1), "Name" + std::to_string(i), "Vorname",
                   std::to_string(year(random)), "SC Berg", "",
                   voided ? "-" : bz::SpeedText(1000, ms, ','), voided ? "-" : bz::RunTimeText(ms),
                   voided ? "-" : ""});
  }
  return out;
}

// The program keeps one protocol table; before each ranking its rows are loaded again in the
// race's (unsorted) order.
void BM_RankProtocol(benchmark::State& state) {
  const auto rows = RandomRace(static_cast<int>(state.range(0)));
  bz::ProtocolTable protocol;
  protocol.WriteHeads();
  auto& grid = protocol.Grid();
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t r = 0; r < rows.size(); ++r) grid.SetRowTexts(static_cast<int>(r) + 1, rows[r]);
    state.ResumeTiming();
    protocol.RankProtocol();
    benchmark::DoNotOptimize(grid.Cell(8, 1));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RankProtocol)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor beside it: sorting the race's time texts alone, as plain strings.
void BM_SortTimeTextsFloor(benchmark::State& state) {
  const auto rows = RandomRace(static_cast<int>(state.range(0)));
  std::vector<std::string> times;
  times.reserve(rows.size());
  for (const auto& row : rows) times.push_back(row[7]);
  std::vector<std::string> work;
  for (auto _ : state) {
    state.PauseTiming();
    work = times;
    state.ResumeTiming();
    std::sort(work.begin(), work.end());
    benchmark::DoNotOptimize(work.front());
  }
}
BENCHMARK(BM_SortTimeTextsFloor)->Arg(10000)->Unit(benchmark::kMillisecond);

// And the floor of sorting short keys: the time texts' first eight bytes as numbers.
void BM_SortShortKeysFloor(benchmark::State& state) {
  const auto rows = RandomRace(static_cast<int>(state.range(0)));
  std::vector<uint64_t> keys;
  for (const auto& row : rows) {
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < row[7].size() ? uint8_t(row[7][i]) : 0);
    keys.push_back(key);
  }
  std::vector<uint64_t> work;
  for (auto _ : state) {
    state.PauseTiming();
    work = keys;
    state.ResumeTiming();
    std::sort(work.begin(), work.end());
    benchmark::DoNotOptimize(work.front());
  }
}
BENCHMARK(BM_SortShortKeysFloor)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
