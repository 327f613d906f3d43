/*
 * Formats a broken-down time as year-month-day-hour-minute for use in file names.
 */
#include "protocol/date_time_file_name.h"

#include <algorithm>
#include <cstdio>

namespace bz {

std::string DateTimeFileName(const std::tm& time) {
  char text[64];
  std::snprintf(text, sizeof text, "%4d-%2d-%2d-%2d-%2d", time.tm_year + 1900, time.tm_mon + 1,
                time.tm_mday, time.tm_hour, time.tm_min);
  std::string name(text);
  // Width padding writes blanks, which become zeros: month 3 gives " 3" and then "03".
  std::replace(name.begin(), name.end(), ' ', '0');
  return name;
}

std::string CurrentDateTimeFileName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTimeFileName(local);
}

}  // namespace bz
