/*
 * Parses numbers, times and dates with scanners that move a position through the text and return
 * nullopt at the first character that does not fit. TextToFloat rewrites the text into the form
 * std::from_chars reads. TextToTime and TextToDateTime share ParseTime, and ParseDate reads the
 * fields in the locale's order and passes them to DateToDays, which counts days from 30 December
 * 1899. Times come back as milliseconds, and a date's days are multiplied by kMsPerDay.
 */
#include "platform/locale_conversions.h"

#include <charconv>
#include <cmath>
#include <string>

namespace bz {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads 1 to maxDigits digits at pos; advances pos.
std::optional<int> ReadNumber(std::string_view s, size_t& pos, size_t maxDigits) {
  size_t start = pos;
  int value = 0;
  // Reading stops after maxDigits digits; the check below then rejects a longer run rather than
  // leaving its tail to the caller, so "123" with maxDigits 2 fails.
  while (pos < s.size() && IsDigit(s[pos]) && pos - start < maxDigits) {
    value = value * 10 + (s[pos] - '0');
    ++pos;
  }
  if (pos == start) return std::nullopt;
  if (pos < s.size() && IsDigit(s[pos])) return std::nullopt;  // too many digits
  return value;
}

bool ReadChar(std::string_view s, size_t& pos, char c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

bool LowerEquals(char a, char lower) {
  // lower - 'a' + 'A' is the matching capital, so 'm' matches both m and M.
  return a == lower || a == lower - 'a' + 'A';
}

bool HasAmPm(const Locale& locale) {
  const std::string& f = locale.short_time_format;
  // A plain substring test on the format, without regard to quotes.
  return f.find("AP") != std::string::npos || f.find("ap") != std::string::npos;
}

// Parses a time at pos up to the end of s.
std::optional<int64_t> ParseTime(std::string_view s, size_t pos, const Locale& locale) {
  auto hour = ReadNumber(s, pos, 2);
  if (!hour || !ReadChar(s, pos, locale.time_separator)) return std::nullopt;
  auto minute = ReadNumber(s, pos, 2);
  if (!minute || *minute > 59) return std::nullopt;
  int second = 0, ms = 0;
  if (ReadChar(s, pos, locale.time_separator)) {
    auto sec = ReadNumber(s, pos, 2);
    if (!sec || *sec > 59) return std::nullopt;
    second = *sec;
    if (ReadChar(s, pos, locale.decimal_separator)) {
      size_t start = pos;
      auto frac = ReadNumber(s, pos, 3);
      if (!frac) return std::nullopt;
      ms = *frac;
      // Scales the fraction to milliseconds by the number of digits read: ,5 gives 500, ,05 gives
      // 50, ,123 gives 123.
      for (size_t digits = pos - start; digits < 3; ++digits) ms *= 10;
    }
  }
  int h = *hour;
  size_t rest = pos;
  while (rest < s.size() && s[rest] == ' ') ++rest;
  if (rest < s.size()) {
    // The suffix must be exactly two characters ending in m or M, and is accepted only when the
    // locale's time format shows AP or ap.
    if (!HasAmPm(locale) || s.size() - rest != 2 || !LowerEquals(s[rest + 1], 'm')) {
      return std::nullopt;
    }
    bool pm;
    if (LowerEquals(s[rest], 'a')) {
      pm = false;
    } else if (LowerEquals(s[rest], 'p')) {
      pm = true;
    } else {
      return std::nullopt;
    }
    if (h < 1 || h > 12) return std::nullopt;
    // 12 AM becomes hour 0, 12 PM stays 12, and 1 PM becomes 13.
    h = h % 12 + (pm ? 12 : 0);
  } else if (pos != s.size()) {
    return std::nullopt;  // blanks only before an AM/PM suffix
  } else if (h > 23) {
    return std::nullopt;
  }
  // For 13:05:30,250: ((13*60+5)*60+30)*1000+250 = 47130250.
  return ((int64_t{h} * 60 + *minute) * 60 + second) * 1000 + ms;
}

// Parses a date at pos; advances pos past it.
std::optional<int64_t> ParseDate(std::string_view s, size_t& pos, const Locale& locale) {
  // Order of day, month and year from the short date format.
  char order[3] = {'d', 'M', 'y'};
  int found = 0;
  for (char c : locale.short_date_format) {
    // Keeps the first occurrence of each of d, M and y, so "yyyy-MM-dd" gives the order y, M, d.
    if ((c == 'd' || c == 'M' || c == 'y') && found < 3) {
      bool seen = false;
      for (int i = 0; i < found; ++i) seen = seen || order[i] == c;
      if (!seen) order[found++] = c;
    }
  }
  // A format that lacks one of the three letters falls back to day, month, year.
  if (found != 3) {
    order[0] = 'd', order[1] = 'M', order[2] = 'y';
  }
  int day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && !ReadChar(s, pos, locale.date_separator)) return std::nullopt;
    size_t start = pos;
    auto n = ReadNumber(s, pos, order[i] == 'y' ? 4 : 2);
    if (!n) return std::nullopt;
    if (order[i] == 'd') {
      day = *n;
    } else if (order[i] == 'M') {
      month = *n;
    } else {
      year = *n;
      // A year of one or two digits is widened (49 gives 2049, 50 gives 1950); three or four
      // digits are taken as they are, so 0005 is the year 5.
      if (pos - start <= 2) year += year < 50 ? 2000 : 1900;
    }
  }
  // DateToDays checks the ranges, so 31.02.2024 fails here.
  return DateToDays(year, month, day);
}

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::optional<long double> TextToFloat(std::string_view text, const Locale& locale) {
  std::string_view s = TrimBlanks(text);
  std::string normal;  // the number in the form from_chars reads
  size_t pos = 0;
  // A plus sign is dropped, because from_chars does not accept it.
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    if (s[pos] == '-') normal += '-';
    ++pos;
  }
  size_t digits = 0;
  while (pos < s.size() && IsDigit(s[pos])) normal += s[pos++], ++digits;
  if (pos < s.size() && s[pos] == locale.decimal_separator) {
    // A zero is put in front, so ,5 reads as 0.5.
    if (digits == 0) normal += '0';
    normal += '.';
    ++pos;
    while (pos < s.size() && IsDigit(s[pos])) normal += s[pos++], ++digits;
  }
  // Digits on both sides of the separator are counted, so a lone separator or a lone sign fails.
  if (digits == 0) return std::nullopt;
  if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
    normal += 'e';
    ++pos;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) normal += s[pos++];
    size_t expDigits = 0;
    while (pos < s.size() && IsDigit(s[pos])) normal += s[pos++], ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (pos != s.size()) return std::nullopt;
  long double value = 0;
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // An out-of-range error code or a non-finite value fails, so callers only ever get finite
  // numbers.
  if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int32_t> TextToInt32(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  size_t pos = text[0] == '+' ? 1 : 0;  // from_chars takes '-' but not '+'
  // A plus followed by a minus would otherwise reach from_chars as a valid negative number.
  if (pos < text.size() && text[pos] == '-' && pos == 1) return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
  // Trailing blanks are not trimmed here, so they make the text fail.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> TextToTime(std::string_view text, const Locale& locale) {
  return ParseTime(TrimBlanks(text), 0, locale);
}

