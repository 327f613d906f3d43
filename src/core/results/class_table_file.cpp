/*
 * Reads and writes the class table as a tab-separated text file. Writing checks the table with
 * CheckClassTable, then formats a head line and one line per class from TextsOf and replaces the
 * file whole. Reading decodes the bytes, splits them into lines and fields, and skips blank lines
 * and a leading head line. It then hands the texts to CheckClassRules, whose line, counted in
 * classes, is mapped back to the line of the file.
 */
#include "results/class_table_file.h"

#include <vector>

#include "protocol/file_io.h"
#include "protocol/text_encoding.h"
#include "protocol/text_lines.h"

namespace bz {
namespace {

// The fields of a class in the order of the head line: name, years from and to, column head,
// value.
constexpr std::size_t kFieldCount = 5;

// n tabs give n+1 fields, so even an empty line yields one field, which IsHeadLine relies on.
std::vector<std::string_view> SplitAtTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', pos);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(pos));
      return fields;
    }
    fields.push_back(line.substr(pos, tab - pos));
    pos = tab + 1;
  }
}

bool IsHeadLine(const std::vector<std::string_view>& fields) {
  std::string_view first = fields.front();
  while (!first.empty() && first.back() == ' ') first.remove_suffix(1);
  while (!first.empty() && first.front() == ' ') first.remove_prefix(1);
  return first == "Klasse";
}

ClassTableCheck Refused(int line, std::string message) {
  ClassTableCheck check;
  check.line = line;
  check.message = "Zeile " + std::to_string(line) + ": " + std::move(message);
  return check;
}

}  // namespace

std::string FormatClassTableFile(const ClassTable& table) {
  std::string text = kClassTableHeadLine;
  text += "\r\n";
  for (const ClassRule& rule : table) {
    const ClassRuleTexts texts = TextsOf(rule);
    text += texts.name + '\t' + texts.born_from + '\t' + texts.born_to + '\t' + texts.column_head +
            '\t' + texts.column_value + "\r\n";
  }
  return EncodeForFile(text);
}

ClassTableCheck ParseClassTableFile(std::string_view bytes) {
  const std::string text = DecodeText(bytes);
  const std::vector<std::string_view> lines = SplitTextLines(text);
  std::vector<ClassRuleTexts> rules;
  std::vector<int> line_of_rule;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line_number = static_cast<int>(i) + 1;
    if (lines[i].find_first_not_of(" \t") == std::string_view::npos) continue;
    const std::vector<std::string_view> fields = SplitAtTabs(lines[i]);
    // Only the first line is tested for the head, and only by its first field trimmed of spaces.
    if (i == 0 && IsHeadLine(fields)) continue;
    if (fields.size() > kFieldCount) {
      return Refused(
          line_number,
          "Mehr als f\xC3\xBCnf Felder (Klasse, Jahrgang von, Jahrgang bis, Spalte, Wert)");
    }
    ClassRuleTexts texts;
    std::string* const targets[kFieldCount] = {&texts.name, &texts.born_from, &texts.born_to,
                                               &texts.column_head, &texts.column_value};
    // A line with fewer fields leaves the rest empty: open years and no column rule.
    for (std::size_t f = 0; f < fields.size(); ++f) *targets[f] = std::string(fields[f]);
    rules.push_back(std::move(texts));
    // Blank and head lines are skipped but still counted, so this is the class's line as the file
    // shows it.
    line_of_rule.push_back(line_number);
  }
  ClassTableCheck check = CheckClassRules(rules);
  if (!check.ok()) {
    // The check counts the classes; the operator needs the line of the file.
    const std::string prefix = "Zeile " + std::to_string(check.line) + ": ";
    return Refused(line_of_rule[static_cast<std::size_t>(check.line) - 1],
                   check.message.substr(prefix.size()));
  }
  return check;
}

ClassTableCheck ReadClassTableFile(const std::string& path) {
  const IoResultOf<std::string> bytes = ReadChosenFileBytes(path, kMaxClassTableFileBytes);
  if (!bytes) {
    ClassTableCheck check;
    check.message = "Die Klassentabelle kann nicht gelesen werden: " + bytes.error().Describe();
    // line stays 0: the file could not be read at all.
    return check;
  }
  return ParseClassTableFile(*bytes);
}

IoResult WriteClassTableFile(const std::string& path, const ClassTable& table) {
  const ClassTableCheck check = CheckClassTable(table);
  if (!check.ok()) return IoResult::Fail("", check.message);  // the message names the line
  const IoResult written = WriteFileAtomically(path, FormatClassTableFile(table));
  if (!written) {
    IoError failure = written.error();
    failure.reason = "Die Klassentabelle kann nicht gespeichert werden: " + failure.reason;
    return IoResult::Fail(std::move(failure));
  }
  return IoResult::Ok();
}

}  // namespace bz
