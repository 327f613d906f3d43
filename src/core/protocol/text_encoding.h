#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bz {

// Text inside the program is UTF-8. Files come in two encodings: those of the Windows program in
// Windows-1252, and UTF-8 where Windows-1252 cannot hold what was typed.

// Bytes of a file as UTF-8 text. A leading byte-order mark names the encoding: UTF-16 LE (FF FE)
// or BE (FE FF), as a spreadsheet's "Unicode text" writes, or UTF-8 (EF BB BF), where bytes that
// are no UTF-8 read as Windows-1252. Without a mark, bytes that are valid UTF-8 and hold non-ASCII
// characters are taken as UTF-8, anything else as Windows-1252. The five byte values that
// Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same number, so that no byte is ever lost. Malformed UTF-16 reads as U+FFFD.
std::string DecodeText(std::string_view bytes);

// DecodeText for the content of a file the operator opens, or nothing when the bytes are no text:
// a NUL or another control character than TAB, LF, VT, FF, CR and the end mark of old DOS files
// (0x1A), which is what programs, images and UTF-16 without its mark hold, or UTF-16 of an odd
// number of bytes.
std::optional<std::string> DecodeFileText(std::string_view bytes);

// Whether a character is a control character that text files never hold (DecodeFileText refuses
// them).
bool IsBinaryControl(char32_t code_point);

// Why DecodeFileText refused a file, as the operator is told.
inline constexpr const char* kNotTextReason =
    "Die Datei enth\xC3\xA4lt keinen Text (Bin\xC3\xA4rdaten oder Nullbytes)";

// UTF-8 text as the bytes of a file: Windows-1252 when every character fits and the bytes cannot
// be mistaken for UTF-8 or for a byte-order mark when read back, otherwise the UTF-8 text
// unchanged. Reading the result
// with DecodeText gives the text back.
std::string EncodeForFile(std::string_view utf8);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Reads the character at `pos` of UTF-8 text and moves `pos` past it. A malformed sequence reads
// as U+FFFD and moves `pos` by one byte. Returns false at the end of the text.
bool NextCodePoint(std::string_view utf8, std::size_t& pos, char32_t& code_point);

// Appends the UTF-8 form of a character.
void AppendUtf8(std::string& out, char32_t code_point);

// The first `max_chars` characters of UTF-8 text (never cutting a character in two).
std::string_view Utf8Prefix(std::string_view utf8, std::size_t max_chars);

}  // namespace bz
