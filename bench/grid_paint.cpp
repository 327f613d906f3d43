// Painting the protocol grid offscreen: the time of one paint of an 800 x 400 view with 100, 2,000
// and 20,000 rows (scrolled to the top and to the middle), and how many cell formats one paint asks
// for. Then the stop command's work on a 5,000-row protocol: a new run time, the re-rank and the
// repaint.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <random>
#include <string>
#include <vector>

#include "protocol/protocol_table.h"
#include "protocol_rows.h"
#include "widgets/sort_grid_view.h"

namespace {

using bz::ProtocolTable;
using bz::app::SortGridView;

// A protocol of `rows` runs in a view of the main window's usual size, with a counter of the
// cell formats asked.
struct PaintedProtocol {
  explicit PaintedProtocol(int rows) : table(bz::Locale::German(), {}), view(table.Grid()) {
    table.WriteHeads();
    table.ReplaceDataRows(bz::bench::ProtocolRows(rows, false));
    view.resize(800, 400);
    for (int col = 0; col < ProtocolTable::kColCount; ++col) table.Grid().SetColWidth(col, 84);
    view.Refresh();
    auto inner = table.Grid().OnGetCellFormat;
    table.Grid().OnGetCellFormat = [this, inner](bz::SortGrid& g, int col, int row,
                                                 bz::GridDrawState state, bz::FormatOptions& format,
                                                 bool& check_box, bool& combo_box, bool& ellipsis) {
      ++format_calls;
      inner(g, col, row, state, format, check_box, combo_box, ellipsis);
    };
    image = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  }
  void Paint() { view.viewport()->render(&image); }

  ProtocolTable table;
  SortGridView view;
  QImage image;
  long format_calls = 0;
};

void PaintAt(benchmark::State& state, bool middle) {
  PaintedProtocol protocol(static_cast<int>(state.range(0)));
  if (middle) protocol.table.Grid().SetTopRow(protocol.table.Grid().RowCount() / 2);
  protocol.Paint();
  protocol.format_calls = 0;
  for (auto _ : state) protocol.Paint();
  state.counters["formats/paint"] =
      static_cast<double>(protocol.format_calls) / static_cast<double>(state.iterations());
}

void BM_PaintTop(benchmark::State& state) {
  PaintAt(state, false);
}
void BM_PaintMiddle(benchmark::State& state) {
  PaintAt(state, true);
}

// One stop: the run time of a racer in the middle changes, the protocol is ranked again and the
// view paints.
void BM_StopReRankRepaint(benchmark::State& state) {
  PaintedProtocol protocol(static_cast<int>(state.range(0)));
  std::mt19937 rng(7);
  for (auto _ : state) {
    const int number = 1 + static_cast<int>(rng() % static_cast<unsigned>(state.range(0)));
    protocol.table.SetRunResult(std::to_string(number),
                                20000 + static_cast<int32_t>(rng() % 180000));
    protocol.table.RankProtocol();
    protocol.view.Refresh();
    protocol.Paint();
  }
}

BENCHMARK(BM_PaintTop)->Arg(100)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMiddle)->Arg(100)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopReRankRepaint)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
