/*
 * Turns classes typed as text into a checked ClassTable and back. CheckClassRules trims each field
 * and refuses the whole table at the first class that breaks a rule, with a German message naming
 * that class's line. TextsOf renders a rule as texts again. CheckClassTable runs a built table
 * through TextsOf and CheckClassRules, so both paths keep the same rules. BirthYearOf is also used
 * by the race results for a racer's "Jahrgang" cell.
 */
#include "results/class_table.h"

#include <set>
#include <string_view>

#include "platform/locale_conversions.h"

namespace bz {
namespace {

// The table file separates fields by tabs and lines by line breaks, so such a character inside a
// text would split a field or a line when the file is read back.
bool HoldsLineOrTab(std::string_view text) {
  return text.find_first_of("\t\r\n") != std::string_view::npos;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

std::optional<int> BirthYearOf(std::string_view text) {
  text = TrimBlanks(text);
  // Exactly four characters after trimming, all digits: " 2014 " gives 2014, while "214" or "+214"
  // give none.
  if (text.size() != 4) return std::nullopt;
  int year = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    year = year * 10 + (ch - '0');
  }
  return year;
}

ClassTableCheck CheckClassRules(const std::vector<ClassRuleTexts>& rules, int first_line) {
  ClassTable table;
  table.reserve(rules.size());
  std::set<std::string, std::less<>> names;
  // Advances only after a class is accepted, so a refusal reports first_line plus the index of the
  // refused class.
  int line = first_line;
  const auto refuse = [&line](std::string message) {
    ClassTableCheck check;
    check.line = line;
    check.message = "Zeile " + std::to_string(line) + ": " + message;
    return check;
  };
  for (const ClassRuleTexts& texts : rules) {
    for (const std::string* text :
         {&texts.name, &texts.born_from, &texts.born_to, &texts.column_head, &texts.column_value}) {
      if (HoldsLineOrTab(*text)) {
        return refuse("Tabulator oder Zeilenumbruch in " + Quoted(*text) + " ist nicht erlaubt");
      }
    }
    ClassRule rule;
    rule.name = std::string(TrimBlanks(texts.name));
    if (rule.name.empty()) return refuse("Die Klasse hat keinen Namen");
    // That name is reserved for the racers no class takes, which the ranking adds after the
    // table's classes.
    if (rule.name == kNoClassName) {
      return refuse(Quoted(rule.name) + " steht f\xC3\xBCr die L\xC3\xA4ufer ohne Klasse");
    }
    if (!names.insert(rule.name).second) {
      return refuse("Die Klasse " + Quoted(rule.name) + " steht zweimal in der Tabelle");
    }
    // An empty year stays unset and leaves that end of the range open; a year that is not empty
    // must be four digits.
    for (const auto& [text, year] :
         {std::pair{&texts.born_from, &rule.born_from}, std::pair{&texts.born_to, &rule.born_to}}) {
      const std::string_view trimmed = TrimBlanks(*text);
      if (trimmed.empty()) continue;
      *year = BirthYearOf(trimmed);
      if (!*year) return refuse("Jahrgang " + Quoted(trimmed) + " ist keine Jahreszahl");
    }
    // Equal years are allowed: 2014 to 2014 is a class of one birth year.
    if (rule.born_from && rule.born_to && *rule.born_from > *rule.born_to) {
      return refuse("Jahrgang von " + std::to_string(*rule.born_from) + " liegt nach bis " +
                    std::to_string(*rule.born_to));
    }
    rule.column_head = std::string(TrimBlanks(texts.column_head));
    rule.column_value = std::string(TrimBlanks(texts.column_value));
    if (!rule.column_head.empty() && rule.column_value.empty()) {
      return refuse("Zur Spalte " + Quoted(rule.column_head) + " fehlt der Wert");
    }
    if (rule.column_head.empty() && !rule.column_value.empty()) {
      return refuse("Zum Wert " + Quoted(rule.column_value) + " fehlt die Spalte");
    }
    table.push_back(std::move(rule));
    ++line;
  }
  ClassTableCheck check;
  check.table = std::move(table);
  return check;
}

ClassRuleTexts TextsOf(const ClassRule& rule) {
  const auto year_text = [](const std::optional<int>& year) {
    return year ? std::to_string(*year) : std::string();
  };
  return {rule.name, year_text(rule.born_from), year_text(rule.born_to), rule.column_head,
          rule.column_value};
}

ClassTableCheck CheckClassTable(const ClassTable& table) {
  std::vector<ClassRuleTexts> texts;
  texts.reserve(table.size());
  for (const ClassRule& rule : table) texts.push_back(TextsOf(rule));
  ClassTableCheck check = CheckClassRules(texts);
  // The checked table is the trimmed one; a table that differs from it (blanks around a name)
  // would not come back from its file as it went in.
  if (check.ok() && *check.table != table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      if ((*check.table)[i] != table[i]) {
        ClassTableCheck refused;
        refused.line = static_cast<int>(i) + 1;
        refused.message = "Zeile " + std::to_string(refused.line) +
                          ": Leerzeichen am Anfang oder Ende eines Textes der Klasse " +
                          Quoted(table[i].name) + " sind nicht erlaubt";
        return refused;
      }
    }
  }
  return check;
}

}  // namespace bz
