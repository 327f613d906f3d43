#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bz {

// Display names of the three protocol file types, used in the file dialogs.
struct FileTypeNames {
  std::string text = "Textdatei";
  std::string web = "Webseite";
  std::string word = "MS Word";
  friend bool operator==(const FileTypeNames&, const FileTypeNames&) = default;
};

// The platform's display name of a MIME type: nullopt when the type is
// unknown, an empty string when it is known but has no name. May throw.
using FileTypeNameLookup = std::function<std::optional<std::string>(const std::string& mime)>;

inline constexpr std::string_view kWebMimeType = "text/html";
inline constexpr std::string_view kTextMimeType = "text/plain";
inline constexpr std::string_view kWordMimeType = "application/msword";

// Starts from the defaults and asks `lookup` for the web page, the text file
// and the word-processor document, in this order. A failing lookup ends the
// search; the names gathered so far stay.
FileTypeNames DetermineFileTypeNames(const FileTypeNameLookup& lookup);

// Filter of the protocol-open dialog: "<text> (*.txt)|*.txt".
std::string OpenDialogFilter(const FileTypeNames& names);
// Filter of the protocol save dialog; entry 1 is text, 2 document, 3 web page.
std::string SaveDialogFilter(const FileTypeNames& names);

// The suffix a name typed into the save dialog gets when it has none, by the chosen filter entry
// (1 text "txt", 2 document "doc", 3 web page "html"); "txt" for any other entry.
std::string_view SaveDialogSuffix(int filter_index);

// One entry of a dialog filter: its display name and its pattern.
struct FilterEntry {
  std::string name;
  std::string pattern;
  friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

// Splits "name|pattern|name|pattern..." into its entries; a trailing name
// without a pattern is dropped.
std::vector<FilterEntry> ParseDialogFilter(std::string_view filter);

}  // namespace bz
