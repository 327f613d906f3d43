/*
 * Sorts a race's racers into classes and ranks each class by total run time. RankByClass first
 * looks up each rule's column head in the protocol once. It then gives each racer to the first
 * rule that matches, or to an extra last class when none does. EntryOf sums a racer's runs and
 * marks the racer unplaced at the first run that is not timed. RankEntries orders and numbers each
 * class. ClassTableHeads and ClassEntryTexts build the head and the rows of one table layout from
 * those results.
 */
#include "results/class_ranking.h"

#include <algorithm>
#include <string_view>

#include "platform/locale_conversions.h"
#include "results/run_time_value.h"

namespace bz {
namespace {

// Only ASCII letters are folded, so multi-byte letters such as "Ä" and "ä" compare unequal.
char AsciiLower(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Blanks at both ends are ignored and ASCII case is folded, so " Herren" equals "herren".
bool SameValue(std::string_view a, std::string_view b) {
  a = TrimBlanks(a);
  b = TrimBlanks(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// A class rule ready to test racers: the column of its head looked up once.
struct PreparedRule {
  const ClassRule* rule;
  int column;  // -1: no column rule; -2: a head the protocol does not have
};

// A rule with no birth bound and no column matches every racer. A birth bound rejects a racer
// without a birth year. The bounds are inclusive, so 1990 to 1999 takes both 1990 and 1999.
bool Matches(const PreparedRule& prepared, const RacerResult& racer) {
  const ClassRule& rule = *prepared.rule;
  if (rule.born_from || rule.born_to) {
    if (!racer.birth_year) return false;
    if (rule.born_from && *racer.birth_year < *rule.born_from) return false;
    if (rule.born_to && *racer.birth_year > *rule.born_to) return false;
  }
  // A head the protocol lacks makes the rule match no racer at all.
  if (prepared.column == -2) return false;
  if (prepared.column >= 0 &&
      !SameValue(racer.texts[static_cast<std::size_t>(prepared.column)], rule.column_value)) {
    return false;
  }
  return true;
}

// Adds run times only while the runs are timed. The first other outcome becomes the reason and
// leaves place 0 (unplaced) with a partial total. A racer with no runs is placed with a total of
// 0.
ClassEntry EntryOf(const RaceResults& race, std::size_t racer_index) {
  ClassEntry entry;
  entry.racer = racer_index;
  for (const RunResult& run : race.racers[racer_index].runs) {
    if (run.outcome != RunOutcome::kTimed) {
      entry.reason = run.outcome;
      return entry;
    }
    entry.total_ms += run.time_ms;
  }
  entry.place = 1;  // placed; the real place follows when the class is sorted
  return entry;
}

// Placed entries come first, by ascending total; equal totals and all unplaced entries are ordered
// by start number. Equal totals share a place and the next entry takes its own index: totals 50,
// 50, 60 get places 1, 1, 3. behind_ms is measured from the front entry, the fastest. The
// numbering loop stops at the first unplaced entry.
void RankEntries(const RaceResults& race, std::vector<ClassEntry>& entries) {
  const auto number = [&race](const ClassEntry& e) { return race.racers[e.racer].start_number; };
  std::sort(entries.begin(), entries.end(), [&](const ClassEntry& a, const ClassEntry& b) {
    const bool a_placed = a.place != 0;
    const bool b_placed = b.place != 0;
    if (a_placed != b_placed) return a_placed;
    if (a_placed && a.total_ms != b.total_ms) return a.total_ms < b.total_ms;
    return number(a) < number(b);
  });
  for (std::size_t i = 0; i < entries.size() && entries[i].place != 0; ++i) {
    ClassEntry& entry = entries[i];
    const bool tied = i > 0 && entries[i - 1].total_ms == entry.total_ms;
    entry.place = tied ? entries[i - 1].place : static_cast<int>(i) + 1;
    entry.behind_ms = entry.total_ms - entries.front().total_ms;
  }
}

}  // namespace

// Rules are tried in table order and the first match wins, so a broad rule listed early takes
// racers before a narrower one. Each unknown head is reported once.
ClassResults RankByClass(const RaceResults& race, const ClassTable& classes) {
  ClassResults results;
  std::vector<PreparedRule> rules;
  rules.reserve(classes.size());
  for (const ClassRule& rule : classes) {
    PreparedRule prepared{&rule, -1};
    const std::string_view head = TrimBlanks(rule.column_head);
    if (!head.empty()) {
      // The rule counts as unknown until a trimmed protocol head equals its trimmed head. This
      // comparison is exact, not case-folded as in SameValue.
      prepared.column = -2;
      for (int col = 0; col < kRacerColumnCount; ++col) {
        if (TrimBlanks(race.heads[static_cast<std::size_t>(col)]) == head) {
          prepared.column = col;
          break;
        }
      }
      if (prepared.column == -2 &&
          std::find(results.unknown_column_heads.begin(), results.unknown_column_heads.end(),
                    head) == results.unknown_column_heads.end()) {
        results.unknown_column_heads.emplace_back(head);
      }
    }
    rules.push_back(prepared);
  }

  // One standing beyond the rules collects the racers no rule matches. The matching loop leaves c
  // equal to rules.size(), which is that standing's index.
  results.classes.resize(classes.size() + 1);
  for (std::size_t c = 0; c < classes.size(); ++c) results.classes[c].name = classes[c].name;
  results.classes.back().name = kNoClassName;
  results.classes.back().without_class = true;

  for (std::size_t r = 0; r < race.racers.size(); ++r) {
    std::size_t c = 0;
    while (c < rules.size() && !Matches(rules[c], race.racers[r])) ++c;
    results.classes[c].entries.push_back(EntryOf(race, r));
  }
  for (ClassStanding& standing : results.classes) RankEntries(race, standing.entries);
  return results;
}

std::vector<std::string> ClassTableHeads(const RaceResults& race) {
  std::vector<std::string> heads = {"Platz", "Nr.", "Name", "Vorname", "Jahrgang"};
  for (const int col : race.shown_free_columns) {
    heads.push_back(race.heads[static_cast<std::size_t>(col)]);
  }
  for (int run = 1; run <= race.run_count; ++run) heads.push_back(std::to_string(run) + ". Lauf");
  heads.emplace_back("Gesamt");
  heads.emplace_back(
      "R\xC3\xBC"
      "ckstand");
  return heads;
}

std::vector<std::string> ClassEntryTexts(const RaceResults& race, const ClassEntry& entry) {
  const RacerResult& racer = race.racers[entry.racer];
  std::vector<std::string> cells;
  // The seven fixed cells are place, number, three texts, total and behind.
  cells.reserve(7 + race.shown_free_columns.size() + racer.runs.size());
  cells.push_back(entry.place != 0 ? std::to_string(entry.place) : std::string());
  cells.push_back(std::to_string(racer.start_number));
  // A cell the protocol file left empty comes back as one blank.
  for (int col = 1; col <= 3; ++col) {
    cells.emplace_back(TrimBlanks(racer.texts[static_cast<std::size_t>(col)]));
  }
  for (const int col : race.shown_free_columns) {
    cells.emplace_back(TrimBlanks(racer.texts[static_cast<std::size_t>(col)]));
  }
  for (const RunResult& run : racer.runs) {
    if (run.outcome == RunOutcome::kTimed) {
      cells.push_back(ResultTimeText(run.time_ms));
    } else if (run.outcome == RunOutcome::kAccident) {
      cells.emplace_back("-");
    } else {
      cells.emplace_back();
    }
  }
  if (entry.place != 0) {
    cells.push_back(ResultTimeText(entry.total_ms));
    // The leader and anyone tied with the leader have behind_ms 0, so their cell stays empty.
    cells.push_back(entry.behind_ms > 0 ? "+" + ResultTimeText(entry.behind_ms) : std::string());
  } else {
    // An unplaced entry shows its reason in the total column and nothing in the behind column.
    cells.emplace_back(NotPlacedText(entry.reason));
    cells.emplace_back();
  }
  return cells;
}

// The count includes unplaced entries.
std::string ClassHeadingText(const ClassStanding& standing) {
  return standing.name + " (" + std::to_string(standing.entries.size()) + " Teilnehmer)";
}

}  // namespace bz
