#include "protocol/run_time_text.h"

#include <charconv>
#include <cstdio>

namespace bz {

std::string RunTimeText(int32_t elapsed_ms) {
  // A negative difference cannot come from a real run; read it as the
  // unsigned count of the wrapped counter rather than print a minus sign.
  const uint32_t t = static_cast<uint32_t>(elapsed_ms);
  const uint32_t c = t / 10;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u.%02u,%02u", (c / 360000) % 100, (c / 6000) % 60,
                (c / 100) % 60, c % 100);
  std::string text(buf);
  size_t cut = 0;
  while (cut < 7 && cut < text.size() && !(text[cut] >= '1' && text[cut] <= '9')) ++cut;
  return text.substr(cut);
}

std::string SpeedText(int length_m, int32_t elapsed_ms, char decimal_separator) {
  double speed = 0.0;
  if (elapsed_ms != 0) speed = static_cast<double>(length_m) / elapsed_ms * 3600.0;
  // to_chars ignores the C locale, which the desktop toolkit sets from the user's.
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, speed, std::chars_format::fixed, 1);
  std::string text(buf, result.ptr);
  for (char& ch : text) {
    if (ch == '.') ch = decimal_separator;
  }
  return text;
}

}  // namespace bz
