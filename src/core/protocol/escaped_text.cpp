/*
 * Escapes text for a JSON string or for HTML, both times working on the text as ValidUtf8
 * re-encodes it.
 */
#include "protocol/escaped_text.h"

#include "protocol/text_encoding.h"

#include <cstdio>

namespace bz {

// Decodes with NextCodePoint and re-encodes each code point, stopping as soon as NextCodePoint
// returns false.
std::string ValidUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  char32_t code_point;
  while (NextCodePoint(utf8, pos, code_point)) AppendUtf8(out, code_point);
  return out;
}

std::string JsonString(std::string_view utf8) {
  const std::string text = ValidUtf8(utf8);
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20 || c == '<' || c == '>' || c == '&' || u == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string HtmlText(std::string_view utf8) {
  const std::string text = ValidUtf8(utf8);
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      // Both quote characters are replaced, so the result may stand inside either kind of quoted
      // attribute.
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace bz