std::optional<int64_t> TextToDateTime(std::string_view text, const Locale& locale) {
  std::string_view s = TrimBlanks(text);
  size_t pos = 0;
  if (auto days = ParseDate(s, pos, locale)) {
    // A date alone lies at midnight of that day.
    if (pos == s.size()) return *days * kMsPerDay;
    // At least one blank must separate the date from the time.
    if (s[pos] != ' ') return std::nullopt;
    while (pos < s.size() && s[pos] == ' ') ++pos;
    auto time = ParseTime(s, pos, locale);
    if (!time) return std::nullopt;
    return *days * kMsPerDay + *time;
  }
  // When no date can be read, the whole text is tried as a time from its start.
  return ParseTime(s, 0, locale);
}

std::optional<int64_t> DateToDays(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int limit = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > limit) return std::nullopt;
  // Days from civil (proleptic Gregorian), shifted to 30 December 1899.
  int64_t y = year - (month <= 2 ? 1 : 0);
  int64_t era = y / 400;  // year >= 1, so no negative eras
  int64_t yoe = y - era * 400;
  // Counting months from March puts the leap day at the end of the year, so each 400-year era
  // holds exactly 146097 days.
  int64_t mp = (month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1 January 1970 traces to 0 here and returns 25569; 30 December 1899 returns 0.
  int64_t daysSince1970 = era * 146097 + doe - 719468;
  return daysSince1970 + 25569;  // 1899-12-30 .. 1970-01-01
}

}  // namespace bz
