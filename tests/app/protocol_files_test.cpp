/*
 * Tests how the main window handles protocol files. It writes a backup file while it runs and
 * reads that backup at the next start. It loads starter lists, opens and saves protocols, and
 * refuses named pipes and binary files with a message. A restart is simulated by resetting window_
 * inside a block and calling Open again, so the second window reads what the first one wrote.
 * Message texts are collected by MessageBoxAnswerer, and test files go into the fixture's
 * temporary folder_.
 */
#include <sys/stat.h>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <cerrno>

#include "app_fixture.h"
#include "encoded_text.h"
#include "fixture_files.h"
#include "message_box_answerer.h"
#include "protocol/protocol_file.h"
#include "protocol/text_encoding.h"
#include "windows/lane_frame.h"

namespace bz::app::test {
namespace {

// Waits until the backup file holds a line with `text`.
bool BackupHolds(const std::string& path, const std::string& text) {
  // 200 tries of about 10 ms each, about two seconds; events run first so any pending write can
  // happen, and the file is opened anew each time to read its current content.
  for (int i = 0; i < 200; ++i) {
    QCoreApplication::processEvents();
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.c_str())) return true;
    QTest::qWait(10);
  }
  // Gives up after the last try; the callers wrap the result in EXPECT_TRUE.
  return false;
}

TEST_F(MainWindowTest, EveryStopReachesTheBackupAndTheNextStartReadsIt) {
  std::string backup;
  {
    MainWindow& w = Open();
    // Kept outside the block so the path outlives the window destroyed at its end.
    backup = w.BackupPath();
    EXPECT_EQ(QFileInfo(QString::fromStdString(backup)).fileName(),
              "Bergzeit2x-Sicherungsdatei.txt");
    Key(Qt::Key_F5);
    QTest::qWait(30);
    Key(Qt::Key_F9);
    // Row 1 is the first data row, filled by the start with F5 and the stop with F9.
    const std::string time = w.Protocol().Grid().Cell(ProtocolTable::kTime, 1);
    ASSERT_FALSE(time.empty());
    // Written while the program runs, not only at its end.
    EXPECT_TRUE(BackupHolds(backup, time));
    w.Protocol().SetEditedCell(ProtocolTable::kFamilyName, 1, "Huber");
    EXPECT_TRUE(BackupHolds(backup, "Huber"));
    // Destroys the window before the second Open; only the backup can carry the run over.
    window_.reset();
  }
  MainWindow& again = Open();
  const SortGrid& grid = again.Protocol().Grid();
  // Two rows: the header row 0 and the one run, the same count an empty protocol shows.
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(ProtocolTable::kStartNumber, 1), "1");
  EXPECT_EQ(grid.Cell(ProtocolTable::kFamilyName, 1), "Huber");
  EXPECT_EQ(grid.Cell(ProtocolTable::kRank, 1), "1");
}

TEST_F(MainWindowTest, AFirstStartWithoutBackupGivesAnEmptyProtocol) {
  MainWindow& w = Open();
  EXPECT_EQ(w.Protocol().Grid().RowCount(), 2);
  EXPECT_EQ(w.Protocol().Grid().Cell(ProtocolTable::kStartNumber, 1), "");
  EXPECT_FALSE(w.Protocol().Actions().can_save);
}

