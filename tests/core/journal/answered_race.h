#pragma once

#include <string>
#include <vector>

#include "../timing/race_fixture.h"
#include "journal/impulse_corrections.h"

namespace bz::test {

// The crew answers every question as `answer` says; the questions are kept.
struct Answers {
  bool answer = true;
  std::vector<std::string> questions;
};

inline RaceSessionOptions AnsweredBy(Answers& answers) {
  RaceSessionOptions options;
  options.ask_yes_no = [&answers](const std::string& question) {
    answers.questions.push_back(question);
    return answers.answer;
  };
  options.local_time = [] { return LocalTimestamp{"2024-02-03", "10:15:03.123"}; };
  return options;
}

// A race day whose questions the crew answers, read by start number.
struct AnsweredRace {
  // A barrier's line goes on and off again, stamped now by the port; the number of the entry the
  // line going on made.
  int StartBeam() { return Beam(kStatusDsr); }
  int FinishBeam() { return Beam(kStatusCts); }
  int Beam(uint32_t line) {
    race.barriers.OnModemLinesChanged(line, race.ticks.Now());
    const int number = journal.Entries().back().number;
    race.barriers.OnModemLinesChanged(0, race.ticks.Now());
    return number;
  }

  // A cell of the racer's row; "(keine Zeile)" when the number has no row.
  std::string Cell(int col, const std::string& start_number) const {
    const int row = race.protocol.FindRunRow(start_number);
    return row < 0 ? "(keine Zeile)" : race.Cell(col, row);
  }
  // The operator clicks the racer's name.
  void ClickRow(const std::string& start_number) {
    race.protocol.Grid().SetCurrentCell(ProtocolTable::kFamilyName,
                                        race.protocol.FindRunRow(start_number));
  }
  const JournalEntry& Last() const { return journal.Entries().back(); }

  Answers answers;
  RaceFixture race{AnsweredBy(answers)};
  ImpulseJournal& journal = race.session.Journal();
  ImpulseCorrections& corrections = race.session.Corrections();
};

}  // namespace bz::test
