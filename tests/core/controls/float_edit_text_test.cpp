/*
 * Tests the text helpers behind the edit control. ParseFloatText reads a whole string, with a
 * given decimal separator, into an optional value. FormatFloatText writes fixed-point text with a
 * set number of decimals. ApplyFloatTyping decides whether a typed character may enter the text at
 * the current selection, and may rewrite the text itself. All three are tested from tables, and a
 * failing case prints its text or name.
 */
#include "controls/float_edit_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace bz {
namespace {

// Accepted texts have an optional sign, digits with at most one separator and an optional
// exponent; there must be at least one mantissa digit and, after an e, exponent digits.
// Whitespace, the other separator, grouping, hex, inf, nan and an overflowing exponent are all
// refused.
TEST(ParseFloatText, ReadsDecimalNumbersWithTheLocaleSeparator) {
  struct Case {
    const char* text;
    char sep;
    std::optional<long double> value;
  };
  const Case cases[] = {
      {"15,0", ',', 15.0L},
      {"-2,5", ',', -2.5L},
      {"+3", ',', 3.0L},
      {"5,", ',', 5.0L},
      {",5", ',', 0.5L},
      {"-0", ',', 0.0L},
      {"1e2", ',', 100.0L},
      {"1E-2", ',', 0.01L},
      {"1,5e+1", ',', 15.0L},
      {"007", ',', 7.0L},
      {"1.5", '.', 1.5L},
      // Everything else is refused.
      {"", ',', std::nullopt},
      {"-", ',', std::nullopt},
      {",", ',', std::nullopt},
      {"-,", ',', std::nullopt},
      {"e", ',', std::nullopt},
      {"E", ',', std::nullopt},
      {"1e", ',', std::nullopt},
      {"1e-", ',', std::nullopt},
      {"e5", ',', std::nullopt},
      {"1,2,3", ',', std::nullopt},
      {"1.5", ',', std::nullopt},
      {"1,5", '.', std::nullopt},
      {" 1", ',', std::nullopt},
      {"1 ", ',', std::nullopt},
      {"--1", ',', std::nullopt},
      {"1e2e3", ',', std::nullopt},
      {"12x", ',', std::nullopt},
      {"1.000,5", ',', std::nullopt},
      {"0x10", ',', std::nullopt},
      {"inf", ',', std::nullopt},
      {"nan", ',', std::nullopt},
      {"1e99999", ',', std::nullopt},
  };
  for (const auto& c : cases) {
    const auto v = ParseFloatText(c.text, c.sep);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (v) {
      // The comparison is in double, so tiny long double differences from parsing values such as
      // 0,01 do not fail the test.
      EXPECT_DOUBLE_EQ(static_cast<double>(*v), static_cast<double>(*c.value)) << c.text;
    }
  }
}

// Rounding goes half away from zero, a shown zero carries no sign, and digits above 18 count as
// 18. For example, 998,95 + 0,1 shows as 999,05, and 9,999 carries into 10,00. 1e17 is still
// written in fixed point, while 1e20 switches to exponent form without trailing zeros.
TEST(FormatFloatText, WritesFixedPointWithExactlyDigitsDecimals) {
  struct Case {
    long double value;
    int digits;
    char sep;
    const char* text;
  };
  const Case cases[] = {
      {2.5L, 2, ',', "2,50"},
      {2500 / 1000.0L, 2, ',', "2,50"},  // 2500 m course as km
      {3000 / 1000.0L, 1, ',', "3,0"},   // 3000 ms lock-out as s
      {0, 1, ',', "0,0"},
      {-2.5L, 1, ',', "-2,5"},
      {2.5L, 0, ',', "3"},  // half away from zero
      {-2.5L, 0, ',', "-3"},
      {0.125L, 2, ',', "0,13"},
      {998.95L + 0.1L, 2, ',', "999,05"},
      {9.999L, 2, ',', "10,00"},  // carry into a new digit
      {0.0005L, 3, ',', "0,001"},
      {-0.001L, 2, ',', "0,00"},  // no sign on a shown zero
      {1234567.891L, 2, '.', "1234567.89"},
      {0.1L, 18, ',', "0,100000000000000000"},
      {123.456L, 25, ',', "123,456000000000000000"},  // digits above 18 count as 18
      {1e17L, 0, ',', "100000000000000000"},
      {1e20L, 2, ',', "1E20"},
      {-1.5e20L, 2, ',', "-1,5E20"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloatText(c.value, c.digits, c.sep), c.text)
        << static_cast<double>(c.value) << " digits " << c.digits;
  }
}

// Exponent-form text must parse back to exactly the same long double.
TEST(FormatFloatText, ExponentFormReadsBack) {
  const auto v = ParseFloatText(FormatFloatText(-1.5e20L, 2, ','), ',');
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, -1.5e20L);
}

