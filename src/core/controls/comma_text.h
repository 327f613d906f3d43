#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bz {

// Splits a comma text into its entries: commas and control characters or blanks separate entries,
// a double quote starts a quoted entry in which "" stands for one quote, an entry between two
// commas is empty, and a comma at the very end adds nothing.
std::vector<std::string> SplitCommaText(std::string_view text);

}  // namespace bz
