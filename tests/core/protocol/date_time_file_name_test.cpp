/*
 * Checks that DateTimeFileName turns a broken-down time into year-month-day-hour-minute with every
 * part zero-padded, and that CurrentDateTimeFileName gives a 16-character name of digits with
 * dashes at fixed places.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "protocol/date_time_file_name.h"

namespace bz {
namespace {

std::tm Time(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // Seconds are set but appear in none of the expected names, so a name that carried them would
  // fail.
  t.tm_sec = 59;
  return t;
}

TEST(DateTimeFileName, FillsEveryPartWithZeros) {
  struct Case {
    std::tm time;
    const char* name;
  };
  const Case cases[] = {
      {Time(2026, 12, 6, 17, 58), "2026-12-06-17-58"},
      {Time(2027, 1, 2, 3, 4), "2027-01-02-03-04"},
      {Time(2030, 10, 31, 0, 0), "2030-10-31-00-00"},
      {Time(999, 5, 5, 5, 5), "0999-05-05-05-05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeFileName(c.time), c.name);
  }
}

TEST(CurrentDateTimeFileName, HasTheFormOfAFileName) {
  const std::string name = CurrentDateTimeFileName();
  ASSERT_EQ(name.size(), 16u) << name;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // As in "2026-12-06-17-58": dashes at indices 4, 7, 10 and 13, digits everywhere else.
    if (i == 4 || i == 7 || i == 10 || i == 13) {
      EXPECT_EQ(name[i], '-') << name;
    } else {
      EXPECT_TRUE(name[i] >= '0' && name[i] <= '9') << name;
    }
  }
}

}  // namespace
}  // namespace bz
