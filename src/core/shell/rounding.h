#pragma once

#include <cmath>
#include <cstdint>

namespace bz {

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). Values beyond the 32-bit range saturate; NaN gives 0.
inline int32_t RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  double r = std::round(x);  // halves away from zero
  if (std::fabs(x - std::trunc(x)) == 0.5 && std::fmod(r, 2.0) != 0.0) {
    r -= std::copysign(1.0, x);
  }
  return static_cast<int32_t>(r);
}

}  // namespace bz
