#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bz {

// `value` as a fixed-point number with `digits` decimals, `separator` as the
// decimal separator, a leading "-" when negative, no grouping (2.5 with two
// digits and ',' gives "2,50").
std::string FormatFixed(double value, int digits, char separator);

// Parses a decimal number written with `separator`: optional blanks around
// it, an optional sign, digits with at most one separator, an optional
// exponent (e or E, optional sign, digits). nullopt when the text is not such
// a number or the number is not finite.
std::optional<double> ParseDecimal(std::string_view text, char separator);

}  // namespace bz
