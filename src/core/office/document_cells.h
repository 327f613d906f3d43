#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bz {

// A cell as one field of a TAB-separated line: a text holding a blank, a control character or a
// double quote is enclosed in double quotes, with each double quote inside doubled.
std::string QuoteDocumentCell(std::string_view cell);

// One TAB-separated line as its fields, the other way round: a field in double quotes loses them,
// and a doubled double quote inside it stands for one.
std::vector<std::string> SplitDocumentLine(std::string_view line);

}  // namespace bz
