#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "results/class_table.h"
#include "results/race_results.h"

namespace bz {

// One racer's line in a class.
struct ClassEntry {
  std::size_t racer = 0;  // index into RaceResults::racers
  int place = 0;          // place in the class; 0: not placed
  int64_t total_ms = 0;   // sum of the run times; only when placed
  int64_t behind_ms = 0;  // time behind the class winner; only when placed
  // Why the racer is not placed: the outcome of the first run without a time.
  RunOutcome reason = RunOutcome::kTimed;
};

// A class with its racers: the placed ones by total (ties share the place and the time behind, in
// order of start number), then the ones not placed, by start number.
struct ClassStanding {
  std::string name;
  bool without_class = false;  // the racers no class took ("ohne Klasse")
  std::vector<ClassEntry> entries;
};

struct ClassResults {
  // The classes in the table's order, then "ohne Klasse"; each also when it has no racers.
  std::vector<ClassStanding> classes;
  // Heads named by class rules that no racer column of the protocol has: such a class takes no
  // racer, which the operator should be told.
  std::vector<std::string> unknown_column_heads;
};

// Puts every racer into the first class whose rules match and ranks each class over all runs.
// A class matches a racer when the racer's birth year lies in its range (a racer without a
// four-digit year only matches a class open at both ends) and, with a column rule, the racer's cell
// in the column of that head holds the value (blanks around ignored, letters A-Z in either case).
// A racer is placed only with a time in every run.
ClassResults RankByClass(const RaceResults& race, const ClassTable& classes);

// The heads of a class's table: "Platz", "Nr.", "Name", "Vorname", "Jahrgang", the shown free
// columns' heads, "1. Lauf" and so on, "Gesamt", "Rückstand".
std::vector<std::string> ClassTableHeads(const RaceResults& race);

// The cells of an entry under those heads: the place (empty when not placed), the racer's texts,
// each run's time ("-" after an accident, empty without a time), the total or the reason for not
// being placed, and the time behind ("+1,23"; empty for the winner and when not placed).
std::vector<std::string> ClassEntryTexts(const RaceResults& race, const ClassEntry& entry);

// The heading of a class: its name and its number of racers, "U10 weiblich (12 Teilnehmer)".
std::string ClassHeadingText(const ClassStanding& standing);

}  // namespace bz
