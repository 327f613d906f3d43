#pragma once

// Text comparisons of the sortable grid.

#include <string>
#include <string_view>

namespace bz {

// Byte-wise comparison as unsigned 8-bit characters; a prefix sorts first. Returns -1, 0 or 1.
int CompareBytes(std::string_view a, std::string_view b);

// Folds the letters A to Z to lower case; every other byte stays as it is.
void FoldAsciiCase(std::string& text);
inline bool HasAsciiUpper(std::string_view text) {
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}
bool EqualsFoldedAscii(std::string_view a, std::string_view b);

// Comparison of texts with embedded numbers ("Nr. 9" before "Nr. 12"): the differing parts of the
// two texts are compared as integers, byte-wise when they are not integers. Returns -1, 0 or 1.
int CompareEmbeddedNumbers(std::string_view a, std::string_view b);

}  // namespace bz
