#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/settings_store.h"

namespace bz {

// The persisted settings, with the values they have when nothing is read. Every field has its
// row in kSettingsTable below, which says how it is stored, read and checked.
struct Settings {
  // The main window's minimum size; stored sizes below it are raised.
  static constexpr int32_t kMinWidth = 792;
  static constexpr int32_t kMinHeight = 488;

  int32_t left = 242;
  int32_t top = 444;
  int32_t width = kMinWidth;
  int32_t height = kMinHeight;
  bool sound = true;
  uint8_t port = 0;                 // 0 = no port ("Kein"), n = COMn
  int32_t trigger_rule = 0;         // light-barrier trigger rule: 0 = "Ein", 1 = "Aus"
  int32_t start_lockout_ms = 3000;  // start lock-out, ms
  int32_t save_filter_index = 1;    // save dialog filter: 1 text, 2 document, 3 web page
  int32_t course_length_m = 0;      // course length, m (1000 once the settings dialog exists)
  int32_t monitor = 0;              // index into the monitor list
  std::string title = "* * *";
  int32_t web_port = 0;  // live results on the network: TCP port, 0 = off
  bool web_lan = false;  // listen on all interfaces (true) or only on this machine

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The highest port the live results may use; a stored WebPort outside 0..kMaxWebPort reads as 0.
inline constexpr int32_t kMaxWebPort = 65535;

// The field of Settings a stored value belongs to. Integers are stored as they are, a flag as
// 0 or 1 (any number other than 0 reads as true), a byte as a number of which only the low 8
// bits are read, a text as a string.
using SettingsField = std::variant<int32_t Settings::*, bool Settings::*, uint8_t Settings::*,
                                   std::string Settings::*>;

// What a stored number outside [min, max] reads as.
enum class SettingsOutOfRange {
  Clamp,       // the nearest bound
  KeepHeld,    // ignored: the field keeps what it held before reading
  UseDefault,  // the row's default
};

// What follows in the running program when a value changes (the stored file always follows).
// The race session carries out the effects on the race with the row's value (ApplySettings)
// and puts back what the race changed itself (StoreSettings); the settings dialog turns the
// others into its steps, in the order of SettingsAction::Kind.
enum class SettingsEffect {
  None,            // read where it is used, when it is used
  Sound,           // race control's sounds on or off
  TriggerRule,     // the light barriers' trigger rule
  StartLockout,    // the start barrier's lock-out time
  CourseLength,    // the course length the speeds are computed from
  BarrierPort,     // the barrier port is closed and opened again
  DisplayTitle,    // the display window's title panel and the live page show the title
  DisplayMonitor,  // the display window is placed again
  LiveResults,     // the live results server starts again on the new address
};

// A value's place in the ordered read, or kReadOnItsOwn.
inline constexpr int kReadOnItsOwn = -1;

inline constexpr int32_t kNoMin = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kNoMax = std::numeric_limits<int32_t>::max();

// One persisted value.
struct SettingsRow {
  std::string_view key;  // its name in the store; never changes once files hold it
  SettingsField field;
  // The ordered read goes 0, 1, 2, ... and ends at the first number that is missing or not a
  // number; that value and every one after it keep what they held, and a missing text reads
  // as empty. Values added later are read each on its own after it (kReadOnItsOwn): a missing
  // or unreadable one keeps what it held and changes nothing else, so older files read as
  // before.
  int read_place;
  int32_t default_number = 0;  // the field's value when nothing is read (a flag: 0 or 1)
  std::string_view default_text = {};
  int32_t min = kNoMin;  // stored numbers outside [min, max] are handled by out_of_range
  int32_t max = kNoMax;
  SettingsOutOfRange out_of_range = SettingsOutOfRange::Clamp;
  SettingsEffect effect = SettingsEffect::None;
};

// Every persisted value, in the order in which they are written.
inline constexpr std::array kSettingsTable = {
    SettingsRow{.key = "Left", .field = &Settings::left, .read_place = 0, .default_number = 242},
    SettingsRow{.key = "Top", .field = &Settings::top, .read_place = 1, .default_number = 444},
    SettingsRow{.key = "Width",
                .field = &Settings::width,
                .read_place = 2,
                .default_number = Settings::kMinWidth,
                .min = Settings::kMinWidth},
    SettingsRow{.key = "Height",
                .field = &Settings::height,
                .read_place = 3,
                .default_number = Settings::kMinHeight,
                .min = Settings::kMinHeight},
    SettingsRow{.key = "Port",
                .field = &Settings::port,
                .read_place = 5,
                .default_number = 0,
                .effect = SettingsEffect::BarrierPort},
    // Only 1 ("Aus") names the other rule; anything else would leave both barriers dead.
    SettingsRow{.key = "Alg",
                .field = &Settings::trigger_rule,
                .read_place = 6,
                .default_number = 0,
                .min = 0,
                .max = 1,
                .out_of_range = SettingsOutOfRange::UseDefault,
                .effect = SettingsEffect::TriggerRule},
    SettingsRow{.key = "Sound",
                .field = &Settings::sound,
                .read_place = 4,
                .default_number = 1,
                .effect = SettingsEffect::Sound},
    SettingsRow{.key = "WaitStart",
                .field = &Settings::start_lockout_ms,
                .read_place = 7,
                .default_number = 3000,
                .min = 1,
                .out_of_range = SettingsOutOfRange::KeepHeld,
                .effect = SettingsEffect::StartLockout},
    SettingsRow{.key = "FilterInd",
                .field = &Settings::save_filter_index,
                .read_place = 8,
                .default_number = 1},
    // A course of 0 m or less gives no speed; 0 makes the settings dialog offer 1 km.
    SettingsRow{.key = "Length",
                .field = &Settings::course_length_m,
                .read_place = 9,
                .default_number = 0,
                .min = 0,
                .effect = SettingsEffect::CourseLength},
    // Kept as stored even when that monitor is missing today; ClampMonitor where it is used.
    SettingsRow{.key = "Monitor",
                .field = &Settings::monitor,
                .read_place = 10,
                .effect = SettingsEffect::DisplayMonitor},
    SettingsRow{.key = "Title",
                .field = &Settings::title,
                .read_place = 11,
                .default_text = "* * *",
                .effect = SettingsEffect::DisplayTitle},
    SettingsRow{.key = "WebPort",
                .field = &Settings::web_port,
                .read_place = kReadOnItsOwn,
                .default_number = 0,
                .min = 0,
                .max = kMaxWebPort,
                .out_of_range = SettingsOutOfRange::UseDefault,
                .effect = SettingsEffect::LiveResults},
    SettingsRow{.key = "WebLan",
                .field = &Settings::web_lan,
                .read_place = kReadOnItsOwn,
                .default_number = 0,
                .min = 0,
                .max = 1,
                .out_of_range = SettingsOutOfRange::UseDefault,
                .effect = SettingsEffect::LiveResults},
};

// How many values take part in the ordered read.
inline constexpr size_t kSettingsOrderedCount = [] {
  size_t n = 0;
  for (const SettingsRow& row : kSettingsTable) n += row.read_place != kReadOnItsOwn;
  return n;
}();

// Indexes into kSettingsTable: the ordered read first, in its order, then the values read on
// their own, in table order.
inline constexpr std::array<size_t, kSettingsTable.size()> kSettingsReadOrder = [] {
  std::array<size_t, kSettingsTable.size()> order{};
  size_t own = kSettingsOrderedCount;
  for (size_t i = 0; i < kSettingsTable.size(); ++i) {
    const int place = kSettingsTable[i].read_place;
    order[place == kReadOnItsOwn ? own++ : static_cast<size_t>(place)] = i;
  }
  return order;
}();

namespace settings_table_detail {

// Converts to any field type; counts the fields of an aggregate.
struct AnyField {
  template <class T>
  constexpr operator T() const;
};
template <class T, size_t... I>
constexpr bool BracesTake(std::index_sequence<I...>) {
  return requires {
    T{(void(I), AnyField{})...};
  };
}
template <class T, size_t N = 0>
constexpr size_t FieldCount() {
  if constexpr (!BracesTake<T>(std::make_index_sequence<N + 1>())) {
    return N;
  } else {
    return FieldCount<T, N + 1>();
  }
}

constexpr bool ReadPlacesAreZeroToCount() {
  std::array<int, kSettingsTable.size()> seen{};
  for (const SettingsRow& row : kSettingsTable) {
    if (row.read_place == kReadOnItsOwn) continue;
    if (row.read_place < 0 || static_cast<size_t>(row.read_place) >= kSettingsOrderedCount)
      return false;
    if (seen[static_cast<size_t>(row.read_place)]++) return false;
  }
  return true;
}

constexpr bool EveryFieldAndKeyOnce() {
  for (size_t i = 0; i < kSettingsTable.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (kSettingsTable[j].field == kSettingsTable[i].field ||
          kSettingsTable[j].key == kSettingsTable[i].key) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace settings_table_detail

// A field of Settings without a row would silently never be stored or read.
static_assert(settings_table_detail::FieldCount<Settings>() == kSettingsTable.size(),
              "every field of Settings needs its row in kSettingsTable");
// That each row's default is its field's default is a test: a Settings with its text cannot be
// made while compiling with every standard library.
static_assert(settings_table_detail::EveryFieldAndKeyOnce(),
              "each row names its own field and key");
static_assert(settings_table_detail::ReadPlacesAreZeroToCount(),
              "the ordered read places are 0, 1, 2, ... without gaps or repeats");

// The row of a field of Settings, found while compiling; a field without a row does not compile.
template <class T>
consteval const SettingsRow& SettingsRowOf(T Settings::*member) {
  for (const SettingsRow& row : kSettingsTable) {
    if (row.field == SettingsField(member)) return row;
  }
  throw "a field of Settings without a row in kSettingsTable";
}

// A number, flag or byte of `settings` as the store holds it; `row` names no text.
int32_t SettingsNumber(const Settings& settings, const SettingsRow& row);
// Sets a number, flag or byte of `settings` as ReadSettings would from an in-range value.
void SetSettingsNumber(Settings& settings, const SettingsRow& row, int32_t value);
// Whether the row's value differs between the two.
bool SettingsValueDiffers(const Settings& a, const Settings& b, const SettingsRow& row);

// What ReadSettings found. Reading stops at the first missing or non-numeric
// number, so the values read are always a leading part of the ordered read.
struct SettingsReadResult {
  bool key_exists = false;
  int values_read = 0;  // how many values of the ordered read were read

  // Whether the ordered read got as far as the value of this field (false for a value read on
  // its own).
  template <class T>
  bool WasRead(T Settings::*member) const {
    for (const SettingsRow& row : kSettingsTable) {
      if (row.field == SettingsField(member)) {
        return row.read_place != kReadOnItsOwn && row.read_place < values_read;
      }
    }
    return false;
  }
};

// Reads the settings from `store` into `settings` as kSettingsTable says: the ordered read,
// then the values read each on its own, whatever happened before. A value not read keeps what
// `settings` held; each stored number is held to its row's range.
SettingsReadResult ReadSettings(const SettingsStore& store, Settings& settings);

// Index of the monitor to use: `monitor` when it is a valid index among
// `monitor_count` monitors, otherwise 0.
int32_t ClampMonitor(int32_t monitor, int monitor_count);

// Writes every value in table order, creating the key if needed. Writes
// nothing and returns false when the key cannot be created.
bool WriteSettings(SettingsStore& store, const Settings& settings);

}  // namespace bz
