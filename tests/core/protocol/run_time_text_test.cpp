/*
 * Table-driven checks that RunTimeText writes milliseconds as hours, minutes, seconds and
 * hundredths without leading zero parts, and that SpeedText writes a speed in km/h with one
 * decimal and the given separator.
 */
#include "protocol/run_time_text.h"

#include <gtest/gtest.h>

namespace bz {
namespace {

TEST(RunTimeText, DropsLeadingZerosAndSeparators) {
  struct Case {
    int32_t ms;
    const char* text;
  };
  // Hundredths are cut, not rounded: 9 ms gives "0,00". 3723040 ms is 1 h 2 min 3.04 s, so it
  // gives "1:02.03,04".
  const Case cases[] = {
      {0, "0,00"},
      {9, "0,00"},
      {50, "0,05"},
      {450, "0,45"},
      {12340, "12,34"},
      {60000, "1.00,00"},
      {83450, "1.23,45"},
      {600000, "10.00,00"},
      {3599990, "59.59,99"},
      {3605000, "1:00.05,00"},
      {3723040, "1:02.03,04"},
      {36000000, "10:00.00,00"},
      {360000000, "0,00"},  // hours wrap at 100
      {360000000 + 83450, "1.23,45"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunTimeText(c.ms), c.text) << c.ms;
}

TEST(SpeedText, OneDecimalWithTheLocaleSeparator) {
  struct Case {
    int length_m;
    int32_t ms;
    char separator;
    const char* text;
  };
  // The speed is length over time in km/h: 1000 m in 36000 ms gives 100.0. 999000 m in 1000 ms
  // gives 3596400.0, so a large speed is written in full.
  const Case cases[] = {
      {1000, 36000, ',', "100,0"}, {1000, 61234, ',', "58,8"},
      {0, 36000, ',', "0,0"},      {1000, 0, ',', "0,0"},  // a run of 0 ms has no speed to compute
      {1000, 36000, '.', "100.0"}, {999000, 1000, ',', "3596400,0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SpeedText(c.length_m, c.ms, c.separator), c.text) << c.length_m << "/" << c.ms;
  }
}

}  // namespace
}  // namespace bz
