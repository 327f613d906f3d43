/*
 * Splits text into line views in one pass; CR LF, a lone LF or a lone CR each end one line.
 */
#include "protocol/text_lines.h"

namespace bz {

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '\r' || c == '\n') {
      lines.push_back(text.substr(start, pos - start));
      ++pos;
      if (c == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      start = pos;
    } else {
      ++pos;
    }
  }
  // After a final line end, start equals the size, so no empty last line is added.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace bz
