// Protocol file speed: formatting and parsing large protocols, and the time BackupWriter::Submit
// takes on the calling (user-interface) thread. The goal for Submit with 10,000 rows is below
// 2 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "protocol/backup_writer.h"
#include "protocol/protocol_file.h"

namespace {

bz::ProtocolRows MakeProtocol(int runs) {
  bz::ProtocolRows rows = {
      {"Nr.", "Name", "Vorname", "Jahrgang", "Res 1", "Res 2", "Km/h", "Zeit", "Platz"}};
  rows.reserve(static_cast<std::size_t>(runs) + 1);
  for (int i = 1; i <= runs; ++i) {
    rows.push_back({std::to_string(i), "Müller-Lüdenscheid", "Jürgen",
                    std::to_string(1950 + i % 60), "SC Gämsen", "",
                    std::to_string(40 + i % 50) + ",5",
                    "1." + std::to_string(10 + i % 50) + "," + std::to_string(10 + i % 90),
                    std::to_string(i)});
  }
  return rows;
}

void BM_FormatProtocolFile(benchmark::State& state) {
  const bz::ProtocolRows rows = MakeProtocol(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(bz::FormatProtocolFile(rows));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FormatProtocolFile)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ParseProtocolFile(benchmark::State& state) {
  const std::string bytes = bz::FormatProtocolFile(MakeProtocol(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    benchmark::DoNotOptimize(bz::ParseProtocolFile(bytes, 9));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseProtocolFile)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A folder for the backup file of one benchmark, removed at the end.
class BenchFolder {
 public:
  BenchFolder() : path_((std::filesystem::temp_directory_path() / "bz-bench-XXXXXX").string()) {
    if (mkdtemp(path_.data()) == nullptr) path_.clear();
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  bool ok() const { return !path_.empty(); }
  std::string File() const { return path_ + "/Bergzeit2x-Sicherungsdatei.txt"; }

 private:
  std::string path_;
};

// Waits for the backup; a write that failed stops the benchmark, whose times would mean nothing.
bool Flushed(bz::BackupWriter& writer, benchmark::State& state) {
  const bz::IoResult written = writer.Flush();
  if (!written) state.SkipWithError(("backup not written: " + written.error().Describe()).c_str());
  return written.ok();
}

// Submit() as the program calls it after a start or a stop: with a copy of the grid's table,
// while the worker is idle. Only the call is timed; the write it starts is waited for untimed.
void BM_BackupWriterSubmit(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const bz::ProtocolRows rows = MakeProtocol(static_cast<int>(state.range(0)));
  bz::BackupWriter writer(folder.File());
  for (auto _ : state) {
    writer.Submit(rows);
    state.PauseTiming();
    if (!Flushed(writer, state)) break;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BackupWriterSubmit)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Submit() back to back, so that every call meets a write in progress on the worker thread
// (which competes for the processor).
void BM_BackupWriterSubmitWhileWriting(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const bz::ProtocolRows rows = MakeProtocol(static_cast<int>(state.range(0)));
  bz::BackupWriter writer(folder.File());
  for (auto _ : state) {
    writer.Submit(rows);
  }
  Flushed(writer, state);  // after the timed loop
}
BENCHMARK(BM_BackupWriterSubmitWhileWriting)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Submit() with a table the caller hands over (std::move): no copy at all.
void BM_BackupWriterSubmitMoved(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const bz::ProtocolRows rows = MakeProtocol(static_cast<int>(state.range(0)));
  bz::BackupWriter writer(folder.File());
  for (auto _ : state) {
    state.PauseTiming();
    if (!Flushed(writer, state)) break;
    bz::ProtocolRows copy = rows;
    state.ResumeTiming();
    writer.Submit(std::move(copy));
  }
  Flushed(writer, state);
}
BENCHMARK(BM_BackupWriterSubmitMoved)->Arg(10'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
