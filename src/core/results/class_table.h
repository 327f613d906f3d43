#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bz {

// One class of a race: a name, a range of birth years and, optionally, a value that one protocol
// column must hold. The column is named by its head as the protocol shows it, so that a head a
// starter list gave ("Geschlecht", "Verein") works as well as "Res 2".
struct ClassRule {
  std::string name;
  std::optional<int> born_from;  // empty: no lower bound
  std::optional<int> born_to;    // empty: no upper bound
  std::string column_head;       // empty: no column rule
  std::string column_value;

  friend bool operator==(const ClassRule&, const ClassRule&) = default;
};

// The classes in the order a racer is tried against them: the first that matches takes the racer.
using ClassTable = std::vector<ClassRule>;

// A class as the operator typed it, every field as text; years may be empty (open).
struct ClassRuleTexts {
  std::string name;
  std::string born_from;
  std::string born_to;
  std::string column_head;
  std::string column_value;

  friend bool operator==(const ClassRuleTexts&, const ClassRuleTexts&) = default;
};

// The name of the racers that match no class.
inline constexpr const char* kNoClassName = "ohne Klasse";

// A class table, or why it was refused: `message` is German, for the operator, and names the line
// (counted from 1) it is about; `line` is that number, 0 when a file could not be read at all.
struct ClassTableCheck {
  std::optional<ClassTable> table;
  int line = 0;
  std::string message;

  bool ok() const { return table.has_value(); }
};

// The year of a birth-year text: four digits, blanks around them allowed; anything else is none.
std::optional<int> BirthYearOf(std::string_view text);

// Checks the classes as typed and turns them into a table; the first bad one refuses the whole
// table. `first_line` is the number the first class is reported as (a file's head line comes
// before it). Refused: a class without a name, a name given twice or the name "ohne Klasse", a
// year that is not four digits, a range whose start lies after its end, a column without a value
// or a value without a column, a tab or line break in any text (the table file could not hold it).
ClassTableCheck CheckClassRules(const std::vector<ClassRuleTexts>& rules, int first_line = 1);

// The same checks on a table that already holds numbers: the message of the first class that breaks
// a rule, empty when every class is sound.
ClassTableCheck CheckClassTable(const ClassTable& table);

// A class as texts again (years as four digits, open as empty), for an editor and the file.
ClassRuleTexts TextsOf(const ClassRule& rule);

}  // namespace bz
