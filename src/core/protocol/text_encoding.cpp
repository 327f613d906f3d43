#include "protocol/text_encoding.h"

#include <array>

namespace bz {
namespace {

// Characters of the bytes 0x80 to 0x9F in Windows-1252. The unassigned bytes keep their own
// number, so they pass through reading and writing unchanged.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool HasNonAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// Decodes one well-formed UTF-8 sequence at `pos`; returns its length, or 0 when malformed.
std::size_t DecodeSequence(std::string_view s, std::size_t pos, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (pos + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(i);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// The Windows-1252 byte of a character, or -1 when it has none.
int Windows1252Byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
    if (kWindows1252High[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

}  // namespace

bool NextCodePoint(std::string_view utf8, std::size_t& pos, char32_t& code_point) {
  if (pos >= utf8.size()) return false;
  const std::size_t len = DecodeSequence(utf8, pos, code_point);
  if (len == 0) {
    code_point = kReplacement;
    ++pos;
  } else {
    pos += len;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp;
    const std::size_t len = DecodeSequence(bytes, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string DecodeText(std::string_view bytes) {
  if (!HasNonAscii(bytes)) return std::string(bytes);
  if (IsValidUtf8(bytes)) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    return std::string(bytes);
  }
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      text += c;
    } else if (b < 0xA0) {
      AppendUtf8(text, kWindows1252High[b - 0x80]);
    } else {
      AppendUtf8(text, b);
    }
  }
  return text;
}

std::string EncodeForFile(std::string_view utf8) {
  if (!HasNonAscii(utf8) || !IsValidUtf8(utf8)) return std::string(utf8);
  std::string bytes;
  bytes.reserve(utf8.size());
  std::size_t pos = 0;
  char32_t cp;
  while (NextCodePoint(utf8, pos, cp)) {
    const int b = Windows1252Byte(cp);
    if (b < 0) return std::string(utf8);
    bytes += static_cast<char>(b);
  }
  // Windows-1252 bytes that happen to form UTF-8 (such as "Ã¤") would read back as other text.
  if (IsValidUtf8(bytes)) return std::string(utf8);
  return bytes;
}

std::string_view Utf8Prefix(std::string_view utf8, std::size_t max_chars) {
  std::size_t pos = 0;
  char32_t cp;
  for (std::size_t n = 0; n < max_chars && NextCodePoint(utf8, pos, cp); ++n) {
  }
  return utf8.substr(0, pos);
}

}  // namespace bz
