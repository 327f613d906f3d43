#pragma once

#include <string>
#include <string_view>

namespace bz {

// A text as a protocol cell may hold it: TAB, CR and LF become a blank. The protocol file
// separates cells by TAB and rows by line ends, so a cell holding one of them would shift the
// fields or split the row when the file is read again.
std::string CellText(std::string_view text);

// Replaces TAB, CR and LF in `text` by blanks, in place.
void MakeCellText(std::string& text);

}  // namespace bz
