#pragma once

#include <string>
#include <string_view>

namespace bz {

// Texts the program puts into its pages and the live results' JSON come from the operator and the
// starter list: any of them may hold markup or quotes. These escape them for the place they go.

// A JSON string literal, quotes included. Control characters, '<', '>' and '&' become \u escapes
// (so the text is also safe inside a script element); bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view utf8);

// UTF-8 text for HTML content and quoted attribute values: & < > " ' as entities; bytes that are
// not UTF-8 become U+FFFD.
std::string HtmlText(std::string_view utf8);

// `utf8` with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view utf8);

}  // namespace bz
