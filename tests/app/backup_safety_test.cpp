#include <QDir>
#include <QFile>
#include <QLabel>
#include <functional>

#include "app_fixture.h"
#include "find_widget.h"

namespace bz::app::test {
namespace {

// A write that fails shows the red mark with the reason and the path in its tooltip; the next
// write that succeeds takes it away.
TEST_F(MainWindowTest, AFailedBackupWriteShowsTheMarkUntilAWriteSucceeds) {
  MainWindow& w = Open();
  auto* mark = FindWidget<QLabel>(w, "backupFailedMark");
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->isHidden());
  const QString backup = QString::fromStdString(w.BackupPath());

  w.Protocol().AddRunRow("1", "Huber", "", "", "");
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(backup); }));
  // A non-empty folder in the backup's place: the new backup cannot be renamed over it.
  ASSERT_TRUE(QFile::remove(backup));
  ASSERT_TRUE(QDir().mkpath(backup + "/inside"));
  w.Protocol().SetEditedCell(ProtocolTable::kFamilyName, 1, "Moser");
  ASSERT_TRUE(WaitFor([&] { return !mark->isHidden(); }));
  EXPECT_TRUE(mark->text().startsWith("Sicherung fehlgeschlagen: ")) << mark->text().toStdString();
  EXPECT_GT(mark->text().size(), QString("Sicherung fehlgeschlagen: ").size());
  EXPECT_EQ(mark->toolTip(), backup);

  ASSERT_TRUE(QDir(backup).removeRecursively());
  w.Protocol().SetEditedCell(ProtocolTable::kFamilyName, 1, "Kern");
  ASSERT_TRUE(WaitFor([&] { return mark->isHidden(); }));
  QFile file(backup);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Kern"));
}

// A second program on the same backup learns so at start and, when it ends, has written
// neither the backup nor anything else there.
TEST_F(MainWindowTest, ASecondWindowOnTheSameBackupEndsWithoutWriting) {
  MainWindow& first = Open();
  EXPECT_EQ(first.BackupAtStart().kind, BackupStart::Kind::kEmpty);
  first.Protocol().AddRunRow("7", "Huber", "", "", "");
  ASSERT_TRUE(first.Session().FlushBackup());
  QFile backup(QString::fromStdString(first.BackupPath()));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  const QByteArray written = backup.readAll();
  backup.close();

  MainWindowOptions second_options = options_;
  second_options.settings_title = "Bergzeit2x-zweites-Programm";
  {
    MainWindow second(second_options);
    EXPECT_EQ(second.BackupAtStart().kind, BackupStart::Kind::kOtherInstance);
    second.Protocol().AddRunRow("99", "Fremd", "", "", "");
    QTest::qWait(30);
  }
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), written);
}

}  // namespace
}  // namespace bz::app::test
