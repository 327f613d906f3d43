/*
 * Checks that FormatDatePanel writes the locale's short date, then three blanks, then the short
 * time, so changing short_date_format alters only the date part.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/locale.h"
#include "shell/date_panel.h"

namespace bz {
namespace {

TEST(DatePanel, ShortDateThreeBlanksShortTime) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_sec = 33;
  Locale german = Locale::German();
  german.short_date_format = "dd.MM.yy";
  EXPECT_EQ(FormatDatePanel(t, german), "05.01.24   14:07");
  EXPECT_EQ(FormatDatePanel(t, Locale::German()), "05.01.2024   14:07");

  Locale us;
  us.short_date_format = "M/d/yy";
  // With "AP" in the format, the hour 14 is shown as 2 followed by PM.
  us.short_time_format = "h:mm AP";
  EXPECT_EQ(FormatDatePanel(t, us), "1/5/24   2:07 PM");
}

}  // namespace
}  // namespace bz
