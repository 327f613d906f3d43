#pragma once

// Sorting by keys summarised as 64-bit numbers: each key text is read once into a number whose
// order is the texts' order, the numbers are sorted without comparisons, and only texts whose
// numbers tie without saying everything are compared as texts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace bz {

// The summary of one key text. Keys that differ order their texts as the comparison does; equal
// keys mean equal texts only when both are exact, otherwise the texts decide.
struct SortKey {
  uint64_t value = 0;
  bool exact = true;
};

// The first `count` (at most 8) bytes of a text, big-endian, padded with zero bytes.
inline uint64_t LeadingBytes(std::string_view text, size_t count) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, text.data(), std::min(text.size(), count));
  uint64_t value = 0;
  for (unsigned char byte : bytes) value = value << 8 | byte;  // compiles to one byte swap
  return value;
}

// A text's first seven bytes, as unsigned bytes, and its length in the last byte: the byte-wise
// order (a prefix sorts first) for texts of up to seven bytes, exact for these.
inline SortKey BytesSortKey(std::string_view text) {
  const bool exact = text.size() <= 7;
  return {LeadingBytes(text, 7) | (exact ? text.size() : 0xFF), exact};
}

// A BytesSortKey of the text with the letters A to Z folded to lower case.
// All eight bytes at once: a byte below 128 that is at least 'A' and not above 'Z' gets 0x20 added
// (the length in the last byte, 0 to 7 or 0xFF, is never a letter).
inline uint64_t FoldAsciiKeyBytes(uint64_t value) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  const uint64_t low7 = value & ~kHigh;
  const uint64_t at_least_a = low7 + (0x80 - 'A') * kOnes;
  const uint64_t above_z = low7 + (0x80 - 'Z' - 1) * kOnes;
  const uint64_t upper = at_least_a & ~above_z & ~value & kHigh;
  return value + (upper >> 2);
}

struct KeyedPosition {
  uint64_t key = 0;
  uint32_t position = 0;
};

// Sorts by key, stably (equal keys keep their order), as a radix sort. `buffer` is scratch.
void SortByKey(std::vector<KeyedPosition>& items, std::vector<KeyedPosition>& buffer);

// Calls `sort_run(first, last)` for each run [first, last) of two or more equal keys in sorted
// items in which a key is not exact (`exact(item)`): the texts of such a run decide.
template <class Exact, class SortRun>
void ForEachUndecidedRun(const std::vector<KeyedPosition>& items, Exact exact, SortRun sort_run) {
  size_t first = 0;
  while (first < items.size()) {
    size_t last = first + 1;
    bool all_exact = exact(items[first]);
    while (last < items.size() && items[last].key == items[first].key) {
      all_exact = all_exact && exact(items[last]);
      ++last;
    }
    if (last - first > 1 && !all_exact) sort_run(first, last);
    first = last;
  }
}

}  // namespace bz
