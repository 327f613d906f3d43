/*
 * Turns the file type names into the save dialog's entries and settles what a typed name and a
 * chosen type write. Each entry keeps its filter position as its type even when the document entry
 * is left out, so a stored FilterInd maps back to the same type. ResolveSaveTarget lets a
 * recognised, offered suffix decide the type and otherwise writes the chosen type.
 */
#include "shell/save_dialog_choice.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "controls/sort_compare.h"

namespace bz {

namespace {

// The suffix of the name's last part: the text after its last dot, when that dot is neither
// its first nor its last character and a letter follows it ("Lauf 1.5" has none).
std::optional<std::string_view> Suffix(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A name such as ".profile" or "bericht." has no suffix, so the chosen type's suffix is appended
  // to it.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  const std::string_view suffix = name.substr(dot + 1);
  if (std::none_of(suffix.begin(), suffix.end(),
                   [](unsigned char c) { return std::isalpha(c) != 0; })) {
    return std::nullopt;
  }
  return suffix;
}

std::optional<SaveFileType> TypeOfSuffix(std::string_view suffix) {
  std::string lower(suffix);
  FoldAsciiCase(lower);
  if (lower == "txt") return SaveFileType::Text;
  if (lower == "doc") return SaveFileType::Document;
  if (lower == "html" || lower == "htm") return SaveFileType::WebPage;
  return std::nullopt;
}

}  // namespace

std::vector<SaveDialogEntry> SaveDialogEntries(const FileTypeNames& names,
                                               bool document_available) {
  std::vector<SaveDialogEntry> entries;
  int index = 0;
  for (const FilterEntry& entry : ParseDialogFilter(SaveDialogFilter(names))) {
    // The index grows before the skip, so without the document the web page still gets type 3, not
    // 2.
    const auto type = static_cast<SaveFileType>(++index);
    if (type == SaveFileType::Document && !document_available) continue;
    entries.push_back({type, entry.name});
  }
  return entries;
}

size_t PresetSaveDialogEntry(const std::vector<SaveDialogEntry>& entries, int stored_index) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(entries[i].type) == stored_index) return i;
  }
  // A stored 2 while the document is not offered presets entry 0.
  return 0;
}

SaveTarget ResolveSaveTarget(std::string_view typed_path, SaveFileType chosen,
                             bool document_available) {
  const std::optional<std::string_view> suffix = Suffix(typed_path);
  if (suffix) {
    const std::optional<SaveFileType> typed = TypeOfSuffix(*suffix);
    // A .doc name while no template is at hand is not taken as a document: it falls through, and
    // "x.doc" gets a dot and the chosen type's suffix appended.
    if (typed && (*typed != SaveFileType::Document || document_available)) {
      return {*typed, std::string(typed_path)};
    }
    // An unknown suffix is the operator's own choice of name.
    if (!typed) return {chosen, std::string(typed_path)};
  }
  std::string path(typed_path);
  path += '.';
  path += SaveDialogSuffix(static_cast<int>(chosen));
  return {chosen, path};
}

std::string Describe(const SaveTarget& target) {
  return std::string(SaveDialogSuffix(static_cast<int>(target.type))) + " " + target.path;
}

}  // namespace bz
