/*
 * Tests the settings dialog's logic apart from its window. BuildPortList and BuildMonitorList fill
 * the choice lists, and PrepareSettingsDialog turns stored Settings into field texts and enabled
 * states. ApplySettingsDialog reads the fields back into new Settings plus an ordered list of
 * SettingsAction steps for the window to run. The SettingsDialogApply fixture starts from fields
 * that mirror `before`, so each test changes only what it checks. FormatFixed and ParseDecimal,
 * the decimal-text helpers, come last.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/locale.h"
#include "shell/decimal_text.h"
#include "shell/settings_dialog_logic.h"

namespace bz {
namespace {

using Kind = SettingsAction::Kind;

// Drops each action's payload so tests can compare only the order of step kinds.
std::vector<Kind> Kinds(const std::vector<SettingsAction>& actions) {
  std::vector<Kind> kinds;
  for (const SettingsAction& a : actions) kinds.push_back(a.kind);
  return kinds;
}

TEST(CfgPortList, BuiltFromComPortMask) {
  using List = std::vector<std::string>;
  // "Kein" always comes first at index 0, the index PortOptionsEnabled treats as no port; with no
  // bits set it is the only entry.
  EXPECT_EQ(BuildPortList(0), (List{"Kein"}));
  // COM1 and COM3 free: 3 x 65536 + 5.
  EXPECT_EQ(BuildPortList(3u * 65536u + 5u), (List{"Kein", "COM1", "COM3"}));
  // 0x8001 sets bits 0 and 15, COM1 and COM16, and the upper half names 16 as the highest.
  EXPECT_EQ(BuildPortList(16u * 65536u + 0x8001u), (List{"Kein", "COM1", "COM16"}));
  // Bits at or above the highest port number are not listed.
  EXPECT_EQ(BuildPortList(1u * 65536u + 0x0003u), (List{"Kein", "COM1"}));
  // With an empty upper half the highest number is 0, so even the set bits 0 and 2 list nothing.
  EXPECT_EQ(BuildPortList(0x0005u), (List{"Kein"}));

  // The describer's text is appended in parentheses after the COM name; an empty string adds
  // nothing, as COM1 shows.
  const PortDescriber describe = [](int n) {
    return n >= 5 && n <= 12 ? "ttyUSB" + std::to_string(n - 5) : std::string();
  };
  // 0x0811 sets bits 0, 4 and 11: COM1, COM5 and COM12.
  EXPECT_EQ(BuildPortList(12u * 65536u + 0x0811u, describe),
            (List{"Kein", "COM1", "COM5 (ttyUSB0)", "COM12 (ttyUSB7)"}));
}

TEST(CfgPortList, PortNumberFromFourthAndFifthCharacter) {
  struct Case {
    const char* entry;
    int number;
  };
  const Case cases[] = {
      {"COM7", 7}, {"COM12", 12}, {"COM5 (ttyUSB0)", 5}, {"COM16 (ttyACM3)", 16}, {"Kein", 0},
      {"", 0},     {"COM", 0},    {"COM123", 12},
  };
  // At most two characters after "COM" are read, so "COM123" gives 12, and an entry without a
  // number gives 0.
  for (const Case& c : cases) EXPECT_EQ(PortNumberOfEntry(c.entry), c.number) << c.entry;
}

TEST(CfgMonitorList, DefaultOrOneEntryPerMonitor) {
  const MonitorChoice none = BuildMonitorList({}, 0);
  const MonitorChoice one = BuildMonitorList({Rect::FromBounds(0, 0, 1920, 1080)}, 0);
  // With fewer than two monitors the list is disabled and shows a single "Default" entry.
  for (const MonitorChoice& c : {none, one}) {
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.entries, (std::vector<std::string>{"Default"}));
    EXPECT_EQ(c.selected, 0);
  }

  const std::vector<Rect> two = {Rect::FromBounds(0, 0, 1280, 1024),
                                 Rect::FromBounds(1280, 0, 1024, 768)};
  const MonitorChoice c = BuildMonitorList(two, 1);
  EXPECT_TRUE(c.enabled);
  // Each entry is the monitor's index followed by the four values its Rect was built from.
  EXPECT_EQ(c.entries, (std::vector<std::string>{"0=(0,0)-(1280,1024)", "1=(1280,0)-(1024,768)"}));
  EXPECT_EQ(c.selected, 1);
  EXPECT_EQ(BuildMonitorList({Rect::FromBounds(-1024, -50, 1024, 768), two[0]}, 0).entries[0],
            "0=(-1024,-50)-(1024,768)");
  // A stored index beyond the present monitors selects nothing.
  EXPECT_EQ(BuildMonitorList(two, 2).selected, -1);
}

TEST(SettingsDialogPrepare, FieldsFromSettings) {
  const std::vector<std::string> ports = {"Kein", "COM1", "COM3", "COM12 (ttyUSB7)"};
  const Locale german = Locale::German();
  Settings s;
  s.port = 3;
  s.trigger_rule = 1;
  s.start_lockout_ms = 3000;
  s.course_length_m = 2500;
  s.title = "Vereinsmeisterschaft";
  SettingsDialogFields f = PrepareSettingsDialog(s, ports, german);
  // Port 3 finds "COM3" at index 2 of the list.
  EXPECT_EQ(f.port_index, 2);
  EXPECT_TRUE(f.trigger_rule_enabled);
  EXPECT_TRUE(f.lockout_enabled);
  EXPECT_EQ(f.trigger_rule_index, 1);
  // 3000 ms is shown in seconds with one decimal and the locale's comma; 2500 m is shown in
  // kilometres with two decimals.
  EXPECT_EQ(f.lockout_text, "3,0");
  EXPECT_DOUBLE_EQ(f.lockout_seconds, 3.0);
  EXPECT_EQ(f.course_length_text, "2,50");
  EXPECT_DOUBLE_EQ(f.course_length_km, 2.5);
  EXPECT_EQ(f.shown.title, "Vereinsmeisterschaft");

  struct PortCase {
    uint8_t port;
    int index;
  };
  // COM12 carries its device; a port not listed (also 1 as prefix of 12)
  // and no port select "Kein", which disables the trigger rule and the start lock-out.
  const PortCase port_cases[] = {{12, 3}, {1, 1}, {2, 0}, {0, 0}, {120, 0}};
  for (const PortCase& c : port_cases) {
    s.port = c.port;
    f = PrepareSettingsDialog(s, ports, german);
    EXPECT_EQ(f.port_index, c.index) << int(c.port);
    EXPECT_EQ(f.trigger_rule_enabled, c.index > 0);
    EXPECT_EQ(f.lockout_enabled, c.index > 0);
  }

  // The fields clamp into their ranges; Alg naming no entry selects none.
  s.start_lockout_ms = 700000;
  s.course_length_m = 50;
  s.trigger_rule = 2;
  f = PrepareSettingsDialog(s, ports, german);
  // The lock-out shows at most 600 s, so 700000 ms appears as 600,0; the length shows at least
  // 0.10 km, so 50 m appears as 0,10.
  EXPECT_EQ(f.lockout_text, "600,0");
  EXPECT_EQ(f.course_length_text, "0,10");
  EXPECT_EQ(f.trigger_rule_index, -1);
  Locale english;
  english.decimal_separator = '.';
  s.course_length_m = 999000;
  // With a '.' separator the same formatting gives "999.00" for the 999000 m maximum.
  EXPECT_EQ(PrepareSettingsDialog(s, ports, english).course_length_text, "999.00");
}

TEST(SettingsDialogPrepare, EnablingFollowsPortIndex) {
  EXPECT_FALSE(PortOptionsEnabled(0));
  EXPECT_TRUE(PortOptionsEnabled(1));
  EXPECT_TRUE(PortOptionsEnabled(5));
  // Only indexes from 1 upward enable the port options: 0 ("Kein") and -1 (nothing selected)
  // disable them.
  EXPECT_FALSE(PortOptionsEnabled(-1));
}

// before holds port 3, rule 1, a 3 s lock-out, 1 km and monitor 0, and values holds exactly what
// the dialog shows for that, so Apply() with nothing changed reproduces before.
class SettingsDialogApply : public ::testing::Test {
 protected:
  SettingsDialogApply() {
    before.port = 3;
    before.trigger_rule = 1;
    before.start_lockout_ms = 3000;
    before.course_length_m = 1000;
    before.monitor = 0;
    before.title = "Alt";
    values.port_index = 2;
    values.port_entry = "COM3";
    values.trigger_rule_index = 1;
    values.lockout_seconds = 3.0;
    values.course_length_text = "1,00";
    values.monitor_index = 0;
    values.edited = before;
  }
  // Defaults to OK with one monitor present; the German locale makes course lengths parse with a
  // comma.
  SettingsApplyResult Apply(bool ok = true, int monitors = 1) {
    return ApplySettingsDialog(before, ok, values, monitors, Locale::German());
  }
  Settings before;
  SettingsDialogValues values;
};

TEST_F(SettingsDialogApply, OkAppliesEverythingInOrderAndReopensThePort) {
  values.port_index = 3;
  values.port_entry = "COM12 (ttyUSB7)";
  values.trigger_rule_index = 0;
  values.lockout_seconds = 4.5;
  values.course_length_text = "2,50";
  values.monitor_index = 1;
  values.edited.title = "Neu";
  const SettingsApplyResult r = Apply(true, 2);
  EXPECT_EQ(r.settings.title, "Neu");
  EXPECT_EQ(r.settings.monitor, 1);
  // "2,50" km becomes 2500 m and 4.5 s becomes 4500 ms.
  EXPECT_EQ(r.settings.course_length_m, 2500);
  EXPECT_EQ(r.settings.start_lockout_ms, 4500);
  // The port number 12 is read from the entry text "COM12 (ttyUSB7)", not from the list index 3.
  EXPECT_EQ(r.settings.port, 12);
  EXPECT_EQ(r.settings.trigger_rule, 0);
  const std::vector<SettingsAction> expected = {
      {Kind::ApplyTitle, "Neu", 0}, {Kind::PlaceDisplay, "", 0}, {Kind::SetStartLockout, "", 0},
      {Kind::ClosePort, "", 0},     {Kind::OpenPort, "", 50},    {Kind::FocusMainPanel, "", 0},
  };
  // The OpenPort step carries the number 50 and every other step carries 0.
  EXPECT_EQ(r.actions, expected);

  // The same port is closed and opened again even when nothing changed.
  values = {};
  values.edited = before;
  values.port_index = 2;
  values.port_entry = "COM3";
  values.trigger_rule_index = 1;
  values.lockout_seconds = 3.0;
  values.course_length_text = "1,00";
  const SettingsApplyResult same = Apply();
  // ClosePort and OpenPort still follow, even though the result equals before.
  EXPECT_EQ(same.settings, before);
  EXPECT_EQ(Kinds(same.actions),
            (std::vector<Kind>{Kind::ApplyTitle, Kind::PlaceDisplay, Kind::SetStartLockout,
                               Kind::ClosePort, Kind::OpenPort, Kind::FocusMainPanel}));
}

TEST_F(SettingsDialogApply, KeinClosesThePortAndKeepsAlg) {
  values.port_index = 0;
  values.port_entry = "Kein";
  values.trigger_rule_index = 0;  // disabled box, not taken
  const SettingsApplyResult r = Apply();
  EXPECT_EQ(r.settings.port, 0);
  // The stored rule stays 1, and no OpenPort follows ClosePort.
  EXPECT_EQ(r.settings.trigger_rule, 1);
  EXPECT_EQ(Kinds(r.actions),
            (std::vector<Kind>{Kind::ApplyTitle, Kind::PlaceDisplay, Kind::SetStartLockout,
                               Kind::ClosePort, Kind::FocusMainPanel}));
}

TEST_F(SettingsDialogApply, TheLivePortRestartsTheServerOnlyWhenItChanged) {
  struct Case {
    int32_t port;
    bool lan;
    int32_t want_port;
    bool restarts;
  };
  // `before` has the server off on this machine only.
  for (const Case& c :
       {Case{0, false, 0, false}, Case{8080, false, 8080, true}, Case{0, true, 0, true},
        Case{70000, false, 65535, true}, Case{-5, false, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.port << " " << c.lan);
    values.edited.web_port = c.port;
    values.edited.web_lan = c.lan;
    values.course_length_text = "1,00";
    const SettingsApplyResult r = Apply();
    // 70000 is held to 65535 and -5 is raised to 0.
    EXPECT_EQ(r.settings.web_port, c.want_port);
    EXPECT_EQ(r.settings.web_lan, c.lan);
    const std::vector<Kind> kinds = Kinds(r.actions);
    // A restart follows only when the stored port or the LAN flag differs from before's (0, off),
    // so -5, held to 0, restarts nothing.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::RestartWebServer), c.restarts ? 1 : 0);
  }
  // Taken over even when the course length is refused.
  values.edited.web_port = 8081;
  values.course_length_text = "abc";
  // A refused length leaves the port, lock-out and length untouched, as a later test shows, but
  // the web port is still taken.
  EXPECT_EQ(Apply().settings.web_port, 8081);
}

// Every value the dialog shows as it is: a changed one is taken, and the step of its row's
// effect follows once (the title's and the monitor's follow every OK anyway).
TEST_F(SettingsDialogApply, EveryChangedValueShownAsItIsIsTakenWithItsStepOnce) {
  // These have fields of their own in the dialog, with rules of their own (tests above).
  const SettingsField own_fields[] = {&Settings::port, &Settings::trigger_rule,
                                      &Settings::start_lockout_ms, &Settings::course_length_m,
                                      &Settings::monitor};
  // Each row not in own_fields changes on its own. Strings get " neu" appended, flags are flipped,
  // and numbers move by one, downward when already at row.max, so a held 5 with max 5 becomes 4
  // and stays in range.
  for (const SettingsRow& row : kSettingsTable) {
    if (std::find(std::begin(own_fields), std::end(own_fields), row.field) !=
        std::end(own_fields)) {
      continue;
    }
    SCOPED_TRACE(std::string(row.key));
    values.edited = before;
    if (const auto* text = std::get_if<std::string Settings::*>(&row.field)) {
      values.edited.** text += " neu";
    } else {
      const int32_t held = SettingsNumber(before, row);
      const bool flag = std::holds_alternative<bool Settings::*>(row.field);
      SetSettingsNumber(values.edited, row, flag ? !held : held < row.max ? held + 1 : held - 1);
    }
    const SettingsApplyResult r = Apply();
    // SettingsValueDiffers returning false means the applied value equals the edited one for that
    // row.
    EXPECT_FALSE(SettingsValueDiffers(r.settings, values.edited, row));
    // ActionOfEffect gives the step a row's effect requires, or none, and that step must appear
    // exactly once in the actions.
    const std::optional<Kind> step = ActionOfEffect(row.effect);
    if (!step) continue;
    const std::vector<Kind> kinds = Kinds(r.actions);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), *step), 1);
  }
}

TEST_F(SettingsDialogApply, CancelChangesNothingAndReturnsFocus) {
  values.edited.title = "Neu";
  values.course_length_text = "5,00";
  values.port_index = 0;
  const SettingsApplyResult r = Apply(false);
  // Cancel keeps before and returns only the focus step, whatever the fields hold.
  EXPECT_EQ(r.settings, before);
  EXPECT_EQ(r.actions, (std::vector<SettingsAction>{{Kind::FocusMainPanel, "", 0}}));
}

TEST_F(SettingsDialogApply, LengthTextThatIsNoNumberStopsAfterTitleAndMonitor) {
  // Each text fails ParseDecimal with a comma separator: "2.50" because '.' is not the separator,
  // "1,2,3" because of a second comma, and "-" and "," because no digit is present.
  for (const char* text : {"abc", "", "2.50", "1,2,3", "-", ","}) {
    SCOPED_TRACE(text);
    values.course_length_text = text;
    values.edited.title = "Neu";
    values.monitor_index = 1;
    values.lockout_seconds = 9.0;
    values.port_index = 0;
    const SettingsApplyResult r = Apply(true, 2);
    EXPECT_EQ(r.settings.title, "Neu");
    EXPECT_EQ(r.settings.monitor, 1);
    // Title and monitor are taken before the length is refused. Lock-out, length and port keep
    // before's values, and a ShowError step quoting the text stands where the lock-out and port
    // steps would be.
    EXPECT_EQ(r.settings.course_length_m, 1000);
    EXPECT_EQ(r.settings.start_lockout_ms, 3000);
    EXPECT_EQ(r.settings.port, 3);
    ASSERT_EQ(r.actions.size(), 4u);
    EXPECT_EQ(r.actions[0].kind, Kind::ApplyTitle);
    EXPECT_EQ(r.actions[1].kind, Kind::PlaceDisplay);
    EXPECT_EQ(r.actions[2],
              (SettingsAction{Kind::ShowError,
                              "'" + std::string(text) + "' ist kein gültiger Gleitkommawert", 0}));
    EXPECT_EQ(r.actions[3].kind, Kind::FocusMainPanel);
  }
}

TEST_F(SettingsDialogApply, LengthAndWaitConversion) {
  struct Case {
    const char* course_length_text;
    double lockout_seconds;
    int32_t length;
    int32_t wait;
  };
  // Blanks around " 12,3 " are accepted, and "1e1" km gives 10000 m. Lengths are held to 100 to
  // 999000 m, so "0,0" and "-5" give 100 and "5000" gives 999000. A 600 s lock-out gives 600000
  // ms.
  const Case cases[] = {
      {"2,50", 3.0, 2500, 3000},
      {" 12,3 ", 1.0, 12300, 1000},
      {"0,1", 600.0, 100, 600000},
      {"999,00", 0.1, 999000, 1000},  // lock-out held to its 1 s minimum
      {"1e1", 2.25, 10000, 2250},
      {"0,0", 3.0, 100, 3000},  // below the field's range: held to
                                // 100 m
      {"-5", 3.0, 100, 3000},
      {"5000", 3.0, 999000, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course_length_text);
    values.course_length_text = c.course_length_text;
    values.lockout_seconds = c.lockout_seconds;
    const SettingsApplyResult r = Apply();
    EXPECT_EQ(r.settings.course_length_m, c.length);
    EXPECT_EQ(r.settings.start_lockout_ms, c.wait);
  }
}

TEST_F(SettingsDialogApply, MonitorIndexNamingNoMonitorStoresZero) {
  for (int index : {-1, 2, 5}) {
    values.monitor_index = index;
    // An index outside 0 to monitors-1 stores 0, the same value as the first monitor.
    EXPECT_EQ(Apply(true, 2).settings.monitor, 0) << index;
  }
  values.monitor_index = 0;  // "Default" with one monitor
  EXPECT_EQ(Apply(true, 1).settings.monitor, 0);
}

TEST_F(SettingsDialogApply, PreparedFieldsRoundTrip) {
  const std::vector<std::string> ports = {"Kein", "COM1", "COM3"};
  // Preparing the fields and feeding them back unchanged must give before again for every length
  // and lock-out pair. For example, 2500 ms is shown as "2,5" and parses back to 2.5 s.
  for (int32_t length : {100, 1000, 1500, 2500, 999000}) {
    for (int32_t wait : {1000, 3000, 2500, 600000}) {
      before.course_length_m = length;
      before.start_lockout_ms = wait;
      const SettingsDialogFields f = PrepareSettingsDialog(before, ports, Locale::German());
      values.course_length_text = f.course_length_text;
      values.lockout_seconds = *ParseDecimal(f.lockout_text, ',');
      values.port_index = f.port_index;
      values.port_entry = ports[static_cast<size_t>(f.port_index)];
      values.trigger_rule_index = f.trigger_rule_index;
      values.edited = f.shown;
      const SettingsApplyResult r = Apply();
      EXPECT_EQ(r.settings, before) << length << " " << wait;
    }
  }
}

// FormatFixed rounds to the given decimals, so -1.26 becomes "-1,3". A value that rounds to zero
// loses its minus sign (-0.001 gives "0,00"), and 0 decimals gives no separator.
TEST(DecimalText, FormatAndParseWithSeparator) {
  EXPECT_EQ(FormatFixed(2.5, 2, ','), "2,50");
  EXPECT_EQ(FormatFixed(3.0, 1, ','), "3,0");
  EXPECT_EQ(FormatFixed(-1.26, 1, ','), "-1,3");
  EXPECT_EQ(FormatFixed(-0.001, 2, ','), "0,00");
  EXPECT_EQ(FormatFixed(7.0, 0, ','), "7");
  EXPECT_EQ(FormatFixed(0.5, 3, '.'), "0.500");

  struct Case {
    const char* text;
    char separator;
    bool ok;
    double value;
  };
  // ParseDecimal accepts an optional sign, digits on either side of the separator and an exponent.
  // It refuses inner blanks, an exponent without digits or without a number before it, values out
  // of double range such as 1e999, and the forms nan, inf and 0x10.
  const Case cases[] = {
      {"2,5", ',', true, 2.5}, {"2.5", '.', true, 2.5},  {"2.5", ',', false, 0},
      {",5", ',', true, 0.5},  {"5,", ',', true, 5.0},   {"-1,5", ',', true, -1.5},
      {"+3", ',', true, 3.0},  {"1E3", ',', true, 1000}, {"1e-1", ',', true, 0.1},
      {"1e", ',', false, 0},   {"e5", ',', false, 0},    {"", ',', false, 0},
      {"  ", ',', false, 0},   {"1 2", ',', false, 0},   {"1e999", ',', false, 0},
      {"nan", ',', false, 0},  {"inf", ',', false, 0},   {"0x10", ',', false, 0},
  };
  for (const Case& c : cases) {
    const std::optional<double> v = ParseDecimal(c.text, c.separator);
    EXPECT_EQ(v.has_value(), c.ok) << c.text;
    // The value is compared only when parsing both succeeded and was expected to.
    if (v && c.ok) {
      EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace bz
