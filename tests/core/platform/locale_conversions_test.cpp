/*
 * Tests the text readers of locale_conversions, each returning an empty optional when the text
 * does not parse. TextToFloat and TextToInt32 read numbers, TextToTime gives milliseconds of the
 * day, DateToDays gives a day count, and TextToDateTime joins a date and a time. Locale::German()
 * gives a comma decimal separator and day-first dates. Us sets a period separator, month-first
 * dates and a 12-hour time form.
 */
#include "platform/locale_conversions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace bz {
namespace {

// Only the fields these tests read are set; the rest keep Locale's defaults.
Locale Us() {
  Locale l;
  l.decimal_separator = '.';
  l.date_separator = '/';
  l.time_separator = ':';
  l.short_date_format = "M/d/yyyy";
  l.short_time_format = "h:mm AP";
  return l;
}

TEST(TextToFloat, ReadsNumbersWithTheLocaleDecimalSeparator) {
  struct Case {
    std::string text;
    std::optional<long double> value;
  };
  // Surrounding blanks are allowed, and the separator may have digits on one side only, but an
  // exponent needs digits. A period, grouping, hex, nan, inf and a value too large to hold are all
  // refused.
  const Case german[] = {
      {"1", 1.0L},  {"2,5", 2.5L},    {" -3,25 ", -3.25L}, {",5", 0.5L},    {"5,", 5.0L},
      {"+7", 7.0L}, {"1e3", 1000.0L}, {"1,5E-1", 0.15L},   {"", {}},        {"  ", {}},
      {"-", {}},    {"1.5", {}},      {"1.23,45", {}},     {"12,34,5", {}}, {"1e", {}},
      {"abc", {}},  {"1 000", {}},    {"+-1", {}},         {"1e99999", {}}, {",", {}},
      {"0x10", {}}, {"nan", {}},      {"inf", {}},         {"12a", {}},
  };
  for (const auto& c : german) {
    auto v = TextToFloat(c.text, Locale::German());
    ASSERT_EQ(v.has_value(), c.value.has_value()) << "'" << c.text << "'";
    if (v) {
      EXPECT_NEAR(static_cast<double>(*v), static_cast<double>(*c.value), 1e-12) << c.text;
    }
  }
  EXPECT_EQ(TextToFloat("1.5", Us()), 1.5L);
  EXPECT_FALSE(TextToFloat("1,5", Us()));
}

TEST(TextToInt32, ReadsDecimalIntegersInRange) {
  struct Case {
    std::string text;
    std::optional<int32_t> value;
  };
  // A leading blank is skipped but a trailing one is not, unlike TextToFloat; the whole int32
  // range reads, and one past its maximum fails.
  const Case cases[] = {
      {"12", 12},
      {"-5", -5},
      {"+7", 7},
      {" 9", 9},
      {"007", 7},
      {"9 ", {}},
      {"", {}},
      {"-", {}},
      {"+", {}},
      {"+-1", {}},
      {"1.0", {}},
      {"0x10", {}},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", {}},
      {"1e3", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt32(c.text), c.value) << "'" << c.text << "'";
}

// Ms(10, 30, 15, 500) is ((10*60+30)*60+15)*1000+500 = 37815500.
constexpr int64_t Ms(int h, int m, int s = 0, int ms = 0) {
  return ((int64_t{h} * 60 + m) * 60 + s) * 1000 + ms;
}

TEST(TextToTime, ReadsTheLocaleTimeForm) {
  struct Case {
    std::string text;
    std::optional<int64_t> ms;
  };
  // Hours run 0 to 23 and minutes and seconds 0 to 59. Seconds may take a comma and one to three
  // fraction digits read as milliseconds, so ,5 is 500. A marker is refused when the time format
  // has no AP.
  const Case german[] = {
      {"10:30", Ms(10, 30)},
      {"0:00", 0},
      {" 23:59:59 ", Ms(23, 59, 59)},
      {"10:30:15,5", Ms(10, 30, 15, 500)},
      {"7:05:09,123", Ms(7, 5, 9, 123)},
      {"24:00", {}},
      {"10", {}},
      {"10:60", {}},
      {"10:30:60", {}},
      {"12,34", {}},
      {"1.23,45", {}},
      {"", {}},
      {"10:30 PM", {}},
      {"10:30x", {}},
      {"10::30", {}},
      {"10:30:15,", {}},
      {"10:30:15,1234", {}},
  };
  for (const auto& c : german) {
    EXPECT_EQ(TextToTime(c.text, Locale::German()), c.ms) << "'" << c.text << "'";
  }
  // With AP, 12 AM is 0 and 12 PM is noon, while hours 13 and 0 with a marker fail, and a time
  // without a marker is read as 24-hour.
  const Case us[] = {
      {"10:30 PM", Ms(22, 30)}, {"12:00 AM", 0}, {"12:15 pm", Ms(12, 15)}, {"1:00am", Ms(1, 0)},
      {"13:00 PM", {}},         {"0:30 AM", {}}, {"15:00", Ms(15, 0)},     {"10:30 XM", {}},
  };
  for (const auto& c : us) EXPECT_EQ(TextToTime(c.text, Us()), c.ms) << "'" << c.text << "'";
}

TEST(DateToDays, CountsFromTheThirtiethOfDecember1899) {
  // Days before day 0 are negative. A leap day in a century year counts only when the year is
  // divisible by 400, and year 0 is refused.
  EXPECT_EQ(DateToDays(1899, 12, 30), 0);
  EXPECT_EQ(DateToDays(1900, 1, 1), 2);
  EXPECT_EQ(DateToDays(2000, 1, 1), 36526);
  EXPECT_EQ(DateToDays(1, 1, 1), -693593);
  EXPECT_EQ(DateToDays(2024, 2, 29), 45351);
  EXPECT_FALSE(DateToDays(2023, 2, 29));
  EXPECT_FALSE(DateToDays(1900, 2, 29));
  EXPECT_TRUE(DateToDays(2000, 2, 29));
  EXPECT_FALSE(DateToDays(2024, 4, 31));
  EXPECT_FALSE(DateToDays(2024, 13, 1));
  EXPECT_FALSE(DateToDays(2024, 1, 0));
  EXPECT_FALSE(DateToDays(0, 1, 1));
}

TEST(TextToDateTime, ReadsDatesInTheLocaleOrderWithAnOptionalTime) {
  const int64_t day = 86'400'000;
  const int64_t christmas = *DateToDays(2023, 12, 24) * day;
  struct Case {
    std::string text;
    std::optional<int64_t> ms;
  };
  // Two-digit years below 50 go to the 2000s, and 50 and above to the 1900s. A date needs all
  // three parts, a time may follow after blanks, and a time alone counts from day 0.
  const Case german[] = {
      {"24.12.2023", christmas},
      {"24.12.2023 18:30", christmas + Ms(18, 30)},
      {" 24.12.2023   18:30:05 ", christmas + Ms(18, 30, 5)},
      {"18:30", Ms(18, 30)},  // a time alone lies on day 0
      {"1.2.03", *DateToDays(2003, 2, 1) * day},
      {"1.2.49", *DateToDays(2049, 2, 1) * day},
      {"1.2.50", *DateToDays(1950, 2, 1) * day},
      {"1.2.99", *DateToDays(1999, 2, 1) * day},
      {"29.02.2024", *DateToDays(2024, 2, 29) * day},
      {"29.02.2023", {}},
      {"31.04.2024", {}},
      {"24.12", {}},
      {"24.12.2023x", {}},
      {"24.12.2023 25:00", {}},
      {"24.12.2023 x", {}},
      {"12/24/2023", {}},
      {"1", {}},
      {"1,5", {}},
      {"", {}},
  };
  for (const auto& c : german) {
    EXPECT_EQ(TextToDateTime(c.text, Locale::German()), c.ms) << "'" << c.text << "'";
  }
  EXPECT_EQ(TextToDateTime("12/24/2023 6:30 PM", Us()), christmas + Ms(18, 30));
  EXPECT_FALSE(TextToDateTime("24.12.2023", Us()));
  // The order of day, month and year comes from short_date_format, not from the separator.
  Locale iso;
  iso.date_separator = '-';
  iso.short_date_format = "yyyy-MM-dd";
  EXPECT_EQ(TextToDateTime("2023-12-24", iso), christmas);
}

}  // namespace
}  // namespace bz
