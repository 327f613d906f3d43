#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_result.h"
#include "protocol/protocol_rows.h"

namespace bz {

// What one run gave a racer.
enum class RunOutcome {
  kTimed,        // a time in "Zeit"
  kNotStarted,   // no row with the racer's start number
  kNotFinished,  // a row without a time (empty, or a text that is no time)
  kAccident,     // "-": the run was voided
};

// Why a racer without a time in some run is not placed: "nicht am Start", "nicht im Ziel",
// "Unfall"; empty for a timed run.
std::string_view NotPlacedText(RunOutcome outcome);

struct RunResult {
  RunOutcome outcome = RunOutcome::kNotStarted;
  int32_t time_ms = 0;  // only for kTimed: the time as recorded, in whole hundredths
};

// The protocol columns that describe the racer (start number to "Res 2"); a class rule may name
// any of them by its head.
inline constexpr int kRacerColumnCount = 6;

// One racer over all runs.
struct RacerResult {
  int start_number = 0;
  // The cells "Nr." to "Res 2" of the first run that has a row for the racer, as they are there.
  std::array<std::string, kRacerColumnCount> texts;
  std::optional<int> birth_year;  // the "Jahrgang" cell when it holds four digits
  std::vector<RunResult> runs;    // one per run, in run order
};

// The racers of a race over one or more runs, typed, in the order they first appear.
struct RaceResults {
  // The protocol's heads of the racer columns ("Nr." to "Res 2"), as the protocol shows them.
  std::array<std::string, kRacerColumnCount> heads;
  // The free columns ("Res 1", "Res 2") that a starter list gave a head of its own ("Verein"):
  // these are shown with the results.
  std::vector<int> shown_free_columns;
  int run_count = 0;
  std::vector<RacerResult> racers;
  // Data rows whose "Nr." is no start number, and later rows of a number already seen in the
  // same run (the first row of a number counts, as in the protocol).
  int ignored_rows = 0;
};

// The racers of the protocol (`protocol`: the head row and the data rows, as the protocol holds
// them: the first run) and of further runs (`later_runs`: the data rows of each run's protocol
// file, ParseProtocolFile). Racers are matched by start number: the number in "Nr." after blanks
// are trimmed, leading zeros ignored. A racer only in a later run is added after the protocol's.
RaceResults CollectRaceResults(const ProtocolRows& protocol,
                               const std::vector<ProtocolRows>& later_runs);

// The data rows of a run's protocol file, read as the protocol's own files are read: only a
// regular file of at most kMaxChosenFileBytes, without blocking; else why it cannot be read.
IoResultOf<ProtocolRows> ReadRunFile(const std::string& path);

// "Die Datei kann nicht als Lauf gelesen werden: " with the reason and the path.
std::string RunFileErrorText(const IoError& error);

}  // namespace bz
