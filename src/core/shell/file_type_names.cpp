/*
 * Builds the file dialogs' filter strings from the display names of three file types, which
 * DetermineFileTypeNames fetches through an injected lookup. ParseDialogFilter splits such a
 * filter back into entries. SaveDialogSuffix maps the chosen 1-based filter entry to the suffix a
 * typed name gets.
 */
#include "shell/file_type_names.h"

namespace bz {

FileTypeNames DetermineFileTypeNames(const FileTypeNameLookup& lookup) {
  FileTypeNames names;
  if (!lookup) return names;
  // Member pointers pair each MIME type with its field, so one loop fills all three in a fixed
  // order.
  const std::pair<std::string_view, std::string FileTypeNames::*> steps[] = {
      {kWebMimeType, &FileTypeNames::web},
      {kTextMimeType, &FileTypeNames::text},
      {kWordMimeType, &FileTypeNames::word},
  };
  try {
    for (const auto& [mime, field] : steps) {
      std::optional<std::string> name = lookup(std::string(mime));
      // nullopt keeps the default name, while an empty string replaces it.
      if (name) names.*field = std::move(*name);
    }
  } catch (...) {
    // The names gathered so far stay.
  }
  return names;
}

std::string OpenDialogFilter(const FileTypeNames& names) {
  return names.text + " (*.txt)|*.txt";
}

std::string SaveDialogFilter(const FileTypeNames& names) {
  return names.text + " (*.txt)|*.txt|" + names.word + " (*.doc)|*.doc|" + names.web +
         " (*.html)|*.html";
}

std::vector<FilterEntry> ParseDialogFilter(std::string_view filter) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The <= lets a trailing '|' add an empty final part: "a|b|" gives a, b and an empty part, and
  // thus one entry.
  while (start <= filter.size()) {
    const size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) {
      parts.push_back(filter.substr(start));
      break;
    }
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FilterEntry> entries;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    entries.push_back({std::string(parts[i]), std::string(parts[i + 1])});
  }
  return entries;
}

std::string_view SaveDialogSuffix(int filter_index) {
  switch (filter_index) {
    case 2:
      return "doc";
    case 3:
      return "html";
    default:
      return "txt";
  }
}

}  // namespace bz
