#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bz {

// The per-user key that holds the program's settings as named values: 32-bit
// integers and strings. The app binds one store to one key (organisation
// "Tempomark", application title).
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Whether the key exists; reading never creates it.
  virtual bool KeyExists() const = 0;
  // The named integer; nullopt when the value is missing or not a number.
  virtual std::optional<int32_t> ReadInteger(const std::string& name) const = 0;
  // The named string; nullopt when the value is missing.
  virtual std::optional<std::string> ReadString(const std::string& name) const = 0;

  // Opens the key for writing, creating it if needed; false when that fails.
  virtual bool OpenForWrite() = 0;
  virtual void WriteInteger(const std::string& name, int32_t value) = 0;
  virtual void WriteString(const std::string& name, const std::string& value) = 0;
};

}  // namespace bz
