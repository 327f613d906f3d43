/*
 * Builds the racers of a race over all its runs from the protocol's rows and the rows of further
 * run files. CollectRaceResults takes the heads from the protocol's head row. It then walks every
 * run in order, matching rows to racers by start number through a map from number to index: it
 * creates a racer at the first row of a new number and records each run's outcome from the "Zeit"
 * cell. ReadRunFile supplies a later run's rows, and NotPlacedText gives the text shown for an
 * outcome without a time.
 */
#include "results/race_results.h"

#include <algorithm>
#include <unordered_map>

#include "platform/locale_conversions.h"
#include "protocol/file_io.h"
#include "protocol/protocol_file.h"
#include "protocol/protocol_table.h"
#include "protocol/text_encoding.h"
#include "results/class_table.h"
#include "results/run_time_value.h"

namespace bz {
namespace {

// The start number of a "Nr." cell: decimal digits, blanks around them allowed.
std::optional<int> StartNumberOf(std::string_view text) {
  text = TrimBlanks(text);
  // At most nine digits, so the number stays below 1000000000 and fits an int; "007" and "7" both
  // give 7.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int number = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    number = number * 10 + (ch - '0');
  }
  return number;
}

const std::string& CellOf(const std::vector<std::string>& row, int col) {
  static const std::string kEmpty;
  // A short row, or a negative column turned into a huge index, gives the empty string; being
  // static, it outlives the call.
  return static_cast<std::size_t>(col) < row.size() ? row[static_cast<std::size_t>(col)] : kEmpty;
}

RunResult RunResultOf(const std::vector<std::string>& row) {
  const std::string_view time = TrimBlanks(CellOf(row, ProtocolTable::kTime));
  if (time == "-") return {RunOutcome::kAccident, 0};
  if (const std::optional<int32_t> ms = ParseRunTimeText(time)) return {RunOutcome::kTimed, *ms};
  // A row exists, so the racer started: an empty cell, or text ParseRunTimeText refuses, counts as
  // not finished.
  return {RunOutcome::kNotFinished, 0};
}

}  // namespace

std::string_view NotPlacedText(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kTimed:
      return {};
    case RunOutcome::kNotStarted:
      return "nicht am Start";
    case RunOutcome::kNotFinished:
      return "nicht im Ziel";
    case RunOutcome::kAccident:
      return "Unfall";
  }
  // Reached only by a value outside the listed outcomes.
  return {};
}

RaceResults CollectRaceResults(const ProtocolRows& protocol,
                               const std::vector<ProtocolRows>& later_runs) {
  RaceResults results;
  static constexpr std::array<const char*, kRacerColumnCount> kDefaultHeads = {
      "Nr.", "Name", "Vorname", "Jahrgang", "Res 1", "Res 2"};
  for (int col = 0; col < kRacerColumnCount; ++col) {
    const std::size_t c = static_cast<std::size_t>(col);
    // Without a protocol there is no head row, so the default heads are used.
    results.heads[c] = protocol.empty() ? kDefaultHeads[c] : CellOf(protocol.front(), col);
  }
  for (const int col :
       {static_cast<int>(ProtocolTable::kFree1), static_cast<int>(ProtocolTable::kFree2)}) {
    const std::string_view head = TrimBlanks(results.heads[static_cast<std::size_t>(col)]);
    // A free column is shown only when its head differs from the default, such as "Verein" in
    // place of "Res 1".
    if (!head.empty() && head != kDefaultHeads[static_cast<std::size_t>(col)]) {
      results.shown_free_columns.push_back(col);
    }
  }
  results.run_count = 1 + static_cast<int>(later_runs.size());

  // The protocol's first row is its head row; later runs hold data rows only.
  std::size_t expected = protocol.empty() ? 0 : protocol.size() - 1;
  for (const ProtocolRows& run : later_runs) expected = std::max(expected, run.size());
  results.racers.reserve(expected);
  std::unordered_map<int, std::size_t> racer_of_number;
  racer_of_number.reserve(expected * 2);

  const auto take_run = [&](const ProtocolRows& rows, std::size_t first_row, std::size_t run) {
    for (std::size_t r = first_row; r < rows.size(); ++r) {
      const std::vector<std::string>& row = rows[r];
      const std::optional<int> number = StartNumberOf(CellOf(row, ProtocolTable::kStartNumber));
      if (!number) {
        // The row left empty after clearing is no racer and nothing to report.
        if (!TrimBlanks(CellOf(row, ProtocolTable::kStartNumber)).empty()) ++results.ignored_rows;
        continue;
      }
      // A new number maps to the index the racer takes when it is appended below.
      const auto [found, added] = racer_of_number.try_emplace(*number, results.racers.size());
      if (added) {
        RacerResult racer;
        racer.start_number = *number;
        for (int col = 0; col < kRacerColumnCount; ++col) {
          racer.texts[static_cast<std::size_t>(col)] = CellOf(row, col);
        }
        racer.birth_year = BirthYearOf(CellOf(row, ProtocolTable::kBirthYear));
        // Every run starts as kNotStarted, and a run with no row for the racer keeps it.
        racer.runs.resize(static_cast<std::size_t>(results.run_count));
        results.racers.push_back(std::move(racer));
      }
      RunResult& result = results.racers[found->second].runs[run];
      // A second row of the same number in one run: the first counts, as the protocol finds it.
      if (result.outcome != RunOutcome::kNotStarted) {
        ++results.ignored_rows;
        continue;
      }
      result = RunResultOf(row);
    }
  };
  // Row 1 skips the protocol's head row; run 0 is the protocol, and later runs follow as 1, 2 and
  // so on.
  take_run(protocol, 1, 0);
  for (std::size_t run = 0; run < later_runs.size(); ++run) take_run(later_runs[run], 0, run + 1);
  return results;
}

IoResultOf<ProtocolRows> ReadRunFile(const std::string& path) {
  IoResultOf<std::string> bytes = ReadChosenFileBytes(path, kMaxChosenFileBytes);
  if (!bytes) return bytes.error();
  std::optional<ProtocolRows> rows = ParseProtocolFile(*bytes, ProtocolTable::kColCount);
  if (!rows) return IoError{path, kNotTextReason, 0};
  return std::move(*rows);
}

std::string RunFileErrorText(const IoError& error) {
  return "Die Datei kann nicht als Lauf gelesen werden: " + error.Describe();
}

}  // namespace bz
