/*
 * Converts run times between text and milliseconds. ParseRunTimeText accepts "s,hh", "m.ss,hh" and
 * "h:mm.ss,hh". It splits from the right at the last comma, then at the period, then at the colon,
 * and checks the digits and range of each part. ResultTimeText formats milliseconds back into the
 * shortest of these forms.
 */
#include "results/run_time_value.h"

#include <cstdio>

namespace bz {
namespace {

// A part of one or two digits without a leading zero ("0" alone only where `zero_allowed`).
std::optional<int> LeadingPart(std::string_view digits, bool zero_allowed) {
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') return std::nullopt;
  }
  // "0" is accepted only as whole seconds, so "0,95" parses while "05,00" and "0.05,00" do not.
  if (digits[0] == '0' && !(zero_allowed && digits.size() == 1)) return std::nullopt;
  return digits.size() == 1 ? digits[0] - '0' : (digits[0] - '0') * 10 + (digits[1] - '0');
}

// Exactly two digits, below `limit`.
std::optional<int> TwoDigits(std::string_view digits, int limit) {
  if (digits.size() != 2) return std::nullopt;
  if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') {
    return std::nullopt;
  }
  const int value = (digits[0] - '0') * 10 + (digits[1] - '0');
  if (value >= limit) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int32_t> ParseRunTimeText(std::string_view text) {
  const std::size_t comma = text.rfind(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<int> hundredths = TwoDigits(text.substr(comma + 1), 100);
  if (!hundredths) return std::nullopt;
  const std::string_view whole = text.substr(0, comma);

  const std::size_t period = whole.find('.');
  if (period == std::string_view::npos) {
    const std::optional<int> seconds = LeadingPart(whole, true);
    if (!seconds || *seconds >= 60) return std::nullopt;
    // Example: "12,34" gives (12*100+34)*10 = 12340 ms.
    return (*seconds * 100 + *hundredths) * 10;
  }
  const std::optional<int> seconds = TwoDigits(whole.substr(period + 1), 60);
  if (!seconds) return std::nullopt;
  const std::string_view before_seconds = whole.substr(0, period);

  const std::size_t colon = before_seconds.find(':');
  if (colon == std::string_view::npos) {
    const std::optional<int> minutes = LeadingPart(before_seconds, false);
    if (!minutes || *minutes >= 60) return std::nullopt;
    // Example: "1.23,45" gives ((1*60+23)*100+45)*10 = 83450 ms.
    return ((*minutes * 60 + *seconds) * 100 + *hundredths) * 10;
  }
  const std::optional<int> hours = LeadingPart(before_seconds.substr(0, colon), false);
  const std::optional<int> minutes = TwoDigits(before_seconds.substr(colon + 1), 60);
  if (!hours || !minutes) return std::nullopt;
  // The largest accepted time, "99:59.59,99", comes to 359999990 ms, well inside int32_t.
  return (((*hours * 60 + *minutes) * 60 + *seconds) * 100 + *hundredths) * 10;
}

std::string ResultTimeText(int64_t ms) {
  if (ms < 0) ms = 0;
  // Whole hundredths; a remainder below 10 ms is dropped. Example: 83450 ms is 8345 hundredths,
  // written "1.23,45".
  const int64_t c = ms / 10;
  const long long hours = static_cast<long long>(c / 360000);
  const int minutes = static_cast<int>(c / 6000 % 60);
  const int seconds = static_cast<int>(c / 100 % 60);
  const int rest = static_cast<int>(c % 100);
  char buf[48];
  // Hours are not wrapped into days, so 90000000 ms is written "25:00.00,00".
  if (hours > 0) {
    std::snprintf(buf, sizeof buf, "%lld:%02d.%02d,%02d", hours, minutes, seconds, rest);
  } else if (minutes > 0) {
    std::snprintf(buf, sizeof buf, "%d.%02d,%02d", minutes, seconds, rest);
  } else {
    std::snprintf(buf, sizeof buf, "%d,%02d", seconds, rest);
  }
  return buf;
}

}  // namespace bz
