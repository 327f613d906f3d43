#pragma once

#include <string_view>
#include <vector>

namespace bz {

// The lines of a text. A line ends with CR LF, a lone LF or a lone CR; a last line without an end
// counts as a line, while nothing after the final line end is not one. Empty lines in between are
// kept. The views point into `text`.
std::vector<std::string_view> SplitTextLines(std::string_view text);

}  // namespace bz
