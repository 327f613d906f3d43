#pragma once

#include <string>
#include <string_view>

namespace bz {

// A text as a protocol cell may hold it: every control character (0x00 to 0x1F) becomes a blank.
// The protocol file separates cells by TAB and rows by line ends, so a cell holding one of them
// would shift the fields or split the row when the file is read again; a NUL or another control
// character would make the file no text, and the backup unreadable.
std::string CellText(std::string_view text);

// Replaces every control character in `text` by a blank, in place.
void MakeCellText(std::string& text);

}  // namespace bz
