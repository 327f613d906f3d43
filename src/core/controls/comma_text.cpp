/*
 * Splits a comma text in one pass: leading blanks are skipped, and each entry is either quoted or
 * runs to the next blank or comma. The blanks and at most one comma after an entry are consumed,
 * so two adjacent commas yield an empty entry.
 */
#include "controls/comma_text.h"

namespace bz {
namespace {

bool IsBlank(char c) {
  auto u = static_cast<unsigned char>(c);
  // Byte 0 is not blank, so the main loop stops at a NUL.
  return u >= 1 && u <= ' ';
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> entries;
  size_t p = 0;
  const size_t n = text.size();
  while (p < n && IsBlank(text[p])) ++p;
  while (p < n && text[p] != '\0') {
    std::string entry;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            entry += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        entry += text[p++];
      }
    } else {
      size_t start = p;
      while (p<n&& static_cast<unsigned char>(text[p])> ' ' && text[p] != ',') ++p;
      entry.assign(text.substr(start, p - start));
    }
    entries.push_back(std::move(entry));
    while (p < n && IsBlank(text[p])) ++p;
    if (p < n && text[p] == ',') {
      do {
        ++p;
      } while (p < n && IsBlank(text[p]));
    }
  }
  return entries;
}

}  // namespace bz
