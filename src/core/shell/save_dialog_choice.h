#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/file_type_names.h"

namespace bz {

// The protocol save dialog's types; the values are the filter indexes that the setting
// FilterInd stores, whatever entries the dialog shows.
enum class SaveFileType { Text = 1, Document = 2, WebPage = 3 };

struct SaveDialogEntry {
  SaveFileType type;
  std::string name;  // "Textdatei (*.txt)"
  friend bool operator==(const SaveDialogEntry&, const SaveDialogEntry&) = default;
};

// The entries the save dialog offers, in order: text, the document (only while a template for
// it is at hand), the web page.
std::vector<SaveDialogEntry> SaveDialogEntries(const FileTypeNames& names, bool document_available);

// The entry a stored filter index preselects: its own entry when offered, else the first.
size_t PresetSaveDialogEntry(const std::vector<SaveDialogEntry>& entries, int stored_index);

// What the save dialog writes: the type and the file's full name.
struct SaveTarget {
  SaveFileType type;
  std::string path;
  friend bool operator==(const SaveTarget&, const SaveTarget&) = default;
};
// For test messages: "html /p/ergebnis.html".
std::string Describe(const SaveTarget& target);

// The name typed wins over the type chosen: a known suffix (.txt, .doc, .html, .htm, in any
// case) chooses its type, as long as that type is offered. Otherwise the chosen type writes
// the file, and adds its own suffix only when the name has none.
SaveTarget ResolveSaveTarget(std::string_view typed_path, SaveFileType chosen,
                             bool document_available);

}  // namespace bz
