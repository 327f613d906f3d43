#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <string>
#include <variant>

#include "fixture_files.h"
#include "platform/qt_settings_store.h"
#include "settings_values.h"
#include "shell/settings.h"

// The settings file on the disk, pinned by files that the program wrote before: an older file
// must keep reading the same, and a new build must write the same bytes.
namespace bz::app::test {
namespace {

QByteArray Fixture(const std::string& name) {
  return QByteArray::fromStdString(bz::test::FixtureBytes("settings/" + name));
}

// The keys of the values in a settings file.
QSet<QByteArray> KeysOf(const QByteArray& file) {
  QSet<QByteArray> keys;
  for (const QByteArray& line : file.split('\n')) {
    if (line.contains('=')) keys.insert(line.left(line.indexOf('=')));
  }
  return keys;
}

// The file without the lines of values that `older_keys` lacks.
QByteArray WithoutNewerValues(const QByteArray& file, const QSet<QByteArray>& older_keys) {
  QList<QByteArray> kept;
  for (const QByteArray& line : file.split('\n')) {
    if (!line.contains('=') || older_keys.contains(line.left(line.indexOf('=')))) {
      kept.append(line);
    }
  }
  return kept.join('\n');
}

bool IsReadOnItsOwn(const QByteArray& key) {
  for (const SettingsRow& row : kSettingsTable) {
    if (QByteArray(row.key.data(), static_cast<qsizetype>(row.key.size())) == key) {
      return row.read_place == kReadOnItsOwn;
    }
  }
  return false;
}

// The values an earlier build wrote stay as they were, byte for byte; a value added since adds
// its own line and is read on its own, so the earlier build reads the file as before.
TEST(SettingsFile, IsWrittenByteForByteAsBefore) {
  const QString title = "Bergzeit2x-settings-write";
  QFile::remove(QtSettingsStore(title).FileName());
  QString file_name;
  {
    QtSettingsStore store(title);
    ASSERT_TRUE(WriteSettings(store, bz::test::NonDefaultSettings()));
    ASSERT_TRUE(store.Sync());
    file_name = store.FileName();
  }
  QFile written(file_name);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray file = written.readAll();
  const QSet<QByteArray> older_keys = KeysOf(Fixture("full.conf"));
  EXPECT_EQ(WithoutNewerValues(file, older_keys), Fixture("full.conf"));
  for (const QByteArray& key : KeysOf(file)) {
    if (!older_keys.contains(key)) {
      EXPECT_TRUE(IsReadOnItsOwn(key)) << key.toStdString();
    }
  }
}

TEST(SettingsFile, OlderFilesReadAsBefore) {
  struct Case {
    const char* fixture;
    int values_read;
    std::function<void(Settings&)> expected;  // applied to NonDefaultSettings()
  };
  const Settings d;
  const Case cases[] = {
      {"full.conf", 12, [](Settings&) {}},
      {"without-web.conf", 12,
       [&](Settings& s) {
         s.web_port = d.web_port;
         s.web_lan = d.web_lan;
       }},
      {"without-sound.conf", 4,
       [&](Settings& s) {
         const Settings kept = s;
         s = d;
         s.left = kept.left;
         s.top = kept.top;
         s.width = kept.width;
         s.height = kept.height;
         s.web_port = kept.web_port;
         s.web_lan = kept.web_lan;
       }},
      {"filter-as-text.conf", 8,
       [&](Settings& s) {
         s.save_filter_index = d.save_filter_index;
         s.course_length_m = d.course_length_m;
         s.monitor = d.monitor;
         s.title = d.title;
       }},
      {"without-title.conf", 12, [](Settings& s) { s.title.clear(); }},
      {"out-of-range.conf", 12,
       [](Settings& s) {
         s.width = Settings::kMinWidth;    // stored 500
         s.height = Settings::kMinHeight;  // stored 100
         s.port = 4;                       // stored 260
         s.trigger_rule = 0;               // stored 2
         s.start_lockout_ms = 3000;        // stored 0
         s.course_length_m = 0;            // stored -500
         s.monitor = 5;                    // kept; clamped where it is used
         s.web_port = 0;                   // stored 70000
         s.web_lan = false;                // stored 2
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // A title of its own for each file: Qt keeps a read file in memory per name.
    const QString title = QString("Bergzeit2x-settings-read-%1").arg(++n);
    const QString file_name = QtSettingsStore(title).FileName();
    QDir().mkpath(QFileInfo(file_name).absolutePath());
    QFile::remove(file_name);
    {
      QFile file(file_name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(Fixture(c.fixture));
    }
    QtSettingsStore store(title);
    Settings s;
    const SettingsReadResult r = ReadSettings(store, s);
    EXPECT_TRUE(r.key_exists);
    EXPECT_EQ(r.values_read, c.values_read);
    Settings expected = bz::test::NonDefaultSettings();
    c.expected(expected);
    // Values added since the files were written keep their defaults.
    const QSet<QByteArray> older_keys = KeysOf(Fixture("full.conf"));
    for (const SettingsRow& row : kSettingsTable) {
      if (older_keys.contains(QByteArray(row.key.data(), static_cast<qsizetype>(row.key.size()))))
        continue;
      std::visit([&](auto member) { expected.*member = Settings().*member; }, row.field);
    }
    EXPECT_EQ(s, expected);
  }
}

}  // namespace
}  // namespace bz::app::test
