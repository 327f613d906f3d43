/*
 * Reads the monotonic clock in milliseconds and keeps only the low 32 bits, so the count wraps.
 */
#include "platform/tick_counter.h"

#include <chrono>

namespace bz {

uint32_t SteadyTickCounter::Now() const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

}  // namespace bz
