/*
 * Tests the impulse journal window, opened with Ctrl+J from the main window that the
 * MainWindowTest fixture shows. The table lists its newest entry in row 0, and column 3 holds the
 * outcome text. Keys pressed in the table also drive the race, so starts, stops and take-backs can
 * be done from the journal alone. YesAnswerer polls the confirmation dialog from the event loop
 * and clicks its "yesButton". It keeps each question, so a test can count the confirmations and
 * check their wording.
 */
#include "windows/journal_window.h"

#include <QFileInfo>

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "app_fixture.h"
#include "message_box_answerer.h"
#include "windows/yes_no_dialog.h"

namespace bz::app::test {
namespace {

// Answers the program's yes/no question with "Ja" and keeps the questions.
class YesAnswerer {
 public:
  // A 5 ms timer polls the dialog instead of waiting for it, so a question asked while a key press
  // is being handled is answered from the event loop. Each visible moment records one question and
  // clicks the yes button.
  explicit YesAnswerer(YesNoDialog* dialog) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this, dialog] {
      if (!dialog->isVisible()) return;
      questions_ << dialog->Question();
      FindWidget<QPushButton>(*dialog, "yesButton")->click();
    });
    timer_.start();
  }
  const QStringList& Questions() const { return questions_; }

 private:
  QTimer timer_;
  QStringList questions_;
};

class JournalWindowTest : public MainWindowTest {
 protected:
  QTableWidget* Table() { return FindWidget<QTableWidget>(*journal_, "journalTable"); }
  // Row 0 is the newest entry and column 3 its outcome text.
  QString TopOutcome() { return Table()->item(0, 3)->text(); }
  void PressInJournal(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Table(), key, modifiers);
    QCoreApplication::processEvents();
  }
  // Ctrl+J goes to the main window. The journal is then looked up by name and kept for Table().
  JournalWindow* OpenJournal(MainWindow& w) {
    Key(Qt::Key_J, Qt::ControlModifier);
    journal_ = FindWidget<JournalWindow>(w, "journalWindow");
    return journal_;
  }
  JournalWindow* journal_ = nullptr;
};