// Each case gives the text and selection before the key, the key, the bounds, the digits and the
// expected verdict. rewritten is non-null only when the rule replaces the text itself, and then
// the new selection is checked as well.
struct TypingCase {
  const char* what;
  const char* text;
  int sel_start, sel_length;
  char32_t ch;
  long double min, max;
  int digits;
  bool accept;
  const char* rewritten = nullptr;  // text the rule writes itself
  int new_sel_start = 0, new_sel_length = 0;
};

// The candidate is the text with the selection replaced by the key, and it must parse and lie
// within Min..Max: "0" against Min 0,1 is refused, and "1e2" against Max 1000 is accepted.
// Decimals beyond digits are refused unless an exponent follows. Only a lowercase e is typed, and
// never at the end. A minus is allowed only when Min is negative. Control chars always pass. A
// selection past the end is clamped.
TEST(ApplyFloatTyping, FollowsTheTypingRule) {
  const TypingCase cases[] = {
      {"third decimal", "5,0", 3, 0, '0', 1, 600, 1, false},
      {"digit in front", "5,0", 0, 0, '1', 1, 600, 1, true},
      {"above max", "95,0", 0, 0, '9', 1, 600, 1, false},
      {"lone minus whatever the range", "5,0", 0, 3, '-', 1, 600, 1, false, "-0", 1, 1},
      {"lone separator", "5,0", 0, 3, ',', 0.1L, 999, 2, false, "0,0", 2, 1},
      {"five after the separator rule", "0,0", 2, 1, '5', 0.1L, 999, 2, true},
      {"zero alone is below min", "", 0, 0, '0', 0.1L, 999, 2, false},
      {"e between digits", "12", 1, 0, 'e', 0, 1000, 1, true},
      {"e at the end", "12", 2, 0, 'e', 0, 1000, 1, false},
      {"e gives more than max", "12", 1, 0, 'e', 0, 99, 1, false},
      {"capital E not typed", "12", 1, 0, 'E', 0, 1000, 1, false},
      {"decimals not counted with exponent", "1,5e1", 3, 0, '2', 0, 100, 1, true},
      {"letter", "12", 2, 0, 'a', 0, 1000, 1, false},
      {"plus sign", "12", 0, 0, '+', 0, 1000, 1, false},
      {"other separator", "12", 2, 0, '.', 0, 1000, 1, false},
      {"umlaut", "12", 2, 0, U'\u00e4', 0, 1000, 1, false},
      {"space", "12", 2, 0, ' ', 0, 1000, 1, false},
      {"backspace passes", "12", 2, 0, 8, 0, 1000, 1, true},
      {"control character passes", "", 0, 0, 1, 0, 1000, 1, true},
      {"separator with no decimals", "5", 1, 0, ',', 0, 100, 0, false},
      {"separator with decimals", "5", 1, 0, ',', 0, 100, 1, true},
      {"minus in range", "5", 0, 0, '-', -10, 10, 1, true},
      {"minus below range", "5", 0, 0, '-', 0, 10, 1, false},
      {"second minus", "-5", 0, 0, '-', -10, 10, 1, false},
      {"selection replaced", "123", 1, 1, '9', 0, 200, 1, true},
      {"selection replaced above max", "123", 1, 1, '9', 0, 150, 1, false},
      {"selection past the end is clamped", "12", 99, 5, '3', 0, 200, 1, true},
      {"exactly at max", "99", 2, 0, '9', 0, 999, 1, true},
      {"separator into text that has one", "1,5", 0, 0, ',', 0, 100, 2, false},
  };
  for (const auto& c : cases) {
    const FloatTypingResult r =
        ApplyFloatTyping({c.text, c.sel_start, c.sel_length, c.ch, c.min, c.max, c.digits, ','});
    EXPECT_EQ(r.accept, c.accept) << c.what;
    EXPECT_EQ(r.rewrite, c.rewritten != nullptr) << c.what;
    if (c.rewritten) {
      EXPECT_EQ(r.text, c.rewritten) << c.what;
      EXPECT_EQ(r.sel_start, c.new_sel_start) << c.what;
      EXPECT_EQ(r.sel_length, c.new_sel_length) << c.what;
    }
  }
}

// The separator is a parameter. With '.', typing '.' into empty text gives the 0.0 rewrite and ','
// is refused.
TEST(ApplyFloatTyping, UsesTheGivenSeparator) {
  auto r = ApplyFloatTyping({"", 0, 0, '.', 0, 10, 1, '.'});
  EXPECT_TRUE(r.rewrite);
  EXPECT_EQ(r.text, "0.0");
  r = ApplyFloatTyping({"5", 1, 0, ',', 0, 10, 1, '.'});
  EXPECT_FALSE(r.accept);
  r = ApplyFloatTyping({"5", 1, 0, '.', 0, 10, 1, '.'});
  EXPECT_TRUE(r.accept);
}

}  // namespace
}  // namespace bz