TEST_F(MainWindowTest, AStarterListFillsTheRacerAndPresetsTheLanes) {
  const QString list = folder_.filePath("starter.txt");
  {
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(bz::test::FixtureBytes("starterliste-60.txt")));
  }
  MainWindow& w = Open();
  ASSERT_TRUE(w.ProtocolFiles().LoadStarterListFile(list));
  // The list's header fills row 0 of the free column.
  EXPECT_EQ(w.Protocol().Grid().Cell(ProtocolTable::kFree1, 0), "Verein");
  // Lanes 1 and 2 take the list's first two racers, so the next number for lane 1 is 3.
  EXPECT_EQ(w.Lane(1).CurrentStartNumber(), 1);
  EXPECT_EQ(w.Lane(2).CurrentStartNumber(), 2);
  EXPECT_EQ(w.Lane(1).NextStartNumber(), 3);
  EXPECT_EQ(w.Starters().PositionText(), "1 von 60");
  // Setting lane 1 to start number 2 makes the F5 start take racer 2 of the list.
  w.Lane(1).SetCurrentStartNumber(2);
  Key(Qt::Key_F5);
  // Racer 2 of the list, with the umlaut of the Windows file intact.
  EXPECT_EQ(w.Protocol().Grid().Cell(ProtocolTable::kFamilyName, 1), "\xC3\x96hlinger");
}

TEST_F(MainWindowTest, AStarterFileThatCannotBeOpenedKeepsThePreviousList) {
  MainWindow& w = Open();
  // The failed load shows a message box and waits for it, so this timer, firing 50 ms later,
  // closes it by looking through the top-level widgets.
  QTimer::singleShot(50, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(top)) box->accept();
    }
  });
  EXPECT_FALSE(w.ProtocolFiles().LoadStarterListFile(folder_.filePath("missing.txt")));
  // No list was loaded before, so the previous list is empty.
  EXPECT_EQ(w.Starters().Lines().size(), 0u);
}

TEST_F(MainWindowTest, OpeningAFifoIsRefusedAtOnceAndKeepsTheProtocol) {
  MainWindow& w = Open();
  Key(Qt::Key_F5);
  const QString fifo = folder_.filePath("protokoll.txt");
  // mkfifo returns 0 on success; the pipe has no writer, so a plain read would block.
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  MessageBoxAnswerer boxes;
  // Reading it would wait for a writer for ever, and this test with it.
  EXPECT_FALSE(w.ProtocolFiles().OpenProtocolFile(fifo));
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(boxes.Texts().first().contains(fifo));
  // Row 1 still holds start number 1 from the F5 start.
  EXPECT_EQ(w.Protocol().Grid().Cell(ProtocolTable::kStartNumber, 1), "1");
}

TEST_F(MainWindowTest, AStarterListThatIsAFifoIsRefusedAtOnceWithTheReason) {
  MainWindow& w = Open();
  const QString list = folder_.filePath("starter.txt");
  {
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("5\tMeier\r\n");
  }
  // A one-line list is loaded first so the refused load can be seen to keep it.
  ASSERT_TRUE(w.ProtocolFiles().LoadStarterListFile(list));
  const QString fifo = folder_.filePath("starter-fifo.txt");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  MessageBoxAnswerer boxes;
  EXPECT_FALSE(w.ProtocolFiles().LoadStarterListFile(fifo));
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_EQ(boxes.Texts().first(), "Die Datei \"" + fifo +
                                       "\" kann nicht geöffnet werden.\n\nDas ist keine "
                                       "gewöhnliche Datei.");
  EXPECT_EQ(w.Starters().Lines().size(), 1u);
}

// Writes `bytes` to `name` in the test's folder and gives its path.
QString WriteTestFile(const QTemporaryDir& folder, const QString& name, const std::string& bytes) {
  const QString path = folder.filePath(name);
  QFile file(path);
  // EXPECT_TRUE here because ASSERT_TRUE works only in functions that return void.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(bytes));
  return path;
}

