/*
 * Checks how the settings key is read into a Settings value and written back, using a fake store
 * whose values, write log and key state the tests inspect directly. ReadSettings takes most values
 * in one ordered pass that stops at the first missing or non-numeric value, while the title and
 * the rows marked kReadOnItsOwn are read apart from that pass. WriteSettings writes every row of
 * kSettingsTable in table order. FullStore and FullSettings hold the same data on the two sides,
 * so most tests change one stored value and compare against FullSettings adjusted for it. Small
 * helpers visit a row's member-pointer variant so that one loop can handle int, bool and string
 * fields alike.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "fakes/fake_settings_store.h"
#include "shell/settings.h"
#include "shell/settings_dialog_logic.h"

namespace bz {
namespace {

// A key as the program writes it, with values that differ from every default.
test::FakeSettingsStore FullStore() {
  // Every value here differs from the defaults checked in FirstStartWithoutKeyKeepsEveryDefault
  // (Left 10 against 242, Sound 0 against true), so any value the read skipped shows up as a
  // mismatch.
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

// Mirrors FullStore field by field; the stored Sound 0 becomes false and Alg becomes trigger_rule.
Settings FullSettings() {
  Settings s;
  s.left = 10;
  s.top = 20;
  s.width = 1000;
  s.height = 700;
  s.sound = false;
  s.port = 3;
  s.trigger_rule = 1;
  s.start_lockout_ms = 4500;
  s.save_filter_index = 3;
  s.course_length_m = 2500;
  s.monitor = 1;
  s.title = "Landescup";
  return s;
}

// Whether the ordered read got as far as this row.
bool WasRead(const SettingsReadResult& r, const SettingsRow& row) {
  // row.field holds member pointers of differing types; visiting hands WasRead the typed pointer
  // for exactly this member.
  return std::visit([&](auto member) { return r.WasRead(member); }, row.field);
}

// Copies the row's field from `from` into `to`.
void CopyField(const SettingsRow& row, const Settings& from, Settings& to) {
  // The generic lambda assigns through whichever member pointer the variant holds, so one helper
  // copies int, bool and string fields.
  std::visit([&](auto member) { to.*member = from.*member; }, row.field);
}

// Without any key nothing counts as read and every field keeps the value Settings is constructed
// with.
TEST(ReadSettings, FirstStartWithoutKeyKeepsEveryDefault) {
  test::FakeSettingsStore store;
  Settings s;
  const SettingsReadResult r = ReadSettings(store, s);
  EXPECT_FALSE(r.key_exists);
  EXPECT_EQ(r.values_read, 0);
  for (const SettingsRow& row : kSettingsTable) EXPECT_FALSE(WasRead(r, row)) << row.key;

  EXPECT_EQ(s.left, 242);
  EXPECT_EQ(s.top, 444);
  EXPECT_EQ(s.width, 792);
  EXPECT_EQ(s.height, 488);
  EXPECT_TRUE(s.sound);
  EXPECT_EQ(s.port, 0);
  EXPECT_EQ(s.trigger_rule, 0);
  EXPECT_EQ(s.start_lockout_ms, 3000);
  EXPECT_EQ(s.save_filter_index, 1);
  EXPECT_EQ(s.course_length_m, 0);
  EXPECT_EQ(s.monitor, 0);
  EXPECT_EQ(s.title, "* * *");

  // Creating the settings dialog then sets the course length to 1 km.
  ApplyDefaultLength(s);
  EXPECT_EQ(s.course_length_m, 1000);
  // ApplyDefaultLength only replaces a length that is not positive: the unset 0 became 1000, while
  // 2500 is left as it is.
  s.course_length_m = 2500;
  ApplyDefaultLength(s);
  EXPECT_EQ(s.course_length_m, 2500);
}

TEST(ReadSettings, FullKeyReadsEveryValue) {
  test::FakeSettingsStore store = FullStore();
  Settings s;
  const SettingsReadResult r = ReadSettings(store, s);
  EXPECT_TRUE(r.key_exists);
  EXPECT_EQ(r.values_read, 12);
  for (const SettingsRow& row : kSettingsTable) {
    // Rows read on their own are never reported by WasRead, even when the ordered read covered the
    // whole key.
    EXPECT_EQ(WasRead(r, row), row.read_place != kReadOnItsOwn) << row.key;
  }
  EXPECT_EQ(s, FullSettings());
}

TEST(ReadSettings, StoredValuesOutOfRangeAreReadSafely) {
  // An unknown Alg acts as "Ein"; a course length of 0 or less is read as 0, so that the
  // settings dialog offers 1 km; a monitor index is kept as stored even when that monitor is
  // missing today (it is clamped where it is used).
  struct Case {
    int32_t alg, length, monitor;
    int32_t want_alg, want_length, want_monitor;
  };
  // For example {2, -500, 5}: the unknown Alg 2 gives 0, length -500 gives 0 (then 1000 after
  // ApplyDefaultLength), and monitor 5 is kept; {1, 1, 1} passes through unchanged.
  for (const Case& c : {Case{2, -500, 5, 0, 0, 5}, Case{-1, 0, -3, 0, 0, -3},
                        Case{1, 1, 1, 1, 1, 1}, Case{0, 2500, 0, 0, 2500, 0}}) {
    test::FakeSettingsStore store = FullStore();
    store.Set("Alg", c.alg);
    store.Set("Length", c.length);
    store.Set("Monitor", c.monitor);
    Settings s;
    ReadSettings(store, s);
    SCOPED_TRACE(testing::Message() << c.alg << " " << c.length << " " << c.monitor);
    EXPECT_EQ(s.trigger_rule, c.want_alg);
    EXPECT_EQ(s.course_length_m, c.want_length);
    EXPECT_EQ(s.monitor, c.want_monitor);
    EXPECT_EQ(s.title, "Landescup");  // reading went on to the end
    ApplyDefaultLength(s);
    EXPECT_EQ(s.course_length_m, c.want_length > 0 ? c.want_length : 1000);
  }
  // A stored index is used only when it lies in [0, count); otherwise monitor 0 is used.
  EXPECT_EQ(ClampMonitor(5, 2), 0);
  EXPECT_EQ(ClampMonitor(1, 2), 1);
  EXPECT_EQ(ClampMonitor(-3, 2), 0);
}

TEST(ReadSettings, StopsAtFirstMissingOrNonNumericValue) {
  // For each value in read order: remove it (or make it text) and check that
  // everything before it was read and it and everything after kept defaults.
  for (bool as_text : {false, true}) {
    // The loop stops one place short of the end: the last ordered value, the title, does not end
    // the read when missing but becomes empty (see MissingOrNonTextTitleGivesEmptyTitle).
    for (size_t stop = 0; stop + 1 < kSettingsOrderedCount; ++stop) {
      const std::string name(kSettingsTable[kSettingsReadOrder[stop]].key);
      test::FakeSettingsStore store = FullStore();
      if (as_text) {
        // A text where a number belongs ends the ordered read just as a missing value does.
        store.Set(name, std::string("abc"));
      } else {
        store.values.erase(name);
      }
      Settings s;
      const SettingsReadResult r = ReadSettings(store, s);
      SCOPED_TRACE(name + (as_text ? " as text" : " missing"));
      // values_read equals the place of the first bad value, counting from 0, because every value
      // before it was read.
      EXPECT_EQ(r.values_read, static_cast<int>(stop));

      Settings expected = FullSettings();
      // Starts at stop, not stop + 1, so the failing value itself also keeps its default.
      for (size_t place = stop; place < kSettingsOrderedCount; ++place) {
        CopyField(kSettingsTable[kSettingsReadOrder[place]], Settings(), expected);
      }
      EXPECT_EQ(s, expected);
    }
  }
}

// Sound comes after the four window values in the ordered read, so only those four are taken; Port
// and Title keep their defaults 0 and "* * *".
TEST(ReadSettings, MissingSoundAppliesWindowBoundsOnly) {
  test::FakeSettingsStore store = FullStore();
  store.values.erase("Sound");
  Settings s;
  const SettingsReadResult r = ReadSettings(store, s);
  EXPECT_TRUE(r.WasRead(&Settings::height));
  EXPECT_FALSE(r.WasRead(&Settings::sound));
  EXPECT_FALSE(r.WasRead(&Settings::title));
  EXPECT_EQ(s.left, 10);
  EXPECT_EQ(s.height, 700);
  EXPECT_TRUE(s.sound);
  EXPECT_EQ(s.port, 0);
  EXPECT_EQ(s.title, "* * *");
}

// Unlike other values, a title that is missing or stored as a number still counts as read and
// gives an empty string rather than the default "* * *"; the monitor before it is kept.
TEST(ReadSettings, MissingOrNonTextTitleGivesEmptyTitle) {
  for (bool as_number : {false, true}) {
    test::FakeSettingsStore store = FullStore();
    if (as_number) {
      store.Set("Title", 5);
    } else {
      store.values.erase("Title");
    }
    Settings s;
    const SettingsReadResult r = ReadSettings(store, s);
    EXPECT_TRUE(r.WasRead(&Settings::title));
    EXPECT_EQ(s.title, "");
    EXPECT_EQ(s.monitor, 1);
  }
}

// Port keeps only its low byte (260 gives 4, -1 gives 255); WaitStart of 0 or less falls back to
// 3000; Width and Height are raised to at least 792 and 488; Left may be negative.
TEST(ReadSettings, ValueRules) {
  struct Case {
    const char* name;
    int32_t stored;
    int32_t Settings::*field;  // null: check Port
    int32_t expected;
  };
  const Case cases[] = {
      {"Port", 260, nullptr, 4},
      {"Port", 16, nullptr, 16},
      {"Port", -1, nullptr, 255},
      {"WaitStart", 0, &Settings::start_lockout_ms, 3000},
      {"WaitStart", -200, &Settings::start_lockout_ms, 3000},
      {"WaitStart", 1, &Settings::start_lockout_ms, 1},
      {"Width", 500, &Settings::width, 792},
      {"Width", 792, &Settings::width, 792},
      {"Width", 793, &Settings::width, 793},
      {"Height", 487, &Settings::height, 488},
      {"Height", 900, &Settings::height, 900},
      {"Left", -1500, &Settings::left, -1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
    test::FakeSettingsStore store = FullStore();
    store.Set(c.name, c.stored);
    Settings s;
    const SettingsReadResult r = ReadSettings(store, s);
    // A value handled by a rule does not end the reading.
    EXPECT_EQ(r.values_read, 12);
    EXPECT_EQ(s.title, "Landescup");
    if (c.field) {
      EXPECT_EQ(s.*c.field, c.expected);
    } else {
      EXPECT_EQ(s.port, c.expected);
    }
  }
}

TEST(ReadSettings, SoundIsTrueForAnyNonZeroNumber) {
  // Any non-zero number, including -1 and 7, reads as true.
  for (int32_t stored : {1, 0, -1, 7}) {
    test::FakeSettingsStore store = FullStore();
    store.Set("Sound", stored);
    Settings s;
    ReadSettings(store, s);
    EXPECT_EQ(s.sound, stored != 0) << stored;
  }
}

// With count 0 no index is in range, so both 0 and 1 give 0.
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

// Also covers the two web values, which FullSettings leaves at their defaults.
TEST(WriteSettings, WritesEveryValueInStoreOrder) {
  test::FakeSettingsStore store;
  Settings s = FullSettings();
  s.sound = true;
  s.port = 12;
  s.web_port = 8080;
  s.web_lan = true;
  ASSERT_TRUE(WriteSettings(store, s));
  // Port and Alg are written before Sound, although the ordered read takes Sound before Port, so
  // write order and read order are separate lists.
  const std::vector<std::string> order = {"Left",    "Top",   "Width",     "Height",    "Port",
                                          "Alg",     "Sound", "WaitStart", "FilterInd", "Length",
                                          "Monitor", "Title", "WebPort",   "WebLan"};
  // Values added later are written after these.
  ASSERT_GE(store.write_log.size(), order.size());
  // Only the first fourteen writes are compared, so rows appended to the table later do not break
  // this test.
  EXPECT_EQ(std::vector<std::string>(store.write_log.begin(),
                                     store.write_log.begin() + static_cast<long>(order.size())),
            order);
  EXPECT_TRUE(store.key_exists);
  EXPECT_EQ(std::get<int32_t>(store.values.at("Sound")), 1);
  EXPECT_EQ(std::get<int32_t>(store.values.at("Port")), 12);
  EXPECT_EQ(std::get<int32_t>(store.values.at("Length")), 2500);
  EXPECT_EQ(std::get<std::string>(store.values.at("Title")), "Landescup");

  // What was written reads back as the same settings.
  Settings back;
  // The web values come back too, since back is compared whole with s.
  EXPECT_EQ(ReadSettings(store, back).values_read, 12);
  EXPECT_EQ(back, s);

  s.sound = false;
  // Writing again over the existing key replaces the stored value rather than adding one.
  WriteSettings(store, s);
  EXPECT_EQ(std::get<int32_t>(store.values.at("Sound")), 0);
}

// Missing web values keep 0 and false; a port outside 0..65535 becomes 0; WebLan 2 reads as false,
// unlike Sound, where any non-zero number is true.
TEST(ReadSettings, WebPortAndWebLanAreReadEachOnItsOwn) {
  struct Case {
    const char* name;
    std::optional<int32_t> web_port, web_lan;
    const char* erase;  // a value of the ordered read that is missing
    int32_t want_port;
    bool want_lan;
  };
  const Case cases[] = {
      {"older file without them", std::nullopt, std::nullopt, nullptr, 0, false},
      {"both set", 8080, 1, nullptr, 8080, true},
      {"only the port", 8081, std::nullopt, nullptr, 8081, false},
      {"only the choice", std::nullopt, 1, nullptr, 0, true},
      {"ordered read stopped at Sound", 8082, 1, "Sound", 8082, true},
      {"ordered read stopped at Title", 8083, 0, "Title", 8083, false},
      {"port out of range", 70000, 2, nullptr, 0, false},
      {"negative port", -1, 1, nullptr, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeSettingsStore store = FullStore();
    if (c.web_port) store.Set("WebPort", *c.web_port);
    if (c.web_lan) store.Set("WebLan", *c.web_lan);
    if (c.erase) store.values.erase(c.erase);
    Settings s;
    const SettingsReadResult r = ReadSettings(store, s);
    EXPECT_EQ(s.web_port, c.want_port);
    EXPECT_EQ(s.web_lan, c.want_lan);
    // With an ordered value erased the other fields differ from FullSettings, so only the web
    // values are checked then.
    if (!c.erase) {
      // The ordered read is untouched by them.
      EXPECT_EQ(r.values_read, 12);
      Settings expected = FullSettings();
      expected.web_port = c.want_port;
      expected.web_lan = c.want_lan;
      EXPECT_EQ(s, expected);
    }
  }
  // A text where a number belongs is skipped alone.
  test::FakeSettingsStore store = FullStore();
  // The text port alone is dropped to 0; WebLan, set next to it, is still read.
  store.Set("WebPort", std::string("abc"));
  store.Set("WebLan", 1);
  Settings s;
  EXPECT_EQ(ReadSettings(store, s).values_read, 12);
  EXPECT_EQ(s.web_port, 0);
  EXPECT_TRUE(s.web_lan);
}

// A value other than the row's default that its checks let through.
void SetOtherThanDefault(const SettingsRow& row, Settings& s) {
  // Gives a value the checks keep: text gets " 2" appended, a bool is flipped, and a number moves
  // up by one unless that would pass row.max, e.g. 3000 becomes 3001.
  std::visit(
      [&](auto member) {
        using Value = std::remove_cvref_t<decltype(s.*member)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          s.*member = std::string(row.default_text) + " 2";
        } else if constexpr (std::is_same_v<Value, bool>) {
          s.*member = row.default_number == 0;
        } else {
          const int32_t other =
              row.default_number < row.max ? row.default_number + 1 : row.default_number - 1;
          s.*member = static_cast<Value>(other);
        }
      },
      row.field);
}

TEST(SettingsTable, EachRowsDefaultIsItsFieldsDefault) {
  const Settings defaults;
  for (const SettingsRow& row : kSettingsTable) {
    SCOPED_TRACE(row.key);
    std::visit(
        [&](auto member) {
          using Value = std::remove_cvref_t<decltype(defaults.*member)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            EXPECT_EQ(defaults.*member, row.default_text);
          } else {
            // Casting the field to int32_t lets bool fields compare as 0 or 1 with default_number.
            EXPECT_EQ(static_cast<int32_t>(defaults.*member), row.default_number);
          }
        },
        row.field);
  }
}

TEST(SettingsTable, EveryValueRoundTripsAlone) {
  for (const SettingsRow& row : kSettingsTable) {
    SCOPED_TRACE(row.key);
    Settings changed;
    SetOtherThanDefault(row, changed);
    // Guards against a changed value that operator== does not see, which would make the round trip
    // prove nothing.
    ASSERT_NE(changed, Settings());
    test::FakeSettingsStore store;
    ASSERT_TRUE(WriteSettings(store, changed));
    Settings back;
    const SettingsReadResult r = ReadSettings(store, back);
    // Every ordered value is found, since a write from Settings always stores all of them.
    EXPECT_EQ(r.values_read, static_cast<int>(kSettingsOrderedCount));
    EXPECT_EQ(back, changed);
  }
}

TEST(SettingsTable, EveryRowIsWrittenOnceUnderItsKey) {
  test::FakeSettingsStore store;
  ASSERT_TRUE(WriteSettings(store, Settings()));
  std::vector<std::string> keys;
  for (const SettingsRow& row : kSettingsTable) keys.emplace_back(row.key);
  // Equality with the key list shows each row written once, in table order, even with all values
  // at their defaults.
  EXPECT_EQ(store.write_log, keys);
}

TEST(SettingsTable, AValueReadOnItsOwnNeverChangesTheOrderedRead) {
  for (const SettingsRow& row : kSettingsTable) {
    if (row.read_place != kReadOnItsOwn) continue;
    SCOPED_TRACE(row.key);
    for (bool as_text : {false, true}) {
      test::FakeSettingsStore store = FullStore();
      // Without as_text the row's key is left as FullStore set it.
      if (as_text) store.Set(std::string(row.key), std::string("abc"));
      Settings held;
      SetOtherThanDefault(row, held);
      // s starts as held, so a field the read leaves alone keeps the changed value, which the
      // comparison below expects.
      Settings s = held;
      EXPECT_EQ(ReadSettings(store, s).values_read, static_cast<int>(kSettingsOrderedCount));
      Settings expected = FullSettings();
      CopyField(row, held, expected);  // missing or unreadable: what it held stays
      EXPECT_EQ(s, expected);
    }
  }
}

TEST(WriteSettings, NothingWrittenWhenKeyCannotBeCreated) {
  test::FakeSettingsStore store;
  store.create_fails = true;
  // When the key cannot be created, WriteSettings reports false before storing anything.
  EXPECT_FALSE(WriteSettings(store, FullSettings()));
  EXPECT_TRUE(store.write_log.empty());
  EXPECT_TRUE(store.values.empty());
  EXPECT_FALSE(store.key_exists);
}

}  // namespace
}  // namespace bz
