/*
 * Checks FormatDateTime's pattern letters against fixed std::tm values.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/date_time_format.h"

namespace bz {
namespace {

// std::tm counts years from 1900 and months from 0; MakeTime takes calendar numbers and leaves the
// other fields zero.
std::tm MakeTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(FormatDateTime, PatternLetters) {
  const std::tm morning = MakeTime(2024, 3, 7, 9, 5, 4);
  const std::tm evening = MakeTime(2009, 12, 24, 23, 59, 58);
  const std::tm midnight = MakeTime(2000, 1, 1, 0, 0, 0);
  const std::tm noon = MakeTime(2000, 1, 1, 12, 30, 0);
  struct Case {
    const char* pattern;
    const std::tm* time;
    const char* expected;
  };
  // Doubled letters pad to two digits. With AP or ap, h counts 1 to 12, so hour 0 prints 12 AM and
  // hour 12 prints 12 PM, and the marker keeps the pattern's case. Quoted text is copied, two
  // single quotes give one, and a lone y is copied as it is.
  const Case cases[] = {
      {"dd.MM.yyyy", &morning, "07.03.2024"},
      {"d.M.yy", &morning, "7.3.24"},
      {"dd.MM.yy", &evening, "24.12.09"},
      {"M/d/yy", &morning, "3/7/24"},
      {"yyyy-MM-dd", &evening, "2009-12-24"},
      {"HH:mm", &morning, "09:05"},
      {"H:mm:ss", &morning, "9:05:04"},
      {"HH:mm:ss", &evening, "23:59:58"},
      {"h:mm AP", &morning, "9:05 AM"},
      {"hh:mm ap", &evening, "11:59 pm"},
      {"h:mm AP", &midnight, "12:00 AM"},
      {"h:mm AP", &noon, "12:30 PM"},
      // Without AP the h letters count 0-23.
      {"h:mm", &evening, "23:59"},
      {"H 'h' mm", &morning, "9 h 05"},
      {"HH'h'mm''", &morning, "09h05'"},
      {"'it''s' H", &morning, "it's 9"},
      {"y/yy", &midnight, "y/00"},
      {"", &morning, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTime(c.pattern, *c.time), c.expected) << c.pattern;
  }
}

}  // namespace
}  // namespace bz
