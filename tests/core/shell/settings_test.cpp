#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_settings_store.h"
#include "shell/cfg_dialog_logic.h"
#include "shell/settings.h"

namespace bz {
namespace {

// A key as the program writes it, with values that differ from every default.
test::FakeSettingsStore FullStore() {
  test::FakeSettingsStore store;
  store.Set("Left", 10);
  store.Set("Top", 20);
  store.Set("Width", 1000);
  store.Set("Height", 700);
  store.Set("Sound", 0);
  store.Set("Port", 3);
  store.Set("Alg", 1);
  store.Set("WaitStart", 4500);
  store.Set("FilterInd", 3);
  store.Set("Length", 2500);
  store.Set("Monitor", 1);
  store.Set("Title", std::string("Landescup"));
  return store;
}

TSettings FullSettings() {
  TSettings s;
  s.Left = 10;
  s.Top = 20;
  s.Width = 1000;
  s.Height = 700;
  s.Sound = false;
  s.Port = 3;
  s.Alg = 1;
  s.WaitStart = 4500;
  s.FilterInd = 3;
  s.Length = 2500;
  s.Monitor = 1;
  s.Title = "Landescup";
  return s;
}

TEST(ReadSettings, FirstStartWithoutKeyKeepsEveryDefault) {
  test::FakeSettingsStore store;
  TSettings s;
  const SettingsReadResult r = ReadSettings(store, s);
  EXPECT_FALSE(r.key_exists);
  EXPECT_EQ(r.values_read, 0);
  for (SettingsValue v : kSettingsReadOrder) EXPECT_FALSE(r.WasRead(v));

  EXPECT_EQ(s.Left, 242);
  EXPECT_EQ(s.Top, 444);
  EXPECT_EQ(s.Width, 792);
  EXPECT_EQ(s.Height, 488);
  EXPECT_TRUE(s.Sound);
  EXPECT_EQ(s.Port, 0);
  EXPECT_EQ(s.Alg, 0);
  EXPECT_EQ(s.WaitStart, 3000);
  EXPECT_EQ(s.FilterInd, 1);
  EXPECT_EQ(s.Length, 0);
  EXPECT_EQ(s.Monitor, 0);
  EXPECT_EQ(s.Title, "* * *");

  // Creating the settings dialog then sets the course length to 1 km.
  ApplyDefaultLength(s);
  EXPECT_EQ(s.Length, 1000);
  s.Length = 2500;
  ApplyDefaultLength(s);
  EXPECT_EQ(s.Length, 2500);
}

TEST(ReadSettings, FullKeyReadsEveryValue) {
  test::FakeSettingsStore store = FullStore();
  TSettings s;
  const SettingsReadResult r = ReadSettings(store, s);
  EXPECT_TRUE(r.key_exists);
  EXPECT_EQ(r.values_read, 12);
  for (SettingsValue v : kSettingsReadOrder) EXPECT_TRUE(r.WasRead(v));
  EXPECT_EQ(s, FullSettings());
}

TEST(ReadSettings, StopsAtFirstMissingOrNonNumericValue) {
  // For each value in read order: remove it (or make it text) and check that
  // everything before it was read and it and everything after kept defaults.
  for (bool as_text : {false, true}) {
    for (size_t stop = 0; stop + 1 < kSettingsReadOrder.size(); ++stop) {
      const std::string name(SettingsValueName(kSettingsReadOrder[stop]));
      test::FakeSettingsStore store = FullStore();
      if (as_text) {
        store.Set(name, std::string("abc"));
      } else {
        store.values.erase(name);
      }
      TSettings s;
      const SettingsReadResult r = ReadSettings(store, s);
      SCOPED_TRACE(name + (as_text ? " as text" : " missing"));
      EXPECT_EQ(r.values_read, static_cast<int>(stop));

      TSettings expected = FullSettings();
      const TSettings defaults;
      for (size_t i = stop; i < kSettingsReadOrder.size(); ++i) {
        switch (kSettingsReadOrder[i]) {
          case SettingsValue::Left:
            expected.Left = defaults.Left;
            break;
          case SettingsValue::Top:
            expected.Top = defaults.Top;
            break;
          case SettingsValue::Width:
            expected.Width = defaults.Width;
            break;
          case SettingsValue::Height:
            expected.Height = defaults.Height;
            break;
          case SettingsValue::Sound:
            expected.Sound = defaults.Sound;
            break;
          case SettingsValue::Port:
            expected.Port = defaults.Port;
            break;
          case SettingsValue::Alg:
            expected.Alg = defaults.Alg;
            break;
          case SettingsValue::WaitStart:
            expected.WaitStart = defaults.WaitStart;
            break;
          case SettingsValue::FilterInd:
            expected.FilterInd = defaults.FilterInd;
            break;
          case SettingsValue::Length:
            expected.Length = defaults.Length;
            break;
          case SettingsValue::Monitor:
            expected.Monitor = defaults.Monitor;
            break;
          case SettingsValue::Title:
            expected.Title = defaults.Title;
            break;
        }
      }
      EXPECT_EQ(s, expected);
    }
  }
}

TEST(ReadSettings, MissingSoundAppliesWindowBoundsOnly) {
  test::FakeSettingsStore store = FullStore();
  store.values.erase("Sound");
  TSettings s;
  const SettingsReadResult r = ReadSettings(store, s);
  EXPECT_TRUE(r.WasRead(SettingsValue::Height));
  EXPECT_FALSE(r.WasRead(SettingsValue::Sound));
  EXPECT_FALSE(r.WasRead(SettingsValue::Title));
  EXPECT_EQ(s.Left, 10);
  EXPECT_EQ(s.Height, 700);
  EXPECT_TRUE(s.Sound);
  EXPECT_EQ(s.Port, 0);
  EXPECT_EQ(s.Title, "* * *");
}

TEST(ReadSettings, MissingOrNonTextTitleGivesEmptyTitle) {
  for (bool as_number : {false, true}) {
    test::FakeSettingsStore store = FullStore();
    if (as_number) {
      store.Set("Title", 5);
    } else {
      store.values.erase("Title");
    }
    TSettings s;
    const SettingsReadResult r = ReadSettings(store, s);
    EXPECT_TRUE(r.WasRead(SettingsValue::Title));
    EXPECT_EQ(s.Title, "");
    EXPECT_EQ(s.Monitor, 1);
  }
}

TEST(ReadSettings, ValueRules) {
  struct Case {
    const char* name;
    int32_t stored;
    int32_t TSettings::*field;  // null: check Port
    int32_t expected;
  };
  const Case cases[] = {
      {"Port", 260, nullptr, 4},
      {"Port", 16, nullptr, 16},
      {"Port", -1, nullptr, 255},
      {"WaitStart", 0, &TSettings::WaitStart, 3000},
      {"WaitStart", -200, &TSettings::WaitStart, 3000},
      {"WaitStart", 1, &TSettings::WaitStart, 1},
      {"Width", 500, &TSettings::Width, 792},
      {"Width", 792, &TSettings::Width, 792},
      {"Width", 793, &TSettings::Width, 793},
      {"Height", 487, &TSettings::Height, 488},
      {"Height", 900, &TSettings::Height, 900},
      {"Left", -1500, &TSettings::Left, -1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
    test::FakeSettingsStore store = FullStore();
    store.Set(c.name, c.stored);
    TSettings s;
    const SettingsReadResult r = ReadSettings(store, s);
    // A value handled by a rule does not end the reading.
    EXPECT_EQ(r.values_read, 12);
    EXPECT_EQ(s.Title, "Landescup");
    if (c.field) {
      EXPECT_EQ(s.*c.field, c.expected);
    } else {
      EXPECT_EQ(s.Port, c.expected);
    }
  }
}

TEST(ReadSettings, SoundIsTrueForAnyNonZeroNumber) {
  for (int32_t stored : {1, 0, -1, 7}) {
    test::FakeSettingsStore store = FullStore();
    store.Set("Sound", stored);
    TSettings s;
    ReadSettings(store, s);
    EXPECT_EQ(s.Sound, stored != 0) << stored;
  }
}

TEST(ClampMonitor, OutOfRangeIndexBecomesZero) {
  struct Case {
    int32_t monitor;
    int count;
    int32_t expected;
  };
  const Case cases[] = {
      {2, 1, 0}, {2, 3, 2}, {0, 1, 0}, {-1, 3, 0}, {3, 3, 0}, {1, 2, 1}, {0, 0, 0}, {1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClampMonitor(c.monitor, c.count), c.expected) << c.monitor << " of " << c.count;
  }
}

TEST(WriteSettings, WritesEveryValueInStoreOrder) {
  test::FakeSettingsStore store;
  TSettings s = FullSettings();
  s.Sound = true;
  s.Port = 12;
  ASSERT_TRUE(WriteSettings(store, s));
  const std::vector<std::string> order = {"Left",      "Top",    "Width",   "Height",
                                          "Port",      "Alg",    "Sound",   "WaitStart",
                                          "FilterInd", "Length", "Monitor", "Title"};
  EXPECT_EQ(store.write_log, order);
  EXPECT_TRUE(store.key_exists);
  EXPECT_EQ(std::get<int32_t>(store.values.at("Sound")), 1);
  EXPECT_EQ(std::get<int32_t>(store.values.at("Port")), 12);
  EXPECT_EQ(std::get<int32_t>(store.values.at("Length")), 2500);
  EXPECT_EQ(std::get<std::string>(store.values.at("Title")), "Landescup");

  // What was written reads back as the same settings.
  TSettings back;
  EXPECT_EQ(ReadSettings(store, back).values_read, 12);
  EXPECT_EQ(back, s);

  s.Sound = false;
  WriteSettings(store, s);
  EXPECT_EQ(std::get<int32_t>(store.values.at("Sound")), 0);
}

TEST(WriteSettings, NothingWrittenWhenKeyCannotBeCreated) {
  test::FakeSettingsStore store;
  store.create_fails = true;
  EXPECT_FALSE(WriteSettings(store, FullSettings()));
  EXPECT_TRUE(store.write_log.empty());
  EXPECT_TRUE(store.values.empty());
  EXPECT_FALSE(store.key_exists);
}

}  // namespace
}  // namespace bz
