#pragma once

#include <cstdint>

namespace bz {

// The platform's millisecond tick counter: 32 bits, wrapping. Differences are
// taken modulo 2^32, so a run that spans the wrap still measures correctly.
class TickCounter {
 public:
  virtual ~TickCounter() = default;
  virtual uint32_t Now() const = 0;
};

// Milliseconds of the monotonic clock, cut to 32 bits.
class SteadyTickCounter final : public TickCounter {
 public:
  uint32_t Now() const override;
};

// Elapsed milliseconds from `start` to `stop`, modulo 2^32, as a signed number.
inline int32_t ElapsedMs(uint32_t start, uint32_t stop) {
  return static_cast<int32_t>(stop - start);
}

}  // namespace bz