// The crew recovers a stop the blocked finish barrier missed, from the keyboard alone.
TEST_F(JournalWindowTest, AMissedFinishImpulseIsAppliedFromTheKeyboard) {
  MainWindow& w = Open();
  YesAnswerer answers(FindWidget<YesNoDialog>(w, "confirmationDialog"));
  ASSERT_TRUE(OpenJournal(w));
  EXPECT_TRUE(journal_->isVisible());
  EXPECT_EQ(journal_->windowTitle(), "Impulse");
  journal_->activateWindow();
  QCoreApplication::processEvents();

  // F5 starts lane 1 even though the key goes to the journal table. F12 blocks the finish barrier.
  PressInJournal(Qt::Key_F5);  // the race keys work in the journal
  ASSERT_TRUE(w.Lane(1).Running());
  EXPECT_EQ(TopOutcome(), "Start Bahn 1 Nr. 1");
  PressInJournal(Qt::Key_F12);  // the finish barrier blocked by mistake
  ASSERT_FALSE(w.Barriers().Armed(Barrier::Finish));

  // The 150 ms wait makes the impulse reach the program well after the tick it carries, start +
  // 120.
  QTest::qWait(150);
  // Stamped by the port 120 ms after the start; it reaches the program later.
  const uint32_t crossed = w.Lane(1).StartTick() + 120;
  // The line goes on at the crossing tick and off 10 ticks later. Because the barrier is blocked,
  // the lane keeps running, and both changes are logged.
  w.Barriers().OnModemLinesChanged(kStatusCts, crossed);
  w.Barriers().OnModemLinesChanged(0, crossed + 10);
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.Lane(1).Running());
  // Newest on top: the line going off, then the impulse that found the barrier blocked.
  EXPECT_EQ(Table()->item(1, 3)->text(), "gesperrt");
  // Row 1 is the impulse that found the barrier blocked, marked with the unused colour. Row 0, the
  // line going off, is not marked that way.
  EXPECT_EQ(Table()->item(1, 3)->background().color(), JournalWindow::UnusedColor());
  EXPECT_NE(Table()->item(0, 3)->background().color(), JournalWindow::UnusedColor());

  // Two Down presses make row 1, the blocked impulse, the current row, as the assertion checks.
  // Return then applies that impulse after one confirmation.
  PressInJournal(Qt::Key_Down);
  PressInJournal(Qt::Key_Down);
  ASSERT_EQ(Table()->currentRow(), 1);
  PressInJournal(Qt::Key_Return);
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_TRUE(answers.Questions()[0].contains("stoppen? Zeit 0,12"))
      << answers.Questions()[0].toStdString();
  EXPECT_TRUE(w.Lane(1).Finished());
  // The stop takes the impulse's own tick, so the elapsed time is exactly 120 ms, shown as 0,12.
  // It does not take the later tick at which the impulse was handled.
  EXPECT_EQ(ElapsedMs(w.Lane(1).StartTick(), w.Lane(1).StopTick()), 120);
  EXPECT_TRUE(TopOutcome().startsWith("Impuls ")) << TopOutcome().toStdString();
  EXPECT_TRUE(TopOutcome().endsWith("Stopp Bahn 1 Nr. 1 = 0,12"));

  // Ctrl+Z asks a second question and sets the lane running again.
  PressInJournal(Qt::Key_Z, Qt::ControlModifier);  // take that stop back again
  ASSERT_EQ(answers.Questions().size(), 2);
  EXPECT_TRUE(w.Lane(1).Running());
  EXPECT_TRUE(TopOutcome().contains("l\xC3\xA4uft weiter"));
}

// F10 voided the wrong row: Ctrl+Z in the journal brings the racer's result back.
TEST_F(JournalWindowTest, CtrlZTakesAnAccidentBack) {
  MainWindow& w = Open();
  YesAnswerer answers(FindWidget<YesNoDialog>(w, "confirmationDialog"));
  // F5 starts and F9 stops racer 1. The current cell is then put on that racer's protocol row, so
  // that F10 voids that row and its time becomes "-".
  Key(Qt::Key_F5);
  QTest::qWait(30);
  Key(Qt::Key_F9);
  ProtocolTable& protocol = w.Session().Protocol();
  const int row = protocol.FindRunRow("1");
  const std::string time = protocol.Grid().Cell(ProtocolTable::kTime, row);
  protocol.Grid().SetCurrentCell(ProtocolTable::kFamilyName, row);
  Key(Qt::Key_F10);
  ASSERT_EQ(protocol.Grid().Cell(ProtocolTable::kTime, row), "-");

  ASSERT_TRUE(OpenJournal(w));
  // The take-back button is enabled once there is an accident to take back. Its Ctrl+Z shortcut
  // also works in the table.
  auto* button = FindWidget<QPushButton>(*journal_, "takeBackButton");
  EXPECT_EQ(button->text(),
            "Zur\xC3\xBC"
            "cknehmen (Strg+Z)");
  EXPECT_TRUE(button->isEnabled());
  PressInJournal(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(answers.Questions().size(), 1);
  // The question quotes the time saved before the voiding. After the yes, both that time and rank
  // 1 are back on the racer's row.
  EXPECT_EQ(answers.Questions()[0].toStdString(),
            "Unfall von Nr. 1 zur\xC3\xBC"
            "cknehmen? Die Zeit " +
                time + " gilt wieder.");
  const int back = protocol.FindRunRow("1");
  EXPECT_EQ(protocol.Grid().Cell(ProtocolTable::kTime, back), time);
  EXPECT_EQ(protocol.Grid().Cell(ProtocolTable::kRank, back), "1");
  EXPECT_TRUE(
      TopOutcome().startsWith("Unfall zur\xC3\xBC"
                              "ckgenommen: Nr. 1 = "))
      << TopOutcome().toStdString();
}

// With the journal open but the main window active, the two new rows from F5 and F9 leave the
// active window as it was. A key press is logged with the channel "Taste" in column 2.
TEST_F(JournalWindowTest, NewImpulsesDoNotTakeTheFocusFromTheMainWindow) {
  MainWindow& w = Open();
  ASSERT_TRUE(OpenJournal(w));
  w.activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &w);
  Key(Qt::Key_F5);
  Key(Qt::Key_F9);
  EXPECT_EQ(QApplication::activeWindow(), &w);
  EXPECT_EQ(Table()->rowCount(), 2);
  EXPECT_EQ(Table()->item(0, 2)->text(), "Taste");
  EXPECT_TRUE(TopOutcome().startsWith("Stopp Bahn 1 Nr. 1 = "));
}

