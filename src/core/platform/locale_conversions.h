#pragma once

// Text to number, date and time conversions under the user's locale. One convention serves all of
// the program's conversions:
// - Leading and trailing blanks are ignored; anything else that does not fit fails.
// - Numbers: optional sign, digits with at most one locale decimal separator (digits on at least
//   one side), optional exponent (e or E, optional sign, digits). No thousands separators.
// - Times: hour, time separator, minutes, optionally time separator and seconds, optionally the
//   decimal separator and up to three digits of fractional seconds. Hours 0-23; when the locale's
//   short time format shows AM/PM ("AP"/"ap"), an "AM" or "PM" suffix (any case, blanks before it
//   allowed) makes the hour 1-12 of that half day.
// - Dates: day, month and year, in the order of the locale's short date format, separated by the
//   locale's date separator. A year of one or two digits means 2000-2049 (00-49) or 1950-1999.
// - Date and time: a date, optionally followed by blanks and a time; or a time alone (on day 0).

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/locale.h"

namespace bz {

std::optional<long double> TextToFloat(std::string_view text, const Locale& locale);

// The text without the blanks around it (blanks only, not other white space).
std::string_view TrimBlanks(std::string_view text);

// Decimal 32-bit integer: leading blanks, an optional sign and digits, nothing after them.
std::optional<int32_t> TextToInt32(std::string_view text);

// Milliseconds since midnight.
std::optional<int64_t> TextToTime(std::string_view text, const Locale& locale);

// Milliseconds since 30 December 1899 00:00 (negative before it); a time alone lies on that day.
std::optional<int64_t> TextToDateTime(std::string_view text, const Locale& locale);

// Days since 30 December 1899 of a valid Gregorian date; nothing for an invalid one.
std::optional<int64_t> DateToDays(int year, int month, int day);

}  // namespace bz
