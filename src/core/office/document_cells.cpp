/*
 * Quotes cells for a TAB-separated line and splits such a line into its fields again, undoing that
 * quoting.
 */
#include "office/document_cells.h"

namespace bz {

namespace {

bool NeedsQuotes(std::string_view cell) {
  for (const char c : cell) {
    // Any byte up to the blank counts, TAB included; bytes above 127, as in UTF-8, never need
    // quotes.
    if (static_cast<unsigned char>(c) <= ' ' || c == '"') return true;
  }
  return false;
}

}  // namespace

std::string QuoteDocumentCell(std::string_view cell) {
  if (!NeedsQuotes(cell)) return std::string(cell);
  std::string quoted = "\"";
  for (const char c : cell) {
    // Doubling: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::vector<std::string> SplitDocumentLine(std::string_view line) {
  std::vector<std::string> fields;
  size_t i = 0;
  for (;;) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
    }
    while (i < line.size() && line[i] != '\t') field += line[i++];
    fields.push_back(std::move(field));
    // An empty line, or one ending in a TAB, still yields a last empty field.
    if (i >= line.size()) break;
    ++i;  // the TAB
  }
  return fields;
}

}  // namespace bz
