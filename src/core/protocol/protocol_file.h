#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_result.h"
#include "protocol/protocol_rows.h"

namespace bz {

// The protocol text file: one line per table row that has a start number (column 0), the head
// row included; every cell followed by a TAB, an empty cell written as one blank, lines ended by
// CR LF. Windows-1252 when every character fits, else UTF-8. Control characters inside a cell
// (TAB, CR, LF, NUL, ...) are written as blanks.
std::string FormatProtocolFile(const ProtocolRows& rows);

// Creates or replaces the file with the protocol through WriteFileAtomically: the file holds the
// old or the new protocol, never a part. Fails with the path and the system's reason.
IoResult WriteProtocolFile(const std::string& path, const ProtocolRows& rows);

// Whether the fields of a line are the protocol's head line: its seventh to ninth fields are
// "Km/h", "Zeit" and "Platz" (a starter list renames only the first five heads).
bool IsProtocolHeadLine(const std::vector<std::string>& fields);

// The data rows of a protocol file (the caller keeps its own head row), each with `col_count`
// cells. Head lines are skipped: the first line when its first field is not an integer start
// number, and any line that IsProtocolHeadLine; every other line is data. A line is split
// at its TABs, or at semicolons when it has no TAB; a run of separators counts as one, a leading
// separator gives a first cell of one blank, pieces beyond `col_count` are dropped and missing ones
// leave empty cells. Lines may end with CR LF, LF or CR; an empty line gives a row of empty cells.
// Nothing when the bytes are no text (DecodeFileText).
std::optional<ProtocolRows> ParseProtocolFile(std::string_view bytes, int col_count);

// The data rows of the file, or why it cannot be opened or read or holds no text: the caller then
// keeps the protocol it has.
IoResultOf<ProtocolRows> ReadProtocolFile(const std::string& path, int col_count);

}  // namespace bz
