#include <QDir>
#include <QFile>
#include <functional>

#include "app_fixture.h"
#include "message_box_answerer.h"

namespace bz::app::test {
namespace {

// The last backup cannot be written: a non-empty folder stands where it goes.
void BlockTheBackup(MainWindow& w) {
  const QString backup = QString::fromStdString(w.BackupPath());
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(backup); }));
  ASSERT_TRUE(QFile::remove(backup));
  ASSERT_TRUE(QDir().mkpath(backup + "/inside"));
}

// Closing the program with a last backup that fails: the operator is told where and why before
// the program ends, and can save the protocol elsewhere.
TEST_F(MainWindowTest, AFailedLastBackupIsShownAndTheProtocolCanBeSavedElsewhere) {
  MainWindow& w = Open();
  w.Protocol().AddRunRow("7", "Huber", "Anna", "", "");
  BlockTheBackup(w);
  const QString elsewhere = folder_.filePath("gerettet.txt");
  MessageBoxAnswerer answerer;
  answerer.ClickButton("Speichern unter...");
  answerer.ChooseFile(elsewhere);
  EXPECT_TRUE(w.close());

  ASSERT_EQ(answerer.Texts().size(), 1) << answerer.Texts().join("|").toStdString();
  const QString text = answerer.Texts()[0];
  EXPECT_TRUE(text.startsWith("Die letzte Sicherung konnte nicht geschrieben werden"))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString(w.BackupPath()))) << text.toStdString();
  ASSERT_EQ(answerer.FileDialogs().size(), 1);
  QFile saved(elsewhere);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("7\tHuber\tAnna\t"));
}

// Ended by a signal the program asks nothing: it ends at once and says so on stderr.
TEST_F(MainWindowTest, AFailedLastBackupAtATerminationSignalAsksNothing) {
  MainWindow& w = Open();
  w.Protocol().AddRunRow("7", "Huber", "", "", "");
  BlockTheBackup(w);
  MessageBoxAnswerer answerer;
  testing::internal::CaptureStderr();
  w.Shutdown();  // what the signal handler does before it quits
  const std::string logged = testing::internal::GetCapturedStderr();
  QTest::qWait(30);
  EXPECT_TRUE(answerer.Texts().isEmpty());
  EXPECT_NE(logged.find(w.BackupPath()), std::string::npos) << logged;
}

}  // namespace
}  // namespace bz::app::test
