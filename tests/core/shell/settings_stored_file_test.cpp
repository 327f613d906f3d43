#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fakes/fake_settings_store.h"
#include "fixture_files.h"
#include "settings_values.h"
#include "shell/settings.h"

// What the settings key holds and what is read from it, pinned by files that the program wrote
// before: an older key must keep reading the same, and a new build must write the same.
namespace bz {
namespace {

// The values as the store received them, one "name=value" line each, in the order written.
std::string WrittenValues(const test::FakeSettingsStore& store) {
  std::string text;
  for (const std::string& name : store.write_log) {
    const test::FakeSettingsStore::Value& value = store.values.at(name);
    text += name + "=";
    if (const auto* n = std::get_if<int32_t>(&value)) {
      text += "int:" + std::to_string(*n);
    } else {
      text += "text:" + std::get<std::string>(value);
    }
    text += "\n";
  }
  return text;
}

// The values an earlier build handed to the store, and their order, stay as they were.
TEST(StoredSettings, WrittenValuesAndTheirOrderMatchTheFileWrittenBefore) {
  test::FakeSettingsStore store;
  ASSERT_TRUE(WriteSettings(store, test::NonDefaultSettings()));
  // Values added since come after the earlier ones and are read each on its own.
  const std::string before = test::FixtureBytes("settings/written-values.txt");
  const std::string written = WrittenValues(store);
  EXPECT_EQ(written.substr(0, before.size()), before);
  const size_t earlier_count = static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  for (size_t i = earlier_count; i < kSettingsTable.size(); ++i) {
    EXPECT_EQ(kSettingsTable[i].read_place, kReadOnItsOwn) << kSettingsTable[i].key;
  }
}

// The ordered read, as names: a missing or non-numeric value ends it there.
const std::vector<std::string> kOrderedNames = {"Left",      "Top",    "Width",   "Height",
                                                "Sound",     "Port",   "Alg",     "WaitStart",
                                                "FilterInd", "Length", "Monitor", "Title"};

// Puts back the default of the value with this name.
void ResetToDefault(const std::string& name, Settings& s) {
  const Settings d;
  const std::map<std::string, std::function<void()>> reset = {
      {"Left", [&] { s.left = d.left; }},
      {"Top", [&] { s.top = d.top; }},
      {"Width", [&] { s.width = d.width; }},
      {"Height", [&] { s.height = d.height; }},
      {"Sound", [&] { s.sound = d.sound; }},
      {"Port", [&] { s.port = d.port; }},
      {"Alg", [&] { s.trigger_rule = d.trigger_rule; }},
      {"WaitStart", [&] { s.start_lockout_ms = d.start_lockout_ms; }},
      {"FilterInd", [&] { s.save_filter_index = d.save_filter_index; }},
      {"Length", [&] { s.course_length_m = d.course_length_m; }},
      {"Monitor", [&] { s.monitor = d.monitor; }},
      {"Title", [&] { s.title = d.title; }},
  };
  reset.at(name)();
}

TEST(StoredSettings, AMissingValueStopsTheOrderedReadWhereItAlwaysHas) {
  for (size_t stop = 0; stop < kOrderedNames.size(); ++stop) {
    const std::string& name = kOrderedNames[stop];
    SCOPED_TRACE(name);
    test::FakeSettingsStore store;
    ASSERT_TRUE(WriteSettings(store, test::NonDefaultSettings()));
    store.values.erase(name);

    Settings s;
    const SettingsReadResult r = ReadSettings(store, s);
    Settings expected = test::NonDefaultSettings();
    if (name == "Title") {
      // The title is read last; a missing one is empty.
      EXPECT_EQ(r.values_read, 12);
      expected.title.clear();
    } else {
      EXPECT_EQ(r.values_read, static_cast<int>(stop));
      for (size_t i = stop; i < kOrderedNames.size(); ++i)
        ResetToDefault(kOrderedNames[i], expected);
    }
    // The values read on their own are read whatever happened before.
    EXPECT_EQ(s, expected);
  }
}

}  // namespace
}  // namespace bz
