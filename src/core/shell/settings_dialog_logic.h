#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/locale.h"
#include "shell/geometry.h"
#include "shell/settings.h"

namespace bz {

// First entry of the port list: no port.
inline constexpr std::string_view kNoPortEntry = "Kein";
// Single entry of the monitor list when there is at most one monitor.
inline constexpr std::string_view kDefaultMonitorEntry = "Default";
// Entries of cbAlg, by index (the Alg setting).
inline constexpr std::string_view kAlgEntries[] = {"Ein", "Aus"};

// Ranges of the two number fields (sfeLen in km, seWait in s) and their decimals.
struct SettingsFieldRange {
  double min, max;
  int digits;
};
inline constexpr SettingsFieldRange kLengthField{0.1, 999.0, 2};
inline constexpr SettingsFieldRange kWaitField{1.0, 600.0, 1};
// Pause between closing and re-opening the port after OK.
inline constexpr uint32_t kPortReopenDelayMs = 50;

// Optional extra text for a port entry, such as the device ("ttyUSB0" gives
// "COM5 (ttyUSB0)"); an empty answer adds nothing.
using PortDescriber = std::function<std::string(int port_number)>;

// The port list built when the dialog is created: "Kein", then "COM" + n for
// every usable port n in ComPortMask (low word: bit n-1 per port; high word:
// highest usable port number), ascending.
std::vector<std::string> BuildPortList(uint32_t com_port_mask, const PortDescriber& describe = {});

// The port number an entry names: the 4th character, or the 4th and 5th when
// the 5th is a digit ("COM7" 7, "COM12" 12, "COM5 (ttyUSB0)" 5); 0 when the
// 4th character is not a digit ("Kein").
int PortNumberOfEntry(std::string_view entry);

// At dialog creation a Length of 0 becomes the field's initial 1.0 km.
void ApplyDefaultLength(Settings& settings);

// cbAlg and seWait are enabled exactly when a port is chosen (index > 0).
constexpr bool PortOptionsEnabled(int port_index) {
  return port_index > 0;
}

// The monitor list as the dialog shows it.
struct MonitorChoice {
  bool enabled = false;  // cbMonitor and LabMonitor
  std::vector<std::string> entries;
  int selected = -1;  // -1: none (a stored index beyond the present monitors)
  friend bool operator==(const MonitorChoice&, const MonitorChoice&) = default;
};

// "Default" (disabled, selected) for at most one monitor; otherwise one entry
// "n=(left,top)-(width,height)" per monitor with entry `monitor` selected.
MonitorChoice BuildMonitorList(const std::vector<Rect>& monitors, int32_t monitor);

// What the settings command puts into the dialog before showing it.
struct SettingsDialogFields {
  int port_index = 0;  // entry "COM" + Port, else 0 ("Kein")
  bool alg_enabled = false;
  bool wait_enabled = false;
  int alg_index = -1;         // -1 when Alg names no entry
  double wait_seconds = 0.0;  // WaitStart / 1000, clamped to the field's range
  std::string wait_text;
  double length_km = 0.0;  // Length / 1000, clamped to the field's range
  std::string length_text;
  std::string title;
  int32_t web_port = 0;  // live results port, 0 = off
  bool web_lan = false;  // all interfaces instead of this machine only
};

SettingsDialogFields PrepareSettingsDialog(const Settings& settings,
                                           const std::vector<std::string>& port_entries,
                                           const Locale& locale);

// What the dialog's controls hold when it closes.
struct SettingsDialogValues {
  int port_index = 0;
  std::string port_entry;  // text of the selected port entry
  int alg_index = 0;
  double wait_seconds = 0.0;  // seWait's value
  std::string length_text;    // sfeLen's text
  int monitor_index = 0;      // -1: none selected
  std::string title;
  int32_t web_port = 0;
  bool web_lan = false;
};

// Steps the main window carries out after the dialog, in order.
struct CfgAction {
  enum class Kind {
    ApplyTitle,        // the display window's title panel shows settings.title
    PlaceDisplay,      // place and lay out the display window again (settings.monitor)
    ShowError,         // message box with `text`; the steps after it are skipped
    SetStartLockout,   // start lock-out timer interval = settings.start_lockout_ms
    ClosePort,         // close the serial port, ignoring errors
    OpenPort,          // wait `delay_ms`, then open settings.port, ignoring errors
    FocusMainPanel,    // keyboard focus back to PanelLeft
    RestartWebServer,  // stop the live results and start them on settings.web_port (0: off)
  };
  Kind kind;
  std::string text;
  uint32_t delay_ms = 0;
  friend bool operator==(const CfgAction&, const CfgAction&) = default;
};

struct CfgApplyResult {
  Settings settings;
  std::vector<CfgAction> actions;
};

// The settings after the dialog closed, and the steps to carry them out. With
// any result but OK only the focus returns. With OK: title, monitor (an index
// that names no present monitor stores 0), the live results' port (held to 0..65535) and
// interface choice, restarting them when either changed, course length from sfeLen's text
// (a text that is no number shows "'<text>' is not a valid floating point
// value" and leaves length, lock-out time and port as they were), lock-out
// time, then the port is closed and, when one is chosen, re-opened after 50 ms
// with Alg taken from cbAlg. "Kein" keeps Alg and leaves the port closed.
CfgApplyResult ApplyCfgDialog(const Settings& settings, bool ok, const SettingsDialogValues& values,
                              int monitor_count, const Locale& locale);

}  // namespace bz
