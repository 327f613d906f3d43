#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace bz {

// The persisted settings, with the values they have when nothing is read.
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

// The stored values, in the order in which they are read.
enum class SettingsValue {
  Left,
  Top,
  Width,
  Height,
  Sound,
  Port,
  Alg,
  WaitStart,
  FilterInd,
  Length,
  Monitor,
  Title,
  WebPort,  // read on its own, after the values above
  WebLan,   // read on its own
};

inline constexpr std::array<SettingsValue, 12> kSettingsReadOrder = {
    SettingsValue::Left,   SettingsValue::Top,       SettingsValue::Width,
    SettingsValue::Height, SettingsValue::Sound,     SettingsValue::Port,
    SettingsValue::Alg,    SettingsValue::WaitStart, SettingsValue::FilterInd,
    SettingsValue::Length, SettingsValue::Monitor,   SettingsValue::Title,
};

// Values added later: each is read on its own after the ones above, so that a file without them,
// or with one of them unreadable, reads exactly as before.
inline constexpr std::array<SettingsValue, 2> kSettingsReadOnTheirOwn = {
    SettingsValue::WebPort,
    SettingsValue::WebLan,
};

inline constexpr std::array<SettingsValue, 14> kSettingsWriteOrder = {
    SettingsValue::Left,    SettingsValue::Top,       SettingsValue::Width,
    SettingsValue::Height,  SettingsValue::Port,      SettingsValue::Alg,
    SettingsValue::Sound,   SettingsValue::WaitStart, SettingsValue::FilterInd,
    SettingsValue::Length,  SettingsValue::Monitor,   SettingsValue::Title,
    SettingsValue::WebPort, SettingsValue::WebLan,
};

// The highest port the live results may use; a stored WebPort outside 0..kMaxWebPort reads as 0.
inline constexpr int32_t kMaxWebPort = 65535;

// The value's name in the store ("Left", ..., "Title").
std::string_view SettingsValueName(SettingsValue value);

// What ReadSettings found. Reading stops at the first missing or non-numeric
// number, so the values read are always a leading part of kSettingsReadOrder.
struct SettingsReadResult {
  bool key_exists = false;
  int values_read = 0;  // how many of kSettingsReadOrder were read

  bool WasRead(SettingsValue value) const;
};

// Reads the settings from `store` into `settings`, in the read order. A value
// not read keeps what `settings` held. Width and Height are raised to the
// window minimum; a stored WaitStart of 0 or less is ignored; Port takes the
// low 8 bits of the stored number; an Alg other than 1 is read as 0; a Length
// of 0 or less is read as 0; Monitor is kept as stored (ClampMonitor where it
// is used); a missing Title gives an empty title. WebPort and WebLan are then read each on its
// own, whatever happened before: a WebPort outside 0..65535 reads as 0 (off), a WebLan other
// than 1 as this machine only; a missing one keeps what `settings` held.
SettingsReadResult ReadSettings(const SettingsStore& store, Settings& settings);

// Index of the monitor to use: `monitor` when it is a valid index among
// `monitor_count` monitors, otherwise 0.
int32_t ClampMonitor(int32_t monitor, int monitor_count);

// Writes every value in the write order, creating the key if needed. Writes
// nothing and returns false when the key cannot be created.
bool WriteSettings(SettingsStore& store, const Settings& settings);

}  // namespace bz