TEST_F(MainWindowTest, ABinaryFileIsRefusedAndTheBackupStillReadsBack) {
  std::string backup;
  {
    MainWindow& w = Open();
    backup = w.BackupPath();
    Key(Qt::Key_F5);
    QTest::qWait(20);
    Key(Qt::Key_F9);  // nobody on the course: the next start asks nothing
    const QString program = WriteTestFile(folder_, "programm.txt", bz::test::BinaryBytes());
    MessageBoxAnswerer boxes;
    EXPECT_FALSE(w.ProtocolFiles().OpenProtocolFile(program));
    EXPECT_FALSE(w.ProtocolFiles().LoadStarterListFile(program));
    // One message for each of the two refused calls.
    ASSERT_EQ(boxes.Texts().size(), 2);
    for (const QString& text : boxes.Texts()) {
      EXPECT_TRUE(text.contains(program)) << text.toStdString();
      EXPECT_TRUE(text.contains(QString::fromUtf8(kNotTextReason))) << text.toStdString();
    }
    EXPECT_EQ(w.Protocol().Grid().Cell(ProtocolTable::kStartNumber, 1), "1");
    // No list was loaded, so the starter list stays empty.
    EXPECT_TRUE(w.Starters().Lines().empty());
    w.Protocol().SetEditedCell(ProtocolTable::kFamilyName, 1, "Huber");
    EXPECT_TRUE(BackupHolds(backup, "Huber"));
    window_.reset();
  }
  MainWindow& again = Open();
  EXPECT_EQ(again.Protocol().Grid().Cell(ProtocolTable::kStartNumber, 1), "1");
  EXPECT_EQ(again.Protocol().Grid().Cell(ProtocolTable::kFamilyName, 1), "Huber");
}

TEST_F(MainWindowTest, AUnicodeTextExportOfASpreadsheetOpensAsProtocolAndStarterList) {
  MainWindow& w = Open();
  const QString list = WriteTestFile(
      folder_, "starter.txt",
      bz::test::Utf16Bytes(u"Nr.\tName\tVorname\r\n7\t\u00D6hlinger\tMarie\r\n", false));
  ASSERT_TRUE(w.ProtocolFiles().LoadStarterListFile(list));
  // The header line of the file is not kept, and the UTF-16 text comes out as UTF-8, Ö becoming
  // the bytes C3 96.
  EXPECT_EQ(w.Starters().Lines(), std::vector<std::string>{"7\t\xC3\x96hlinger\tMarie"});
  EXPECT_EQ(w.Lane(1).CurrentStartNumber(), 7);

  const QString protocol = WriteTestFile(
      folder_, "protokoll.txt",
      bz::test::Utf16Bytes(u"7\t\u00D6hlinger\tMarie\t2001\t \t \t58,8\t1.01,22\t1\t\r\n", true));
  ASSERT_TRUE(w.ProtocolFiles().OpenProtocolFile(protocol));
  EXPECT_EQ(w.Protocol().Grid().Cell(ProtocolTable::kFamilyName, 1), "\xC3\x96hlinger");
  EXPECT_EQ(w.Protocol().Grid().Cell(ProtocolTable::kTime, 1), "1.01,22");
}

TEST_F(MainWindowTest, AFailedTextSaveTellsThePathAndTheReason) {
  MainWindow& w = Open();
  Key(Qt::Key_F5);
  // The folder fehlt is never created, so the save fails with ENOENT.
  const QString path = folder_.filePath("fehlt/protokoll.txt");
  MessageBoxAnswerer boxes;
  EXPECT_FALSE(w.ProtocolFiles().SaveProtocolText(path));
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(boxes.Texts().first().contains(path));
  // The system's reason in German: "Die Datei oder der Ordner fehlt".
  EXPECT_TRUE(boxes.Texts().first().contains(QString::fromStdString(SystemErrorText(ENOENT))));
  // A save that works gives no message and a file that reads back.
  const QString good = folder_.filePath("protokoll.txt");
  EXPECT_TRUE(w.ProtocolFiles().SaveProtocolText(good));
  // The count stays at one: the good save showed no message.
  EXPECT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(w.ProtocolFiles().OpenProtocolFile(good));
  EXPECT_EQ(w.Protocol().Grid().Cell(ProtocolTable::kStartNumber, 1), "1");
}

}  // namespace
}  // namespace bz::app::test
