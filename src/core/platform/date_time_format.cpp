/*
 * Formats a std::tm in one walk over the pattern. Quoted text is copied, each run of field letters
 * becomes a number or an AM/PM marker, and every other character is copied. Before the walk, the
 * whole pattern is scanned outside quotes for AP or ap, which settles whether h counts 1-12.
 */
#include "platform/date_time_format.h"

#include <cstddef>

namespace bz {
namespace {

// Length of the run of equal characters starting at pos, at least 1.
size_t RunLength(std::string_view s, size_t pos) {
  size_t n = 1;
  while (pos + n < s.size() && s[pos + n] == s[pos]) ++n;
  return n;
}

void AppendNumber(std::string& out, int value, int min_digits) {
  // The sign goes before the zero padding: -5 with two digits gives -05.
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  for (int i = static_cast<int>(digits.size()); i < min_digits; ++i) out += '0';
  out += digits;
}

bool HasAmPm(std::string_view pattern) {
  bool quoted = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted && (c == 'A' || c == 'a') && i + 1 < pattern.size() &&
               (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, const std::tm& time) {
  const bool twelve_hour = HasAmPm(pattern);
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      // Quoted literal; two quotes in a row stand for one quote.
      size_t j = i + 1;
      if (j < pattern.size() && pattern[j] == '\'') {
        out += '\'';
        i = j + 1;
        continue;
      }
      while (j < pattern.size()) {
        if (pattern[j] == '\'') {
          if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
            out += '\'';
            j += 2;
            continue;
          }
          break;
        }
        out += pattern[j++];
      }
      // Steps past the closing quote; an unclosed quote copies to the end and leaves i past the
      // size, which ends the loop.
      i = j + 1;
      continue;
    }
    const size_t run = RunLength(pattern, i);
    switch (c) {
      case 'd':
      case 'M':
      case 'H':
      case 'h':
      case 'm':
      case 's': {
        // At most two letters are used here; the rest of a longer run is read again on the next
        // pass.
        const size_t used = run >= 2 ? 2 : 1;
        int value = 0;
        switch (c) {
          case 'd':
            value = time.tm_mday;
            break;
          case 'M':
            value = time.tm_mon + 1;
            break;
          case 'H':
            value = time.tm_hour;
            break;
          case 'h':
            value = time.tm_hour;
            if (twelve_hour) {
              // With AM/PM, hour 0 shows as 12 and hour 13 as 1; otherwise h shows 0-23 like H.
              value %= 12;
              if (value == 0) value = 12;
            }
            break;
          case 'm':
            value = time.tm_min;
            break;
          default:
            value = time.tm_sec;
            break;
        }
        AppendNumber(out, value, static_cast<int>(used));
        i += used;
        break;
      }
      case 'y': {
        const int year = time.tm_year + 1900;
        if (run >= 4) {
          AppendNumber(out, year, 4);
          i += 4;
        } else if (run >= 2) {
          // Adding 100 before the second modulo keeps the two digits non-negative for a negative
          // year.
          AppendNumber(out, ((year % 100) + 100) % 100, 2);
          i += 2;
        } else {
          out += c;
          ++i;
        }
        break;
      }
      case 'A':
      case 'a':
        // Only A or a followed directly by P or p is the marker; both letters are used.
        if (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
          const bool pm = time.tm_hour >= 12;
          if (c == 'A') {
            out += pm ? "PM" : "AM";
          } else {
            out += pm ? "pm" : "am";
          }
          i += 2;
        } else {
          out += c;
          ++i;
        }
        break;
      default:
        out += c;
        ++i;
        break;
    }
  }
  return out;
}

}  // namespace bz
