// Ranking the protocol: sort by the run time (column 7, custom comparison of time texts) with the
// year of birth (column 3) as further key, on 9-column grids of 1,000 to 100,000 rows.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "controls/sort_grid.h"
#include "protocol_rows.h"

namespace {

using bz::SortGrid;
using bz::SortKind;

int CompareRunTimes(const std::string& a, const std::string& b) {
  auto len = [](const std::string& s) -> size_t { return s.empty() || s == "-" ? 19 : s.size(); };
  const size_t la = len(a), lb = len(b);
  if (la != lb) return la > lb ? 1 : -1;
  return a.compare(b);
}

void Configure(SortGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  grid.SetColCount(9);
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  grid.SortOptions().secondary_index = "3";
  grid.SortOptions().sort_col = 7;
  grid.OnGetSortStyle = [](SortGrid& g, int col, SortKind& style) {
    if (col == 7) {
      g.SortOptions().custom_compare = CompareRunTimes;
      style = SortKind::kCustom;
    } else {
      style = SortKind::kText;
    }
  };
}

void Load(SortGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  for (size_t r = 0; r < rows.size(); ++r) grid.SetRowTexts(static_cast<int>(r) + 1, rows[r]);
}

// The rows in random order before every sort.
void BM_RankShuffled(benchmark::State& state) {
  const auto rows = bz::bench::ProtocolRows(static_cast<int>(state.range(0)), true);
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
  const auto rows = bz::bench::ProtocolRows(static_cast<int>(state.range(0)), true);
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
