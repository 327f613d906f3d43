#include "shell/decimal_text.h"

#include <cctype>
#include <cmath>

#include "controls/float_edit_text.h"

namespace bz {

// The settings dialog's numbers are the texts of its float edits: written and
// read by the same rules the fields use.

std::string FormatFixed(double value, int digits, char separator) {
  if (!std::isfinite(value)) value = 0.0;
  return FormatFloatText(value, digits < 0 ? 0 : digits, separator);
}

std::optional<double> ParseDecimal(std::string_view text, char separator) {
  const auto is_blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  const std::optional<long double> value = ParseFloatText(text, separator);
  if (!value) return std::nullopt;
  const double result = static_cast<double>(*value);
  if (!std::isfinite(result)) return std::nullopt;
  return result;
}

}  // namespace bz
