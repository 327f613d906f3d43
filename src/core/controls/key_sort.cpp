#include "controls/key_sort.h"

#include <array>
#include <utility>

namespace bz {

void SortByKey(std::vector<KeyedPosition>& items, std::vector<KeyedPosition>& buffer) {
  if (items.size() < 2) return;
  // Six digits of 11 bits: fewer passes over the items than bytes, counts that stay in cache.
  constexpr int kBits = 11, kDigits = 6;
  constexpr uint64_t kMask = (1u << kBits) - 1;
  std::vector<uint32_t> counts(size_t{kDigits} << kBits);
  for (const KeyedPosition& item : items) {
    for (int d = 0; d < kDigits; ++d)
      ++counts[(size_t{1} * d << kBits) + ((item.key >> (kBits * d)) & kMask)];
  }
  buffer.resize(items.size());
  for (int d = 0; d < kDigits; ++d) {
    uint32_t* count = &counts[size_t{1} * d << kBits];
    const int shift = kBits * d;
    if (count[(items.front().key >> shift) & kMask] == items.size()) continue;  // one value
    uint32_t start = 0;
    for (size_t v = 0; v <= kMask; ++v) start += std::exchange(count[v], start);
    for (const KeyedPosition& item : items) buffer[count[(item.key >> shift) & kMask]++] = item;
    items.swap(buffer);
  }
}

}  // namespace bz
