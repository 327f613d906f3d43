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
  }
  return {};
}

bool SettingsReadResult::WasRead(SettingsValue value) const {
  for (int i = 0; i < values_read; ++i) {
    if (kSettingsReadOrder[static_cast<size_t>(i)] == value) return true;
  }
  return false;
}

SettingsReadResult ReadSettings(const SettingsStore& store, TSettings& settings) {
  SettingsReadResult result;
  result.key_exists = store.KeyExists();
  if (!result.key_exists) return result;

  for (SettingsValue value : kSettingsReadOrder) {
    const std::string name(SettingsValueName(value));
    if (value == SettingsValue::Title) {
      settings.Title = store.ReadString(name).value_or(std::string());
      ++result.values_read;
      break;
    }
    const std::optional<int32_t> number = store.ReadInteger(name);
    if (!number) break;
    const int32_t n = *number;
    switch (value) {
      case SettingsValue::Left:
        settings.Left = n;
        break;
      case SettingsValue::Top:
        settings.Top = n;
        break;
      case SettingsValue::Width:
        settings.Width = std::max(n, TSettings::kMinWidth);
        break;
      case SettingsValue::Height:
        settings.Height = std::max(n, TSettings::kMinHeight);
        break;
      case SettingsValue::Sound:
        settings.Sound = n != 0;
        break;
      case SettingsValue::Port:
        settings.Port = static_cast<uint8_t>(n & 0xFF);
        break;
      case SettingsValue::Alg:
        settings.Alg = n;
        break;
      case SettingsValue::WaitStart:
        if (n > 0) settings.WaitStart = n;
        break;
      case SettingsValue::FilterInd:
        settings.FilterInd = n;
        break;
      case SettingsValue::Length:
        settings.Length = n;
        break;
      case SettingsValue::Monitor:
        settings.Monitor = n;
        break;
      case SettingsValue::Title:
        break;
    }
    ++result.values_read;
  }
  return result;
}

int32_t ClampMonitor(int32_t monitor, int monitor_count) {
  return (monitor < 0 || monitor >= monitor_count) ? 0 : monitor;
}

bool WriteSettings(SettingsStore& store, const TSettings& settings) {
  if (!store.OpenForWrite()) return false;
  for (SettingsValue value : kSettingsWriteOrder) {
    const std::string name(SettingsValueName(value));
    switch (value) {
      case SettingsValue::Left:
        store.WriteInteger(name, settings.Left);
        break;
      case SettingsValue::Top:
        store.WriteInteger(name, settings.Top);
        break;
      case SettingsValue::Width:
        store.WriteInteger(name, settings.Width);
        break;
      case SettingsValue::Height:
        store.WriteInteger(name, settings.Height);
        break;
      case SettingsValue::Port:
        store.WriteInteger(name, settings.Port);
        break;
      case SettingsValue::Alg:
        store.WriteInteger(name, settings.Alg);
        break;
      case SettingsValue::Sound:
        store.WriteInteger(name, settings.Sound ? 1 : 0);
        break;
      case SettingsValue::WaitStart:
        store.WriteInteger(name, settings.WaitStart);
        break;
      case SettingsValue::FilterInd:
        store.WriteInteger(name, settings.FilterInd);
        break;
      case SettingsValue::Length:
        store.WriteInteger(name, settings.Length);
        break;
      case SettingsValue::Monitor:
        store.WriteInteger(name, settings.Monitor);
        break;
      case SettingsValue::Title:
        store.WriteString(name, settings.Title);
        break;
    }
  }
  return true;
}

}  // namespace bz
