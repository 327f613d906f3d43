/*
 * Converts between Settings and the settings dialog's controls. It builds the port and monitor
 * lists, fills the fields before the dialog opens, and turns its result into new Settings plus an
 * ordered list of SettingsAction steps for the caller. ApplySettingsDialog first takes every
 * changed table row through TakeEditedRows. It then overwrites monitor, course length, lock-out
 * and port, and the trigger rule when a port is chosen, from the dialog's own controls.
 */
#include "shell/settings_dialog_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <variant>

#include "shell/decimal_text.h"
#include "shell/rounding.h"

namespace bz {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

double ClampToField(double value, const SettingsFieldRange& range) {
  // std::clamp passes a NaN through unchanged, so it is sent to the lower bound instead.
  if (std::isnan(value)) return range.min;
  return std::clamp(value, range.min, range.max);
}

}  // namespace

std::vector<std::string> BuildPortList(uint32_t com_port_mask, const PortDescriber& describe) {
  std::vector<std::string> entries{std::string(kNoPortEntry)};
  if (com_port_mask == 0) return entries;
  // For mask 3 * 65536 + 5 the list is the no-port entry, COM1 and COM3; with a high half of 0
  // only the no-port entry remains.
  const uint32_t highest = com_port_mask >> 16;
  for (uint32_t i = 0; i < highest && i < 16; ++i) {
    if ((com_port_mask & (1u << i)) == 0) continue;
    const int number = static_cast<int>(i) + 1;
    std::string entry = "COM" + std::to_string(number);
    if (describe) {
      const std::string extra = describe(number);
      if (!extra.empty()) entry += " (" + extra + ")";
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

int PortNumberOfEntry(std::string_view entry) {
  // Only the characters after the first three are read: "COM12 (USB)" gives 12, "COM3 (USB)" gives
  // 3 because a space follows, and no digit at that place gives 0.
  if (entry.size() < 4 || !IsDigit(entry[3])) return 0;
  int number = entry[3] - '0';
  if (entry.size() >= 5 && IsDigit(entry[4])) number = number * 10 + (entry[4] - '0');
  return number;
}

void ApplyDefaultLength(Settings& settings) {
  // A stored length of 0 or less becomes 1000 m, the 1 km the dialog offers.
  if (settings.course_length_m <= 0) settings.course_length_m = RoundHalfEven(1.0 * 1000);
}

MonitorChoice BuildMonitorList(const std::vector<Rect>& monitors, int32_t monitor) {
  MonitorChoice choice;
  choice.enabled = monitors.size() > 1;
  if (!choice.enabled) {
    choice.entries.emplace_back(kDefaultMonitorEntry);
    choice.selected = 0;
    return choice;
  }
  for (size_t i = 0; i < monitors.size(); ++i) {
    const Rect& m = monitors[i];
    char buffer[80];
    // "1=(1920,0)-(1280,1024)": the last pair is the monitor's width and height, not its corner.
    std::snprintf(buffer, sizeof buffer, "%d=(%d,%d)-(%d,%d)", static_cast<int>(i), m.left, m.top,
                  m.Width(), m.Height());
    choice.entries.emplace_back(buffer);
  }
  choice.selected = (monitor >= 0 && static_cast<size_t>(monitor) < monitors.size()) ? monitor : -1;
  return choice;
}

SettingsDialogFields PrepareSettingsDialog(const Settings& settings,
                                           const std::vector<std::string>& port_entries,
                                           const Locale& locale) {
  SettingsDialogFields f;
  f.shown = settings;
  if (settings.port != 0) {
    const std::string name = "COM" + std::to_string(settings.port);
    for (size_t i = 1; i < port_entries.size(); ++i) {
      const std::string& e = port_entries[i];
      // The space check keeps port 1 from matching "COM12"; the loop starts at 1, past the no-port
      // entry, and a port not in the list leaves port_index as it was initialised.
      if (e == name || e.starts_with(name + " ")) {
        f.port_index = static_cast<int>(i);
        break;
      }
    }
  }
  f.trigger_rule_enabled = PortOptionsEnabled(f.port_index);
  f.lockout_enabled = f.trigger_rule_enabled;
  const int rule_count = static_cast<int>(std::size(kTriggerRuleEntries));
  // A rule with no entry shows no selection (-1) rather than a wrong one.
  f.trigger_rule_index = (settings.trigger_rule >= 0 && settings.trigger_rule < rule_count)
                             ? settings.trigger_rule
                             : -1;
  // 3000 ms shows as 3 s; the value is held to the field's range before it is formatted.
  f.lockout_seconds = ClampToField(settings.start_lockout_ms / 1000.0, kLockoutField);
  f.lockout_text = FormatFixed(f.lockout_seconds, kLockoutField.digits, locale.decimal_separator);
  f.course_length_km = ClampToField(settings.course_length_m / 1000.0, kCourseLengthField);
  f.course_length_text =
      FormatFixed(f.course_length_km, kCourseLengthField.digits, locale.decimal_separator);
  return f;
}

std::optional<SettingsAction::Kind> ActionOfEffect(SettingsEffect effect) {
  using Kind = SettingsAction::Kind;
  switch (effect) {
    case SettingsEffect::None:
      return std::nullopt;
    case SettingsEffect::Sound:
    case SettingsEffect::TriggerRule:
    case SettingsEffect::CourseLength:
      return Kind::ApplyToRace;
    case SettingsEffect::StartLockout:
      return Kind::SetStartLockout;
    case SettingsEffect::BarrierPort:
      return Kind::OpenPort;
    case SettingsEffect::DisplayTitle:
      return Kind::ApplyTitle;
    case SettingsEffect::DisplayMonitor:
      return Kind::PlaceDisplay;
    case SettingsEffect::LiveResults:
      return Kind::RestartWebServer;
  }
  return std::nullopt;
}

namespace {

// Takes every row whose edited value differs, numbers held to their row's range; the steps of
// the rows that changed follow, each once and after the steps already in `actions`.
void TakeEditedRows(const Settings& before, const Settings& edited, SettingsApplyResult& r) {
  for (const SettingsRow& row : kSettingsTable) {
    if (!SettingsValueDiffers(edited, before, row)) continue;
    if (const auto* text = std::get_if<std::string Settings::*>(&row.field)) {
      r.settings.** text = edited.**text;
    } else {
      // Numbers are held to the row's bounds, not to its out_of_range rule: an edited Alg of 5
      // becomes 1.
      SetSettingsNumber(r.settings, row, std::clamp(SettingsNumber(edited, row), row.min, row.max));
    }
    // Clamping can bring the value back to what it was, and then no step is added.
    if (!SettingsValueDiffers(r.settings, before, row)) continue;
    const std::optional<SettingsAction::Kind> kind = ActionOfEffect(row.effect);
    if (!kind) continue;
    const bool listed = std::any_of(r.actions.begin(), r.actions.end(),
                                    [&](const SettingsAction& a) { return a.kind == *kind; });
    // ApplyTitle and PlaceDisplay are already listed on every OK, so the title and monitor rows
    // add none.
    if (!listed) r.actions.push_back({*kind, {}, 0});
  }
}

}  // namespace

SettingsApplyResult ApplySettingsDialog(const Settings& settings, bool ok,
                                        const SettingsDialogValues& values, int monitor_count,
                                        const Locale& locale) {
  using Kind = SettingsAction::Kind;
  SettingsApplyResult r{settings, {}};
  // Cancel returns `settings` unchanged and only gives focus back.
  if (!ok) {
    r.actions.push_back({Kind::FocusMainPanel, {}, 0});
    return r;
  }

  // The title panel and the display's place follow every OK, changed or not.
  r.actions.push_back({Kind::ApplyTitle, values.edited.title, 0});
  r.actions.push_back({Kind::PlaceDisplay, {}, 0});
  TakeEditedRows(settings, values.edited, r);
  // The monitor comes from the list's index, not from the edited copy; an index outside the
  // monitors gives 0.
  r.settings.monitor = ClampMonitor(values.monitor_index, monitor_count);

  const std::optional<double> km =
      ParseDecimal(values.course_length_text, locale.decimal_separator);
  // On a bad number the edited rows and the monitor are already taken, but the lock-out and port
  // controls are not applied.
  if (!km) {
    r.actions.push_back(
        {Kind::ShowError,
         "'" + values.course_length_text + "' ist kein g\xC3\xBCltiger Gleitkommawert", 0});
    r.actions.push_back({Kind::FocusMainPanel, {}, 0});
    return r;
  }
  // The field keeps its text within its range; a text that slipped past it
  // (such as "0,0" confirmed with Enter) is held to the range, so the course
  // never becomes shorter than 100 m.
  r.settings.course_length_m = RoundHalfEven(ClampToField(*km, kCourseLengthField) * 1000.0);

  // 2.5 s gives 2500 ms; the lock-out step is added on every OK.
  r.settings.start_lockout_ms =
      RoundHalfEven(ClampToField(values.lockout_seconds, kLockoutField) * 1000.0);
  r.actions.push_back({Kind::SetStartLockout, {}, 0});

  // The port is always closed first; the no-port entry (index 0) leaves port 0 and keeps the
  // trigger rule taken from the edited rows.
  r.actions.push_back({Kind::ClosePort, {}, 0});
  r.settings.port = 0;
  if (values.port_index > 0) {
    r.settings.port = static_cast<uint8_t>(PortNumberOfEntry(values.port_entry));
    const int rule_count = static_cast<int>(std::size(kTriggerRuleEntries));
    if (values.trigger_rule_index >= 0 && values.trigger_rule_index < rule_count)
      r.settings.trigger_rule = values.trigger_rule_index;
    // An entry without a number gives port 0 and no OpenPort; the reopen step carries
    // kPortReopenDelayMs as its delay.
    if (r.settings.port != 0) r.actions.push_back({Kind::OpenPort, {}, kPortReopenDelayMs});
  }

  // Focus goes back to the main panel after every other step.
  r.actions.push_back({Kind::FocusMainPanel, {}, 0});
  return r;
}

}  // namespace bz
