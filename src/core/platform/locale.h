#pragma once

#include <string>

namespace bz {

// The user's locale as the program needs it, handed to the core once.
// Date and time formats use the pattern letters d, M, y, H, h, m, s, AP
// (as the user's short formats are reported by the desktop).
struct Locale {
  char decimal_separator = ',';
  char date_separator = '.';
  char time_separator = ':';
  std::string short_date_format = "dd.MM.yyyy";
  std::string short_time_format = "HH:mm";

  static Locale German() { return Locale{}; }
};

}  // namespace bz
