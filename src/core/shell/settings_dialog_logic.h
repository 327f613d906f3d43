#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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
// Entries of the trigger rule's box, by index (the stored trigger rule).
inline constexpr std::string_view kTriggerRuleEntries[] = {"Ein", "Aus"};

// Ranges of the two decimal fields (course length in km, start lock-out in s) and their
// decimals.
struct SettingsFieldRange {
  double min, max;
  int digits;
};
inline constexpr SettingsFieldRange kCourseLengthField{0.1, 999.0, 2};
inline constexpr SettingsFieldRange kLockoutField{1.0, 600.0, 1};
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

// The trigger rule and the start lock-out are enabled exactly when a port is chosen (index > 0).
constexpr bool PortOptionsEnabled(int port_index) {
  return port_index > 0;
}

// The monitor list as the dialog shows it.
struct MonitorChoice {
  bool enabled = false;  // the monitor box and its label
  std::vector<std::string> entries;
  int selected = -1;  // -1: none (a stored index beyond the present monitors)
  friend bool operator==(const MonitorChoice&, const MonitorChoice&) = default;
};

// "Default" (disabled, selected) for at most one monitor; otherwise one entry
// "n=(left,top)-(width,height)" per monitor with entry `monitor` selected.
MonitorChoice BuildMonitorList(const std::vector<Rect>& monitors, int32_t monitor);

// What the settings command puts into the dialog before showing it. The fields with rules of
// their own come converted; every other control shows its row's value of `shown` as it is.
struct SettingsDialogFields {
  Settings shown;
  int port_index = 0;  // entry "COM" + Port, else 0 ("Kein")
  bool trigger_rule_enabled = false;
  bool lockout_enabled = false;
  int trigger_rule_index = -1;   // -1 when the stored rule names no entry
  double lockout_seconds = 0.0;  // WaitStart / 1000, clamped to the field's range
  std::string lockout_text;
  double course_length_km = 0.0;  // Length / 1000, clamped to the field's range
  std::string course_length_text;
};

SettingsDialogFields PrepareSettingsDialog(const Settings& settings,
                                           const std::vector<std::string>& port_entries,
                                           const Locale& locale);

// What the dialog's controls hold when it closes.
struct SettingsDialogValues {
  // The shown settings with the value of every control that shows its row as it is (title,
  // live results, ...); the rows below keep what was shown.
  Settings edited;
  int port_index = 0;
  std::string port_entry;  // text of the selected port entry
  int trigger_rule_index = 0;
  double lockout_seconds = 0.0;
  std::string course_length_text;
  int monitor_index = 0;  // -1: none selected
};

// Steps the settings controller carries out after the dialog, in order.
struct SettingsAction {
  enum class Kind {
    ApplyTitle,        // the display window's title panel shows settings.title
    PlaceDisplay,      // place and lay out the display window again (settings.monitor)
    ShowError,         // message box with `text`; the steps after it are skipped
    SetStartLockout,   // start lock-out timer interval = settings.start_lockout_ms
    ClosePort,         // close the serial port, ignoring errors
    OpenPort,          // wait `delay_ms`, then open settings.port, ignoring errors
    FocusMainPanel,    // keyboard focus back to PanelLeft
    RestartWebServer,  // stop the live results and start them on settings.web_port (0: off)
    ApplyToRace,       // the race session takes over the settings (RaceSession::ApplySettings)
  };
  Kind kind;
  std::string text;
  uint32_t delay_ms = 0;
  friend bool operator==(const SettingsAction&, const SettingsAction&) = default;
};

// The step that follows a changed value of a row the dialog shows as it is; nullopt for
// SettingsEffect::None.
std::optional<SettingsAction::Kind> ActionOfEffect(SettingsEffect effect);

struct SettingsApplyResult {
  Settings settings;
  std::vector<SettingsAction> actions;
};

// The settings after the dialog closed, and the steps to carry them out. With
// any result but OK only the focus returns. With OK: the title is shown and the display placed
// again; monitor (an index that names no present monitor stores 0); every row the dialog shows
// as it is (`values.edited`: title, the live results' port held to its row's range, ...) is
// taken, and the step of its effect follows once when its value changed (ActionOfEffect: the
// live results restart); then course length from its field's text
// (a text that is no number shows "'<text>' is not a valid floating point
// value" and leaves length, lock-out time and port as they were), lock-out
// time, then the port is closed and, when one is chosen, re-opened after 50 ms
// with the trigger rule chosen. "Kein" keeps the rule and leaves the port closed.
SettingsApplyResult ApplySettingsDialog(const Settings& settings, bool ok,
                                        const SettingsDialogValues& values, int monitor_count,
                                        const Locale& locale);

}  // namespace bz
