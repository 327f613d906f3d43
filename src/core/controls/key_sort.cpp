#include "controls/key_sort.h"

#include <array>
#include <utility>

namespace bz {

uint64_t LeadingBytes(std::string_view text, size_t count) {
  uint64_t value = 0;
  for (size_t i = 0; i < 8; ++i) {
    value <<= 8;
    if (i < count && i < text.size()) value |= static_cast<unsigned char>(text[i]);
  }
  return value;
}

SortKey BytesSortKey(std::string_view text) {
  const bool exact = text.size() <= 7;
  return {LeadingBytes(text, 7) | (exact ? text.size() : 0xFF), exact};
}

void SortByKey(std::vector<KeyedPosition>& items, std::vector<KeyedPosition>& buffer) {
  if (items.size() < 2) return;
  std::array<std::array<uint32_t, 256>, 8> counts{};
  for (const KeyedPosition& item : items) {
    for (int b = 0; b < 8; ++b) ++counts[b][(item.key >> (8 * b)) & 0xFF];
  }
  buffer.resize(items.size());
  for (int b = 0; b < 8; ++b) {
    auto& count = counts[b];
    if (count[(items.front().key >> (8 * b)) & 0xFF] == items.size()) continue;  // one value
    uint32_t start = 0;
    for (uint32_t& c : count) start += std::exchange(c, start);
    for (const KeyedPosition& item : items) buffer[count[(item.key >> (8 * b)) & 0xFF]++] = item;
    items.swap(buffer);
  }
}

}  // namespace bz
