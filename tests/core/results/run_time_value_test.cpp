/*
 * Checks the Zeit text parser against the protocol's writer, RunTimeText. Every accepted form
 * round-trips to the same milliseconds, and every malformed text gives no value. ResultTimeText
 * must match RunTimeText within the parser's range and write hours above 99 without wrapping.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/run_time_text.h"
#include "results/run_time_value.h"

namespace bz {
namespace {

TEST(ParseRunTimeText, ReadsEveryFormOfTheZeitText) {
  struct Case {
    const char* text;
    int32_t ms;
  };
  // The forms grow from s,hh to m.ss,hh to h:mm.ss,hh. For example, 12:34.56,78 is 12*3600000 +
  // 34*60000 + 56780 = 45296780 ms.
  const Case cases[] = {
      {"0,00", 0},
      {"0,45", 450},
      {"9,87", 9870},
      {"12,34", 12340},
      {"59,99", 59990},
      {"1.00,00", 60000},
      {"1.23,45", 83450},
      {"59.59,99", 3599990},
      {"1:00.05,00", 3605000},
      {"12:34.56,78", 45296780},
      {"99:59.59,99", 359999990},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRunTimeText(c.text), c.ms) << c.text;
    // The inverse of the protocol's own text, so the time is the one recorded.
    EXPECT_EQ(RunTimeText(c.ms), c.text);
  }
}

TEST(ParseRunTimeText, ReadsBackWhatRunTimeTextWroteAcrossTheRange) {
  // A step of 997 ms changes the last digit on each pass, so the cut to hundredths is hit with
  // varied remainders; for example, 997 reads back as 990.
  for (int32_t ms = 0; ms < 4'000'000; ms += 997) {
    const int32_t recorded = ms / 10 * 10;  // the text holds hundredths
    EXPECT_EQ(ParseRunTimeText(RunTimeText(ms)), recorded) << RunTimeText(ms);
  }
}

TEST(ParseRunTimeText, AnythingElseIsNoTime) {
  // Each text breaks one rule: no spaces or signs, exactly two digits after the comma, no leading
  // zero on the first field, seconds and minutes below 60, and hours of at most two digits.
  const char* const texts[] = {"",
                               "-",
                               " ",
                               "9,87 ",
                               " 9,87",
                               "9.87",
                               "9,8",
                               "9,876",
                               "09,87",
                               "00,45",
                               "60,00",
                               "1.5,00",
                               "1.60,00",
                               "60.00,00",
                               "01.23,45",
                               "0.23,45",
                               "1:0.05,00",
                               "1:60.00,00",
                               "0:00.05,00",
                               "100:00.00,00",
                               "1:00:00.00,00",
                               "+1,23",
                               "9,8a",
                               "a,bc",
                               ",45",
                               "1.,45",
                               "1:.23,45"};
  for (const char* text : texts) EXPECT_EQ(ParseRunTimeText(text), std::nullopt) << text;
}

TEST(ResultTimeText, WritesTimesAsTheProtocolDoesAndNeverWrapsTheHours) {
  for (const int32_t ms : {0, 450, 9870, 60000, 83450, 3605000, 359999990}) {
    EXPECT_EQ(ResultTimeText(ms), RunTimeText(ms)) << ms;
  }
  // These times lie past the parser's 99 hours. For example, 2 * 359999990 = 719999980 ms is 199 h
  // 59 min 59.98 s.
  EXPECT_EQ(ResultTimeText(int64_t{100} * 3600 * 1000 + 5000), "100:00.05,00");
  EXPECT_EQ(ResultTimeText(2 * int64_t{359999990}), "199:59.59,98");
}

}  // namespace
}  // namespace bz
