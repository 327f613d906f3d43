#pragma once

#include <functional>
#include <string>

namespace bz {

// The local date and time of day of an impulse, to the millisecond.
struct LocalTimestamp {
  std::string date;         // yyyy-mm-dd
  std::string time_of_day;  // hh:mm:ss.mmm
};

using LocalClock = std::function<LocalTimestamp()>;

// The system clock's local date and time now.
LocalTimestamp CurrentLocalTimestamp();

}  // namespace bz
