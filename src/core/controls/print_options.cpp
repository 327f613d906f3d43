/*
 * Saves the print options of a grid as prefixed entries in a settings store and reads them back.
 * Strings are stored as they are, and the range as 0 for all rows or 1 for the selected ones.
 * Unsigned fields pass through the store's 32-bit integers as their bit pattern. Reading starts
 * from the caller's options, so an entry that is not found keeps the value passed in.
 */
#include "controls/print_options.h"

#include <cstdint>

namespace bz {
namespace {

// The store holds 32-bit integers; an unsigned field travels as the same 32 bits.
void WriteUnsigned(SettingsStore& store, const std::string& name, unsigned value) {
  // Example: 3000000000 is stored as -1294967296, and ReadUnsigned turns it back into 3000000000.
  store.WriteInteger(name, static_cast<int32_t>(static_cast<uint32_t>(value)));
}

void ReadUnsigned(const SettingsStore& store, const std::string& name, unsigned& value) {
  if (const std::optional<int32_t> stored = store.ReadInteger(name)) {
    // Converting back to uint32_t recovers the bits that were written, so a negative stored number
    // yields a large unsigned value.
    value = static_cast<uint32_t>(*stored);
  }
}

}  // namespace

void WritePrintOptions(SettingsStore& store, const std::string& prefix,
                       const PrintOptions& options) {
  store.WriteString(prefix + "JobTitle", options.job_title);
  store.WriteString(prefix + "PageTitle", options.page_title);
  WriteUnsigned(store, prefix + "Copies", options.copies);
  store.WriteInteger(prefix + "PrintRange", options.range == PrintRange::kSelected ? 1 : 0);
  WriteUnsigned(store, prefix + "FromRow", options.from_row);
  WriteUnsigned(store, prefix + "ToRow", options.to_row);
  WriteUnsigned(store, prefix + "PreviewPage", options.preview_page);
}

void ReadPrintOptions(const SettingsStore& store, const std::string& prefix,
                      PrintOptions& options) {
  if (auto text = store.ReadString(prefix + "JobTitle")) options.job_title = *text;
  if (auto text = store.ReadString(prefix + "PageTitle")) options.page_title = *text;
  ReadUnsigned(store, prefix + "Copies", options.copies);
  if (auto range = store.ReadInteger(prefix + "PrintRange");
      range && (*range == 0 || *range == 1)) {
    options.range = *range == 1 ? PrintRange::kSelected : PrintRange::kAll;
  }
  ReadUnsigned(store, prefix + "FromRow", options.from_row);
  ReadUnsigned(store, prefix + "ToRow", options.to_row);
  ReadUnsigned(store, prefix + "PreviewPage", options.preview_page);
}

}  // namespace bz
