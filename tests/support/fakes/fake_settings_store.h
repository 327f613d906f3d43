#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/settings_store.h"

namespace bz::test {

// A settings key held in memory. Values are integers or strings; an integer
// read of a string value fails as a non-numeric registry value would. The key
// can be missing, and creating it can be made to fail. Every write is logged.
class FakeSettingsStore final : public SettingsStore {
 public:
  using Value = std::variant<int32_t, std::string>;

  bool key_exists = false;
  bool create_fails = false;
  std::map<std::string, Value> values;
  std::vector<std::string> write_log;  // names, in the order written

  // Makes the key exist with these values.
  void Set(const std::string& name, Value value) {
    key_exists = true;
    values[name] = std::move(value);
  }

  bool KeyExists() const override { return key_exists; }

  std::optional<int32_t> ReadInteger(const std::string& name) const override {
    if (!key_exists) return std::nullopt;
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    if (const auto* n = std::get_if<int32_t>(&it->second)) return *n;
    return std::nullopt;
  }

  std::optional<std::string> ReadString(const std::string& name) const override {
    if (!key_exists) return std::nullopt;
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::nullopt;
  }

  bool OpenForWrite() override {
    if (create_fails) return false;
    key_exists = true;
    return true;
  }

  void WriteInteger(const std::string& name, int32_t value) override {
    values[name] = value;
    write_log.push_back(name);
  }

  void WriteString(const std::string& name, const std::string& value) override {
    values[name] = value;
    write_log.push_back(name);
  }
};

}  // namespace bz::test
