#include "shell/settings.h"

#include <algorithm>

namespace bz {

std::string_view SettingsValueName(SettingsValue value) {
  switch (value) {
    case SettingsValue::Left:
      return "Left";
    case SettingsValue::Top:
      return "Top";
    case SettingsValue::Width:
      return "Width";
    case SettingsValue::Height:
      return "Height";
    case SettingsValue::Sound:
      return "Sound";
    case SettingsValue::Port:
      return "Port";
    case SettingsValue::Alg:
      return "Alg";
    case SettingsValue::WaitStart:
      return "WaitStart";
    case SettingsValue::FilterInd:
      return "FilterInd";
    case SettingsValue::Length:
      return "Length";
    case SettingsValue::Monitor:
      return "Monitor";
    case SettingsValue::Title:
      return "Title";
    case SettingsValue::WebPort:
      return "WebPort";
    case SettingsValue::WebLan:
      return "WebLan";
  }
  return {};
}

bool SettingsReadResult::WasRead(SettingsValue value) const {
  for (int i = 0; i < values_read; ++i) {
    if (kSettingsReadOrder[static_cast<size_t>(i)] == value) return true;
  }
  return false;
}

SettingsReadResult ReadSettings(const SettingsStore& store, Settings& settings) {
  SettingsReadResult result;
  result.key_exists = store.KeyExists();
  if (!result.key_exists) return result;

  for (SettingsValue value : kSettingsReadOrder) {
    const std::string name(SettingsValueName(value));
    if (value == SettingsValue::Title) {
      settings.title = store.ReadString(name).value_or(std::string());
      ++result.values_read;
      break;
    }
    const std::optional<int32_t> number = store.ReadInteger(name);
    if (!number) break;
    const int32_t n = *number;
    switch (value) {
      case SettingsValue::Left:
        settings.left = n;
        break;
      case SettingsValue::Top:
        settings.top = n;
        break;
      case SettingsValue::Width:
        settings.width = std::max(n, Settings::kMinWidth);
        break;
      case SettingsValue::Height:
        settings.height = std::max(n, Settings::kMinHeight);
        break;
      case SettingsValue::Sound:
        settings.sound = n != 0;
        break;
      case SettingsValue::Port:
        settings.port = static_cast<uint8_t>(n & 0xFF);
        break;
      case SettingsValue::Alg:
        // Only 1 ("Aus") names the other rule; anything else would leave both barriers dead.
        settings.trigger_rule = n == 1 ? 1 : 0;
        break;
      case SettingsValue::WaitStart:
        if (n > 0) settings.start_lockout_ms = n;
        break;
      case SettingsValue::FilterInd:
        settings.save_filter_index = n;
        break;
      case SettingsValue::Length:
        // A course of 0 m or less gives no speed; 0 makes the settings dialog offer 1 km.
        settings.course_length_m = n > 0 ? n : 0;
        break;
      case SettingsValue::Monitor:
        settings.monitor = n;
        break;
      case SettingsValue::Title:
      case SettingsValue::WebPort:
      case SettingsValue::WebLan:
        break;
    }
    ++result.values_read;
  }

  for (SettingsValue value : kSettingsReadOnTheirOwn) {
    const std::optional<int32_t> n = store.ReadInteger(std::string(SettingsValueName(value)));
    if (!n) continue;
    if (value == SettingsValue::WebPort)
      settings.web_port = (*n >= 0 && *n <= kMaxWebPort) ? *n : 0;
    if (value == SettingsValue::WebLan) settings.web_lan = *n == 1;
  }
  return result;
}

int32_t ClampMonitor(int32_t monitor, int monitor_count) {
  return (monitor < 0 || monitor >= monitor_count) ? 0 : monitor;
}

bool WriteSettings(SettingsStore& store, const Settings& settings) {
  if (!store.OpenForWrite()) return false;
  for (SettingsValue value : kSettingsWriteOrder) {
    const std::string name(SettingsValueName(value));
    switch (value) {
      case SettingsValue::Left:
        store.WriteInteger(name, settings.left);
        break;
      case SettingsValue::Top:
        store.WriteInteger(name, settings.top);
        break;
      case SettingsValue::Width:
        store.WriteInteger(name, settings.width);
        break;
      case SettingsValue::Height:
        store.WriteInteger(name, settings.height);
        break;
      case SettingsValue::Port:
        store.WriteInteger(name, settings.port);
        break;
      case SettingsValue::Alg:
        store.WriteInteger(name, settings.trigger_rule);
        break;
      case SettingsValue::Sound:
        store.WriteInteger(name, settings.sound ? 1 : 0);
        break;
      case SettingsValue::WaitStart:
        store.WriteInteger(name, settings.start_lockout_ms);
        break;
      case SettingsValue::FilterInd:
        store.WriteInteger(name, settings.save_filter_index);
        break;
      case SettingsValue::Length:
        store.WriteInteger(name, settings.course_length_m);
        break;
      case SettingsValue::Monitor:
        store.WriteInteger(name, settings.monitor);
        break;
      case SettingsValue::Title:
        store.WriteString(name, settings.title);
        break;
      case SettingsValue::WebPort:
        store.WriteInteger(name, settings.web_port);
        break;
      case SettingsValue::WebLan:
        store.WriteInteger(name, settings.web_lan ? 1 : 0);
        break;
    }
  }
  return true;
}

}  // namespace bz
