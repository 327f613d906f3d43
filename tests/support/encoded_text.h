#pragma once

#include <string>
#include <string_view>

namespace bz::test {

// The bytes of UTF-16 text with its byte-order mark, as a spreadsheet's "Unicode text" export
// writes a list.
inline std::string Utf16Bytes(std::u16string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

// The first bytes of a program file: binary, with NUL bytes.
inline std::string BinaryBytes() {
  return std::string(
      "\x7F"
      "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3E\0",
      20);
}

}  // namespace bz::test
