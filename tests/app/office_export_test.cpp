/*
 * Tests the office export against a recording automation provider held behind a gate, so the
 * office answers only when a test calls Open on it. Each test calls Office before Open, so the
 * window is built with that provider in options_. A test starts an export by a button or a direct
 * call and checks the state while the office still waits. It then opens the gate and polls
 * WaitForExportEnd until the export stops running. Only then does it read the recorded call log
 * and the message texts that MessageBoxAnswerer caught.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <future>

#include "app_fixture.h"
#include "message_box_answerer.h"
#include "platform/office_module.h"
#include "platform/recording_automation.h"
#include "widgets/speed_button_widget.h"

namespace bz::app::test {
namespace {

// The recording office, answering only once the test opens the gate: a slow office.
class GatedAutomation : public AutomationProvider {
 public:
  explicit GatedAutomation(RecordingAutomation::Behaviour behaviour) : recording_(behaviour) {}
  std::shared_ptr<AutomationObject> GetRunningObject(std::string_view name) override {
    // Blocks whichever thread asks until Open sets the promise; the future is shared, so every
    // later call returns at once.
    gate_.wait();
    return recording_.GetRunningObject(name);
  }
  std::shared_ptr<AutomationObject> CreateObject(std::string_view name) override {
    gate_.wait();
    return recording_.CreateObject(name);
  }
  // A std::promise takes its value once; a second call throws std::future_error, so each test
  // opens the gate only once.
  void Open() { opener_.set_value(); }
  std::vector<std::string> Log() const { return recording_.Log(); }

 private:
  RecordingAutomation recording_;
  std::promise<void> opener_;
  // Members are built in declaration order, so opener_ exists before its future is taken here;
  // moving this field above opener_ would read an unbuilt promise.
  std::shared_future<void> gate_ = opener_.get_future().share();
};

class OfficeExportTest : public MainWindowTest {
 protected:
  std::shared_ptr<GatedAutomation> Office(RecordingAutomation::Behaviour behaviour = {}) {
    auto office = std::make_shared<GatedAutomation>(behaviour);
    options_.office_automation = office;
    return office;
  }

  void Click(const char* button) {
    auto* b = FindWidget<SpeedButtonWidget>(*window_, button);
    // ASSERT_TRUE returns only from this helper, not from the test, so a disabled button leaves
    // the test running with one failure recorded.
    ASSERT_TRUE(b->Model().Enabled()) << button;
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 10));
  }

  bool WaitForExportEnd() {
    // At most 500 waits of 10 ms, about five seconds; qWait runs the event loop, so the end of the
    // export can be delivered meanwhile.
    for (int i = 0; i < 500 && window_->OfficeExports().Running(); ++i) QTest::qWait(10);
    return !window_->OfficeExports().Running();
  }

  static bool Contains(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
};

TEST_F(OfficeExportTest, TheSpreadsheetButtonExportsBesideTheRaceWithTheWaitCursor) {
  auto office = Office();
  MainWindow& w = Open();
  Key(Qt::Key_F5);  // a racer on the course: a protocol row
  Click("spreadsheetButton");
  // The office has not answered yet: the wait cursor shows and the race keys still work.
  EXPECT_TRUE(w.OfficeExports().Running());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Key(Qt::Key_F5);
  EXPECT_TRUE(w.Lane(2).Running());
  Click("spreadsheetButton");  // a second click while one export runs starts none

  office->Open();
  ASSERT_TRUE(WaitForExportEnd());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  const std::vector<std::string> log = office->Log();
  // The second click above would show as a second CreateObject line, so a count of one proves it
  // started nothing.
  EXPECT_EQ(std::count(log.begin(), log.end(), "CreateObject Excel.Application"), 1);
  EXPECT_TRUE(Contains(log, "Excel.Application.Cells(1, 1) = \"Nr.\""));
  // The protocol as it was at the click: one run.
  EXPECT_TRUE(Contains(log, "Excel.Application.Cells(2, 1) = \"1\""));
  EXPECT_FALSE(Contains(log, "Excel.Application.Cells(3, 1) = \"2\""));
}

TEST_F(OfficeExportTest, ARefusedSpreadsheetCallShowsItsTextAndRestoresTheCursor) {
  // The error text must name this member, as checked at the end of the test.
  auto office = Office({.application_running = true, .can_start = true, .failing_member = "Cells"});
  Open();
  Key(Qt::Key_F5);
  MessageBoxAnswerer answerer;
  Click("spreadsheetButton");
  office->Open();
  ASSERT_TRUE(WaitForExportEnd());
  // Gives the answerer's 5 ms timer time to catch a box that comes up just after the export ends.
  QTest::qWait(50);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_TRUE(answerer.Texts()[0].contains("Cells")) << answerer.Texts()[0].toStdString();
}

TEST_F(OfficeExportTest, NoOfficeAtAllExportsNothingAndSaysNothing) {
  // The office neither runs nor can be started; the test expects no message box at all.
  auto office = Office({.application_running = false, .can_start = false, .failing_member = ""});
  Open();
  Key(Qt::Key_F5);
  MessageBoxAnswerer answerer;
  Click("spreadsheetButton");
  office->Open();
  ASSERT_TRUE(WaitForExportEnd());
  QTest::qWait(50);
  EXPECT_TRUE(answerer.Texts().isEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(OfficeModule, AMissingModuleIsToldInGerman) {
  const QTemporaryDir no_module;
  AutomationProvider& automation = OfficeAutomation(no_module.path());
  for (const char* name : {"Word.Basic", "Excel.Application"}) {
    try {
      automation.CreateObject(name);
      // Reached only if CreateObject returns instead of throwing.
      ADD_FAILURE() << name;
    } catch (const AutomationError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(
          "Die Office-Anbindung ist nicht installiert (Paket bergzeit2x-office, "))
          << e.what();
    }
  }
  EndHiddenOffices();  // nothing was started: nothing to end, and no waiting
}

TEST_F(OfficeExportTest, TheDocumentButtonSavesADatedDocumentInTheDocumentsFolder) {
  // An empty template in the test folder is enough, since only its path is expected in the
  // FileOpen call.
  QFile templ(folder_.filePath("Protokollvorlage.doc"));
  ASSERT_TRUE(templ.open(QIODevice::WriteOnly));
  templ.close();
  auto office = Office();
  Open();
  Key(Qt::Key_F5);
  Click("documentButton");
  office->Open();
  ASSERT_TRUE(WaitForExportEnd());
  const std::vector<std::string> log = office->Log();
  // At least seven entries, so log[6], the FileSaveAs call, can be read below.
  ASSERT_GE(log.size(), 7u);
  EXPECT_EQ(log[1], "Word.Basic.AppMaximize()");
  EXPECT_EQ(log[2], "Word.Basic.FileOpen(\"" + templ.fileName().toStdString() + "\")");
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The expected folder falls back to the home folder when no documents folder exists.
  if (!QFileInfo(documents).isDir()) documents = QDir::homePath();
  const QString saved = QString::fromStdString(log[6]);
  EXPECT_TRUE(saved.startsWith("Word.Basic.FileSaveAs(\"" + documents + "/")) << log[6];
  EXPECT_TRUE(saved.endsWith(".doc\")")) << log[6];
  EXPECT_EQ(log.back(), log[6]);  // the word processor stays open
}

TEST_F(OfficeExportTest, TheSaveCommandsDocumentTypeSaysWhenNothingWasSaved) {
  // The office cannot open the template.
  auto office =
      Office({.application_running = false, .can_start = true, .failing_member = "FileOpen"});
  MainWindow& w = Open();
  MessageBoxAnswerer answerer;
  const QString path = folder_.filePath("protokoll.doc");
  // Calls the export directly in hidden mode with a target path, without a button; log[1] then
  // holds AppMinimize instead of AppMaximize.
  w.OfficeExports().ExportDocument(DocumentExportMode::kHidden, path);
  office->Open();
  ASSERT_TRUE(WaitForExportEnd());
  QTest::qWait(50);
  const std::vector<std::string> log = office->Log();
  // Exactly three entries: nothing is logged after the failing FileOpen.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "Word.Basic.AppMinimize()");
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_TRUE(
      answerer.Texts()[0].startsWith("Das Protokoll konnte nicht gespeichert werden:\n" + path));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace bz::app::test
