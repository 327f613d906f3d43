#pragma once

#include <cstdint>
#include <string>

namespace bz {

// "Zeit" text of a run: hours:minutes.seconds,hundredths without leading
// zeros or separators (0,45 / 12,34 / 1.23,45 / 1:02.03,04); hours wrap at 100.
std::string RunTimeText(int32_t elapsed_ms);

// "Km/h" text: course length over the run time, one decimal with the locale's
// separator. A run of 0 ms gives 0,0.
std::string SpeedText(int length_m, int32_t elapsed_ms, char decimal_separator);

}  // namespace bz
