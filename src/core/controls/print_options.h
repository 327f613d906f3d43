#pragma once

#include <string>

#include "platform/settings_store.h"

namespace bz {

// Kept with a grid for its owner's printing; the grid itself never reads them.
enum class PrintRange { kAll, kSelected };
struct PrintOptions {
  std::string job_title;
  std::string page_title;
  unsigned copies = 0;
  PrintRange range = PrintRange::kAll;
  unsigned from_row = 0;
  unsigned to_row = 0;
  unsigned preview_page = 0;
  friend bool operator==(const PrintOptions&, const PrintOptions&) = default;
};

// Writes every field under prefix + its stored name ("JobTitle", "Copies", "PrintRange", ...).
// Every field is written, also one holding its usual value, so that reading them back gives exactly
// what was written.
void WritePrintOptions(SettingsStore& store, const std::string& prefix,
                       const PrintOptions& options);
// Reads the fields written by WritePrintOptions into options; a missing field, or a print range
// that names no range, leaves that field as it was.
void ReadPrintOptions(const SettingsStore& store, const std::string& prefix, PrintOptions& options);

}  // namespace bz
