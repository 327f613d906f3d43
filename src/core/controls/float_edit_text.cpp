/*
 * Converts between numbers and their text with a given decimal separator, and judges a typed
 * character by the text it would leave. Parsing accepts only a complete text of sign, digits,
 * separator and exponent, rewritten in the form std::from_chars reads. Formatting rounds half up
 * from 18 significant digits to a fixed number of decimals, and uses exponent form above
 * kMaxFloatDigits integer digits.
 */
#include "controls/float_edit_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace bz {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<long double> ParseFloatText(std::string_view text, char separator) {
  // Validate the whole text first, building the same number in the form
  // std::from_chars reads (locale independent).
  std::string plain;
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t mantissa_digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    plain += text[i++];
    ++mantissa_digits;
  }
  if (i < text.size() && text[i] == separator) {
    ++i;
    plain += '.';
    size_t fraction_digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      plain += text[i++];
      ++fraction_digits;
    }
    // A separator without fraction digits is allowed: "12," is read as 12.0.
    if (fraction_digits == 0) plain += '0';
    mantissa_digits += fraction_digits;
  }
  if (mantissa_digits == 0) return std::nullopt;
  // A text that starts at the separator, such as ",5", is converted as "0.5".
  if (plain.front() == '.') plain.insert(plain.begin(), '0');
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    plain += 'e';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') plain += '-';
      ++i;
    }
    size_t exponent_digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      plain += text[i++];
      ++exponent_digits;
    }
    if (exponent_digits == 0) return std::nullopt;
  }
  // Anything left over refuses the whole text, for example "1,2,3" or "12a".
  if (i != text.size()) return std::nullopt;

  long double value = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::string FormatFloatText(long double value, int digits, char separator) {
  digits = std::clamp(digits, 0, kMaxFloatDigits);
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const bool negative = std::signbit(value);

  // 18 significant digits, correctly rounded: "d.ddddddddddddddddde+XX".
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e_pos = sci.find('e');
  std::string ds;
  for (char c : sci.substr(0, e_pos)) {
    if (IsDigit(c)) ds += c;
  }
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
  const bool zero = ds.find_first_not_of('0') == std::string::npos;
  // For 1234,5 the scientific text is 1.23450000000000000e+03, so point is 4.
  int point = zero ? 1 : exponent + 1;  // digits of ds before the decimal point

  if (point > kMaxFloatDigits) {
    // Exponent form with the significant digits only.
    while (ds.size() > 1 && ds.back() == '0') ds.pop_back();
    std::string out = negative ? "-" : "";
    out += ds[0];
    if (ds.size() > 1) out += separator + ds.substr(1);
    return out + "E" + std::to_string(exponent);
  }

  if (point < 1) {
    // Small values get leading zeros: 0,05 has exponent -2, so two zeros are prepended and point
    // becomes 1.
    ds.insert(0, static_cast<size_t>(1 - point), '0');
    point = 1;
  }
  const size_t keep = static_cast<size_t>(point + digits);
  if (ds.size() <= keep) ds.append(keep + 1 - ds.size(), '0');
  // Rounds half up on the first dropped digit, with carry: 9,96 at one decimal keeps "99" and
  // drops a 6, so the nines roll over to "00", a 1 is put in front and the result is "10,0".
  const bool round_up = ds[keep] >= '5';
  ds.resize(keep);
  if (round_up) {
    size_t k = keep;
    while (k > 0 && ds[k - 1] == '9') ds[--k] = '0';
    if (k == 0) {
      ds.insert(ds.begin(), '1');
      ++point;
    } else {
      ++ds[k - 1];
    }
  }
  std::string int_part = ds.substr(0, static_cast<size_t>(point));
  const size_t first = int_part.find_first_not_of('0');
  int_part = first == std::string::npos ? "0" : int_part.substr(first);
  const bool shows_zero = ds.find_first_not_of('0') == std::string::npos;

  // A result of all zeros gets no minus sign: -0,04 at one decimal gives "0,0".
  std::string out = negative && !shows_zero ? "-" : "";
  out += int_part;
  if (digits > 0) out += separator + ds.substr(static_cast<size_t>(point));
  return out;
}

FloatTypingResult ApplyFloatTyping(const FloatTypingInput& in) {
  FloatTypingResult r;
  const char32_t ch = in.ch;
  if (ch < 32) {
    r.accept = true;
    return r;
  }
  const bool is_separator = ch == static_cast<unsigned char>(in.separator);
  // Any other character, upper-case E included, is refused without a rewrite.
  if (!((ch >= '0' && ch <= '9') || ch == '-' || ch == 'e' || is_separator)) return r;

  const int size = static_cast<int>(in.text.size());
  const int start = std::clamp(in.sel_start, 0, size);
  const int length = std::clamp(in.sel_length, 0, size - start);
  std::string s(in.text.substr(0, static_cast<size_t>(start)));
  s += static_cast<char>(ch);
  s += in.text.substr(static_cast<size_t>(start + length));

  // The lone sign becomes "-0" with the 0 selected, so the next digit replaces it; accept stays
  // false because the rewrite already holds the text.
  if (s == "-") {
    r.rewrite = true;
    r.text = "-0";
    r.sel_start = 1;
    r.sel_length = 1;
    return r;
  }
  if (s.size() == 1 && s[0] == in.separator) {
    r.rewrite = true;
    r.text = std::string("0") + in.separator + "0";
    r.sel_start = 2;
    r.sel_length = 1;
    return r;
  }

  const auto number = ParseFloatText(s, in.separator);
  // The candidate must be a number inside the range, so with Min 0, typing "-" before "5" is
  // refused.
  if (!number || *number < in.min || *number > in.max) return r;
  if (is_separator && in.digits == 0) return r;
  if (s.find_first_of("eE") == std::string::npos) {
    const size_t sep = s.find(in.separator);
    // Outside exponent form the decimals are limited: at one decimal, typing 4 after "12,3" is
    // refused.
    if (sep != std::string::npos && s.size() - sep - 1 > static_cast<size_t>(in.digits)) return r;
  }
  r.accept = true;
  return r;
}

}  // namespace bz
