#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io_result.h"
#include "results/class_table.h"

namespace bz {

// The class table file a club keeps for its season: tab-separated, a head line, then one class per
// line with its name, birth years from and to (empty when open), column head and value. Written in
// Windows-1252 when every character fits, else UTF-8, lines ended by CR LF, as the protocol file.

inline constexpr const char* kClassTableHeadLine =
    "Klasse\tJahrgang von\tJahrgang bis\tSpalte\tWert";

// A club's table is small; anything larger was chosen by mistake.
inline constexpr std::uintmax_t kMaxClassTableFileBytes = 1u << 20;

// The bytes of the file. The table must have passed CheckClassTable.
std::string FormatClassTableFile(const ClassTable& table);

// The table in the bytes of a file. The first line is skipped when its first field is "Klasse"
// (the head line); empty lines are skipped; a line of more than five fields, or a class that
// CheckClassRules refuses, refuses the whole file with the line's number in the file.
ClassTableCheck ParseClassTableFile(std::string_view bytes);

// The table of the file, or why it cannot be read (the file's reason with its path) or is refused.
ClassTableCheck ReadClassTableFile(const std::string& path);

// Writes the table after checking it: a table CheckClassTable refuses is not written, and the
// failure's reason says why. The file is replaced whole or not at all.
IoResult WriteClassTableFile(const std::string& path, const ClassTable& table);

}  // namespace bz
