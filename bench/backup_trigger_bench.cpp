// What a change of the protocol costs the UI thread for the backup: copying
// the table out of the grid and handing it to the backup's worker.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "protocol/backup_writer.h"
#include "protocol/protocol_table.h"

namespace {

void BM_TriggerBackup(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  bz::ProtocolTable protocol;
  protocol.WriteHeads();
  auto& grid = protocol.Grid();
  grid.SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    grid.SetRowTexts(r, {std::to_string(r), "Mustermann", "Erika", "1990", "SC Berg", "", "58,8",
                         "1.01,23", std::to_string(r)});
  }
  const auto folder = std::filesystem::temp_directory_path() / "bz-backup-bench";
  std::filesystem::create_directories(folder);
  bz::BackupWriter writer((folder / "Bergzeit2x-Sicherungsdatei.txt").string());
  for (auto _ : state) writer.Submit(protocol.AllRows());
  if (const bz::IoResult written = writer.Flush(); !written) {
    state.SkipWithError(("backup not written: " + written.error().Describe()).c_str());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TriggerBackup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
