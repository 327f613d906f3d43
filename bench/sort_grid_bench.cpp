// Ranking the protocol: sort by the run time (column 7, custom comparison of time texts) with the
// year of birth (column 3) as further key, on 9-column grids of 1,000 to 100,000 rows.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "controls/sort_grid.h"

namespace {

using bz::SortGrid;
using bz::SortKind;

int CompareRunTimes(const std::string& a, const std::string& b) {
  auto len = [](const std::string& s) -> size_t { return s.empty() || s == "-" ? 19 : s.size(); };
  const size_t la = len(a), lb = len(b);
  if (la != lb) return la > lb ? 1 : -1;
  return a.compare(b);
}

// "12,34" below a minute, "1.23,45" from a minute on.
std::string RunTimeText(int hundredths) {
  const int minutes = hundredths / 6000;
  const int seconds = hundredths / 100 % 60;
  const int rest = hundredths % 100;
  std::string s = minutes > 0 ? std::to_string(minutes) + "." : "";
  if (minutes > 0 && seconds < 10) s += "0";
  s += std::to_string(seconds) + ",";
  if (rest < 10) s += "0";
  return s + std::to_string(rest);
}

std::vector<std::vector<std::string>> ProtocolRows(int count) {
  std::mt19937 rng(2024);
  std::vector<std::vector<std::string>> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i) {
    const bool voided = rng() % 20 == 0;
    const int time = 2000 + static_cast<int>(rng() % 18000);  // 20 s to 3:20
    rows.push_back({std::to_string(i + 1), "Name" + std::to_string(rng() % 500),
                    "Vorname" + std::to_string(rng() % 300), std::to_string(1950 + rng() % 60), "",
                    "", voided ? "-" : "58,8", voided ? "-" : RunTimeText(time),
                    voided ? "-" : ""});
  }
  return rows;
}

void Configure(SortGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  grid.SetColCount(9);
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  grid.SortOptions().SecondaryIndex = "3";
  grid.SortOptions().SortCol = 7;
  grid.OnGetSortStyle = [](SortGrid& g, int col, SortKind& style) {
    if (col == 7) {
      g.SortOptions().CustomCompare = CompareRunTimes;
      style = SortKind::ssCustom;
    } else {
      style = SortKind::ssNormal;
    }
  };
}

void Load(SortGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  for (size_t r = 0; r < rows.size(); ++r) grid.SetRowTexts(static_cast<int>(r) + 1, rows[r]);
}

// The rows in random order before every sort.
void BM_RankShuffled(benchmark::State& state) {
  const auto rows = ProtocolRows(static_cast<int>(state.range(0)));
  SortGrid grid;
  Configure(grid, rows);
  for (auto _ : state) {
    state.PauseTiming();
    Load(grid, rows);
    state.ResumeTiming();
    grid.SortByColumn(7);
    benchmark::DoNotOptimize(grid.Cell(7, 1));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The usual case: the protocol is ranked again after one more stop, so it is nearly sorted.
void BM_RankAgain(benchmark::State& state) {
  const auto rows = ProtocolRows(static_cast<int>(state.range(0)));
  SortGrid grid;
  Configure(grid, rows);
  Load(grid, rows);
  grid.SortByColumn(7);
  for (auto _ : state) {
    grid.SortByColumn(7);
    benchmark::DoNotOptimize(grid.Cell(7, 1));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_RankShuffled)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankAgain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
