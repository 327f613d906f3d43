#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bz {

// Most decimals a float edit shows.
inline constexpr int kMaxFloatDigits = 18;

// Parses a decimal number written with `separator` as decimal separator: an
// optional sign, digits with at most one separator (at least one digit in
// all), then optionally "e" or "E", an optional sign and at least one digit.
// Anything else, and numbers beyond the range of long double, give nullopt.
std::optional<long double> ParseFloatText(std::string_view text, char separator);

// Writes `value` as a fixed-point number with exactly `digits` decimals
// (0 to 18), `separator` as decimal separator, a leading "-" for negative
// numbers and no thousands separators. The value is taken to 18 significant
// digits first and rounded half away from zero. Numbers of 1e18 and more are
// written in exponent form ("1,5E20"), which the parser reads back.
std::string FormatFloatText(long double value, int digits, char separator);

// What one typed character does to the text of a float edit.
struct FloatTypingInput {
  std::string_view text;
  int sel_start = 0;   // byte offset of the selection in `text`
  int sel_length = 0;  // bytes selected; the typed character replaces them
  char32_t ch = 0;
  long double min = 0;
  long double max = 100;
  int digits = 1;
  char separator = ',';
};

struct FloatTypingResult {
  // The character reaches the text (replacing the selection).
  bool accept = false;
  // The rule has replaced text and selection itself (and suppressed the
  // character): "-" gives "-0" with the 0 selected, a lone separator gives
  // "0,0" with the last 0 selected.
  bool rewrite = false;
  std::string text;
  int sel_start = 0;
  int sel_length = 0;
};

// The typing rule of a float edit for every character but Enter, line feed
// and Escape, which the edit handles before: other control characters pass,
// printable characters other than digits, "-", "e" and the separator are
// suppressed, and a character is accepted only where the text it gives is a
// number in [min, max] with no more than `digits` decimals.
FloatTypingResult ApplyFloatTyping(const FloatTypingInput& in);

}  // namespace bz
