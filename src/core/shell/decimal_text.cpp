#include "shell/decimal_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace bz {

std::string FormatFixed(double value, int digits, char separator) {
  if (digits < 0) digits = 0;
  if (digits > 18) digits = 18;
  if (!std::isfinite(value)) value = 0.0;
  // to_chars does not depend on the C library's locale, which the app sets
  // to the user's.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  const bool negative_zero =
      !text.empty() && text[0] == '-' &&
      std::all_of(text.begin() + 1, text.end(), [&](char c) { return c == '0' || c == separator; });
  if (negative_zero) text.erase(0, 1);  // "0,00", not "-0,00"
  return text;
}

std::optional<double> ParseDecimal(std::string_view text, char separator) {
  size_t i = 0;
  const auto is_blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < text.size() && is_blank(text[i])) ++i;
  size_t end = text.size();
  while (end > i && is_blank(text[end - 1])) --end;

  // Rebuild the number in the C locale's form for strtod.
  std::string c_form;
  if (i < end && (text[i] == '+' || text[i] == '-')) c_form += text[i++];
  int mantissa_digits = 0;
  while (i < end && is_digit(text[i])) {
    c_form += text[i++];
    ++mantissa_digits;
  }
  if (i < end && text[i] == separator) {
    c_form += '.';
    ++i;
    while (i < end && is_digit(text[i])) {
      c_form += text[i++];
      ++mantissa_digits;
    }
  }
  if (mantissa_digits == 0) return std::nullopt;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    c_form += 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) c_form += text[i++];
    int exponent_digits = 0;
    while (i < end && is_digit(text[i])) {
      c_form += text[i++];
      ++exponent_digits;
    }
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != end) return std::nullopt;
  // from_chars takes no leading "+" and ignores the C library's locale.
  const char* first = c_form.data();
  const char* last = c_form.data() + c_form.size();
  if (*first == '+') ++first;
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace bz
