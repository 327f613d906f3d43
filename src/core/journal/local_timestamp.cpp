/*
 * Reads the system clock once and formats that instant in local time as a date and a time of day
 * to the millisecond.
 */
#include "journal/local_timestamp.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace bz {

LocalTimestamp CurrentLocalTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const auto since_epoch = now.time_since_epoch();
  const std::time_t seconds = static_cast<std::time_t>(
      std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
  // Taken from the same reading as the seconds, so the two agree.
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char date[32];
  char time[32];
  // The remainders hold each number to its field width; year 10000 would print as 0000.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", (local.tm_year + 1900) % 10000,
                (local.tm_mon + 1) % 100, local.tm_mday % 100);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", local.tm_hour % 100, local.tm_min % 100,
                local.tm_sec % 100, ms);
  return LocalTimestamp{date, time};
}

}  // namespace bz
