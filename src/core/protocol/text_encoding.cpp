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
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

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

namespace {

void AppendWindows1252(std::string& text, unsigned char b) {
  if (b < 0x80) {
    text += static_cast<char>(b);
  } else if (b < 0xA0) {
    AppendUtf8(text, kWindows1252High[b - 0x80]);
  } else {
    AppendUtf8(text, b);
  }
}

std::string DecodeWindows1252(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) AppendWindows1252(text, static_cast<unsigned char>(c));
  return text;
}

// UTF-8 after its byte-order mark: what is no UTF-8 is taken byte by byte as Windows-1252.
std::string DecodeMarkedUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    char32_t cp;
    const std::size_t len = DecodeSequence(bytes, pos, cp);
    if (len == 0) {
      AppendWindows1252(text, static_cast<unsigned char>(bytes[pos]));
      ++pos;
    } else {
      text.append(bytes.substr(pos, len));
      pos += len;
    }
  }
  return text;
}

// UTF-16 after its byte-order mark. An unpaired surrogate and a last odd byte read as U+FFFD.
std::string DecodeUtf16(std::string_view bytes, bool big_endian) {
  const auto unit = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(big_endian ? (first << 8) | second : (second << 8) | first);
  };
  std::string text;
  text.reserve(bytes.size() / 2 + bytes.size() / 8);
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(text, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(text, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
  }
  if (i < bytes.size()) AppendUtf8(text, kReplacement);
  return text;
}

}  // namespace

std::string DecodeText(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
    return DecodeUtf16(bytes.substr(2), bytes.starts_with(kUtf16BeMark));
  }
  if (bytes.starts_with(kByteOrderMark)) {
    return DecodeMarkedUtf8(bytes.substr(kByteOrderMark.size()));
  }
  if (!HasNonAscii(bytes) || IsValidUtf8(bytes)) return std::string(bytes);
  return DecodeWindows1252(bytes);
}

bool IsBinaryControl(char32_t cp) {
  // TAB, LF, VT, FF, CR, and SUB, which old DOS programs put at the end of a file.
  return cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\v' && cp != '\f' && cp != '\r' &&
         cp != 0x1A;
}

std::optional<std::string> DecodeFileText(std::string_view bytes) {
  const bool utf16 = bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark);
  if (utf16 && bytes.size() % 2 != 0) return std::nullopt;
  std::string text = DecodeText(bytes);
  // Every control character is a single byte of the UTF-8 text.
  for (const char c : text) {
    if (IsBinaryControl(static_cast<unsigned char>(c))) return std::nullopt;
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
  // Windows-1252 bytes that happen to form UTF-8 (such as "Ã¤") would read back as other text,
  // and "ÿþ" or "þÿ" at the start as the mark of UTF-16.
  if (IsValidUtf8(bytes) || bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
    return std::string(utf8);
  }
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
