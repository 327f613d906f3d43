/*
 * Reads and writes Settings through a SettingsStore as kSettingsTable lays down. Each row's member
 * pointer is visited, so one code path serves integers, flags, bytes and texts. ReadSettings walks
 * the ordered read first and stops at the first missing number, then reads the values kept on
 * their own. Every stored number passes InRange before SetSettingsNumber converts it to its
 * field's type. The number helpers also serve the settings dialog logic.
 */
#include "shell/settings.h"

#include <algorithm>
#include <optional>
#include <type_traits>

namespace bz {
namespace {

// A stored number held to the row's range; nullopt when the field keeps what it held.
std::optional<int32_t> InRange(const SettingsRow& row, int32_t stored) {
  // Rows that set no bounds use the full int32 range, so their stored numbers always pass here.
  if (stored >= row.min && stored <= row.max) return stored;
  switch (row.out_of_range) {
    case SettingsOutOfRange::Clamp:
      // Width stored as 500 reads as 792, its min.
      return std::clamp(stored, row.min, row.max);
    case SettingsOutOfRange::KeepHeld:
      // WaitStart stored as 0 is dropped, yet ReadRow still reports the row as read, so the
      // ordered read goes on.
      return std::nullopt;
    case SettingsOutOfRange::UseDefault:
      // Alg stored as 5 reads as 0.
      return row.default_number;
  }
  return std::nullopt;
}

// Reads the row's value into `settings`; false when it is missing or not readable, and then
// `settings` is untouched.
bool ReadRow(const SettingsStore& store, const SettingsRow& row, Settings& settings) {
  const std::string key(row.key);
  return std::visit(
      [&](auto member) {
        using Value = std::remove_cvref_t<decltype(settings.*member)>;
        // The member pointer's type picks the store call at compile time.
        if constexpr (std::is_same_v<Value, std::string>) {
          std::optional<std::string> text = store.ReadString(key);
          if (!text) return false;
          settings.*member = std::move(*text);
          return true;
        } else {
          const std::optional<int32_t> stored = store.ReadInteger(key);
          if (!stored) return false;
          const std::optional<int32_t> n = InRange(row, *stored);
          // Goes through SetSettingsNumber, so a flag becomes true for any non-zero number and a
          // byte keeps only its low 8 bits.
          if (n) SetSettingsNumber(settings, row, *n);
          return true;
        }
      },
      row.field);
}

void WriteRow(SettingsStore& store, const SettingsRow& row, const Settings& settings) {
  const std::string key(row.key);
  std::visit(
      [&](auto member) {
        using Value = std::remove_cvref_t<decltype(settings.*member)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          store.WriteString(key, settings.*member);
        } else {
          store.WriteInteger(key, static_cast<int32_t>(settings.*member));
        }
      },
      row.field);
}

}  // namespace

SettingsReadResult ReadSettings(const SettingsStore& store, Settings& settings) {
  SettingsReadResult result;
  result.key_exists = store.KeyExists();
  // Without the key nothing is read: `settings` stays as given and values_read stays 0.
  if (!result.key_exists) return result;

  for (size_t place = 0; place < kSettingsOrderedCount; ++place) {
    const SettingsRow& row = kSettingsTable[kSettingsReadOrder[place]];
    if (!ReadRow(store, row, settings)) {
      // A missing text reads as empty; a missing number ends the ordered read.
      const auto* text = std::get_if<std::string Settings::*>(&row.field);
      if (!text) break;
      settings.** text = std::string();
    }
    // A missing text still counts here, so values_read includes it.
    ++result.values_read;
  }

  for (size_t i = kSettingsOrderedCount; i < kSettingsReadOrder.size(); ++i) {
    // The result is ignored: a failed value keeps what it held, and the next one is still read.
    ReadRow(store, kSettingsTable[kSettingsReadOrder[i]], settings);
  }
  return result;
}

int32_t SettingsNumber(const Settings& settings, const SettingsRow& row) {
  return std::visit(
      [&](auto member) -> int32_t {
        using Value = std::remove_cvref_t<decltype(settings.*member)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          return 0;
        } else {
          return static_cast<int32_t>(settings.*member);
        }
      },
      row.field);
}

void SetSettingsNumber(Settings& settings, const SettingsRow& row, int32_t value) {
  std::visit(
      [&](auto member) {
        using Value = std::remove_cvref_t<decltype(settings.*member)>;
        if constexpr (std::is_same_v<Value, bool>) {
          settings.*member = value != 0;
        } else if constexpr (std::is_same_v<Value, uint8_t>) {
          // A stored 260 becomes 4.
          settings.*member = static_cast<uint8_t>(value & 0xFF);
        } else if constexpr (std::is_same_v<Value, int32_t>) {
          settings.*member = value;
        }
      },
      row.field);
}

bool SettingsValueDiffers(const Settings& a, const Settings& b, const SettingsRow& row) {
  // Both sides use the same member, so the comparison is of the field's own type, texts included.
  return std::visit([&](auto member) { return a.*member != b.*member; }, row.field);
}

int32_t ClampMonitor(int32_t monitor, int monitor_count) {
  return (monitor < 0 || monitor >= monitor_count) ? 0 : monitor;
}

bool WriteSettings(SettingsStore& store, const Settings& settings) {
  if (!store.OpenForWrite()) return false;
  // Values read on their own are written like all the others, in table order.
  for (const SettingsRow& row : kSettingsTable) WriteRow(store, row, settings);
  return true;
}

}  // namespace bz
