#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace bz {

// Formats a broken-down local time with a date/time pattern as the desktop
// reports the user's short formats:
//   d dd      day of month, without / with leading zero
//   M MM      month, without / with leading zero
//   yy yyyy   year, two / four digits
//   H HH      hour 0-23, without / with leading zero
//   h hh      hour; 1-12 when the pattern holds AP or ap, otherwise 0-23
//   m mm      minute      s ss   second
//   AP ap     "AM"/"PM", "am"/"pm"
//   'text'    literal text ('' is one quote)
// Every other character is copied as it is.
std::string FormatDateTime(std::string_view pattern, const std::tm& time);

}  // namespace bz