TEST_F(JournalWindowTest, TheJournalFileLivesBesideTheBackup) {
  MainWindow& w = Open();
  // The start button is clicked with the mouse, so the file's channel column reads "Knopf". The
  // key presses in the other tests log "Taste" instead.
  QTest::mouseClick(FindWidget<QWidget>(w, "startButton"), Qt::LeftButton);
  EXPECT_TRUE(w.Lane(1).Running());
  // FlushFile writes the pending entries, so the file can be read at once. The file sits in the
  // backup's folder.
  ASSERT_TRUE(w.Session().Journal().FlushFile());
  const QString backup = QString::fromStdString(w.BackupPath());
  QFile file(QFileInfo(backup).dir().filePath("Bergzeit2x-Impulse.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith("Nr.\tDatum\tUhrzeit\tTick\tKanal\tEreignis\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\tKnopf\tStart Bahn 1 Nr. 1\n")) << text.toStdString();
}

TEST_F(JournalWindowTest, TheJournalIsSavedAsTextOrWebPageAndPrinted) {
  MainWindow& w = Open();
  ASSERT_TRUE(OpenJournal(w));
  Key(Qt::Key_F5);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };

  const QString text_path = folder.filePath("Impulse.txt");
  ASSERT_TRUE(journal_->SaveTo(text_path));
  const QString text = read(text_path);
  EXPECT_TRUE(text.startsWith("Nr.\tDatum\tUhrzeit\tTick\tKanal\tEreignis\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\tTaste\tStart Bahn 1 Nr. 1\n")) << text.toStdString();

  // The format follows the extension, which is matched without regard to case: both ".html" and
  // ".HTM" produce an HTML page.
  for (const char* name : {"Impulse.html", "Impulse.HTM"}) {
    const QString page = read(folder.filePath(name));
    ASSERT_TRUE(page.isEmpty());
    ASSERT_TRUE(journal_->SaveTo(folder.filePath(name)));
    const QString written = read(folder.filePath(name));
    EXPECT_TRUE(written.startsWith("<!DOCTYPE html>")) << name;
    EXPECT_TRUE(written.contains("<td>Start Bahn 1 Nr. 1</td>")) << name;
  }

  // A folder that is not there: the operator is told, nothing is claimed.
  MessageBoxAnswerer boxes;
  // Saving into a folder that does not exist returns false and shows exactly one message box.
  EXPECT_FALSE(journal_->SaveTo(folder.filePath("fehlt/Impulse.txt")));
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(boxes.Texts()[0].startsWith("Die Impulse konnten nicht gespeichert werden:"));

  // Printing to a PDF file lets the test check that output was written, without a printer.
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder.filePath("Impulse.pdf"));
  journal_->PrintTo(printer);
  EXPECT_GT(QFileInfo(folder.filePath("Impulse.pdf")).size(), 0);
}

}  // namespace
}  // namespace bz::app::test
