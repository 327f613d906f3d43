#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>

#include "app_fixture.h"
#include "find_widget.h"
#include "widgets/digit_widget.h"
#include "widgets/sort_grid_view.h"
#include "widgets/speed_button_widget.h"
#include "windows/lane_frame.h"
#include "windows/yes_no_dialog.h"

namespace bz::app::test {
namespace {

TEST_F(MainWindowTest, FunctionKeysDriveBothLanesAndTheProtocol) {
  MainWindow& w = Open();
  EXPECT_EQ(w.windowTitle(), "Bergzeit2x 2.2");
  Key(Qt::Key_F5);
  QTest::qWait(120);
  Key(Qt::Key_F5);
  EXPECT_TRUE(w.Lane(1).Running());
  EXPECT_TRUE(w.Lane(2).Running());
  QTest::qWait(60);
  Key(Qt::Key_F9);
  QTest::qWait(30);
  Key(Qt::Key_F9);
  EXPECT_TRUE(w.Lane(1).Finished());
  EXPECT_TRUE(w.Lane(2).Finished());

  const SortGrid& grid = w.Protocol().Grid();
  ASSERT_EQ(grid.RowCount(), 3);
  // Lane 1 ran longer than lane 2, so lane 2's racer ranks first.
  EXPECT_EQ(grid.Cell(ProtocolTable::kStartNumber, 1), "2");
  EXPECT_EQ(grid.Cell(ProtocolTable::kRank, 1), "1");
  EXPECT_EQ(grid.Cell(ProtocolTable::kStartNumber, 2), "1");
  EXPECT_EQ(grid.Cell(ProtocolTable::kRank, 2), "2");
  EXPECT_FALSE(grid.Cell(ProtocolTable::kTime, 1).empty());
  // Speed for the default course of one kilometre.
  EXPECT_NE(grid.Cell(ProtocolTable::kSpeed, 1), "0,0");

  Key(Qt::Key_F7);
  EXPECT_EQ(w.Lane(1).CurrentStartNumber(), 3);
  EXPECT_EQ(w.Lane(2).CurrentStartNumber(), 4);
  const LaneFrame* lane1 = FindWidget<LaneFrame>(w, "lane1Frame");
  EXPECT_EQ(FindWidget<QSpinBox>(*lane1, "currentStartNumberBox")->value(), 3);
}

// A name typed into the protocol while the race goes on: a start adds a row and a stop re-ranks
// the rows under the editor, which stays on its racer's row, keeps its caret and every key.
TEST_F(MainWindowTest, ANameTypedWhileRacersStartAndStopLandsWholeInItsRacersRow) {
  MainWindow& w = Open();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  RaceControl& race = w.Race();
  const SortGrid& grid = w.Protocol().Grid();
  ASSERT_TRUE(race.start_command.Trigger());  // racer 1 on lane 1
  QTest::qWait(300);
  ASSERT_TRUE(race.stop_command.Trigger());
  ASSERT_EQ(w.Protocol().FindRunRow("1"), 1);

  auto* view = FindWidget<SortGridView>(w, "protocolGrid");
  ASSERT_NE(view, nullptr);
  const GridRect name = grid.CellRect(ProtocolTable::kFamilyName, 1);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint((name.left + name.right) / 2, (name.top + name.bottom) / 2));
  ASSERT_NE(view->Editor(), nullptr);
  ASSERT_EQ(QApplication::focusWidget(), view->Editor());
  QTest::keyClicks(view->Editor(), "Schn");

  ASSERT_TRUE(race.start_command.Trigger());  // racer 2 on lane 2: a new row
  QCoreApplication::processEvents();
  ASSERT_TRUE(race.stop_command.Trigger());  // faster than racer 1: the rows change places
  QCoreApplication::processEvents();
  ASSERT_EQ(w.Protocol().FindRunRow("2"), 1);
  ASSERT_EQ(w.Protocol().FindRunRow("1"), 2);

  ASSERT_NE(view->Editor(), nullptr) << "the editor closed under the typing";
  ASSERT_EQ(QApplication::focusWidget(), view->Editor());
  EXPECT_EQ(view->Editor()->cursorPosition(), 4);
  const GridRect moved = grid.CellRect(ProtocolTable::kFamilyName, 2);
  EXPECT_EQ(view->Editor()->geometry().top(), moved.top) << "the editor left its racer's row";
  QTest::keyClicks(QApplication::focusWidget(), "eiderhahn");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();

  EXPECT_EQ(grid.Cell(ProtocolTable::kFamilyName, w.Protocol().FindRunRow("1")), "Schneiderhahn");
  EXPECT_EQ(grid.Cell(ProtocolTable::kFamilyName, w.Protocol().FindRunRow("2")), "");
  // Enter ends the edit; no editor opens on the row that is current now (another racer's).
  EXPECT_EQ(view->Editor(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), view);
}

TEST_F(MainWindowTest, ADisabledCommandIgnoresItsKeyAndItsButton) {
  MainWindow& w = Open();
  Key(Qt::Key_F9);
  EXPECT_EQ(w.Race().LastStoppedLane(), 0);
  Key(Qt::Key_F5);
  Key(Qt::Key_F5);
  Key(Qt::Key_F5);
  EXPECT_EQ(w.Race().LastStartedLane(), 2);
  SpeedButtonWidget* start = FindWidget<SpeedButtonWidget>(w, "startButton");
  QTest::mousePress(start, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(start, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(w.Race().LastStartedLane(), 2);
  EXPECT_FALSE(start->Model().Enabled());
  EXPECT_EQ(start->Model().Caption(), "START 1");
}

TEST_F(MainWindowTest, TheStartButtonActsOnTheMousePress) {
  MainWindow& w = Open();
  SpeedButtonWidget* start = FindWidget<SpeedButtonWidget>(w, "startButton");
  QTest::mousePress(start, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(w.Lane(1).Running());
  QTest::mouseRelease(start, Qt::LeftButton, {}, QPoint(20, 20));
}

TEST_F(MainWindowTest, ADigitShowsLitSegmentsOnItsBackground) {
  MainWindow& w = Open();
  DigitWidget* digit = FindWidget<DigitWidget>(*FindWidget<LaneFrame>(w, "lane1Frame"), "digit8");
  digit->SetValue(8);
  const QImage image = digit->grab().toImage();
  ASSERT_EQ(image.size(), QSize(45, 89));
  const QColor lit(255, 255, 0);
  // Inside the top, middle and bottom segments, and the corner background.
  EXPECT_EQ(image.pixelColor(22, 5), lit);
  EXPECT_EQ(image.pixelColor(22, 44), lit);
  EXPECT_EQ(image.pixelColor(22, 83), lit);
  EXPECT_EQ(image.pixelColor(5, 25), lit);
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(22, 25), QColor(Qt::black));
  digit->SetValue(1);
  const QImage one = digit->grab().toImage();
  EXPECT_EQ(one.pixelColor(22, 5), QColor(Qt::black));  // top segment off
  EXPECT_EQ(one.pixelColor(39, 25), lit);               // upper right on
}

TEST_F(MainWindowTest, SettingsAreWrittenAtTheEndAndReadAtTheNextStart) {
  {
    MainWindow& w = Open();
    w.CurrentSettings().port = 7;
    w.CurrentSettings().title = "Vereinsmeisterschaft";
    w.resize(900, 600);
    w.close();
    window_.reset();
  }
  QSettings stored("Tempomark", options_.settings_title);
  EXPECT_EQ(stored.value("Width").toInt(), 900);
  EXPECT_EQ(stored.value("Port").toInt(), 7);
  EXPECT_EQ(stored.value("Length").toInt(), 1000);
  EXPECT_EQ(stored.value("Title").toString(), "Vereinsmeisterschaft");
  MainWindow& again = Open();
  EXPECT_EQ(again.CurrentSettings().title, "Vereinsmeisterschaft");
  EXPECT_EQ(again.CurrentSettings().width, 900);
}

TEST_F(MainWindowTest, ClosingWhileALaneRunsAsksAndNeinKeepsTheProgram) {
  MainWindow& w = Open();
  YesNoDialog* dialog = FindWidget<YesNoDialog>(w, "confirmationDialog");
  const QPushButton* yes = FindWidget<QPushButton>(*dialog, "yesButton");
  Key(Qt::Key_F5);
  QTimer::singleShot(50, [dialog, yes] {
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Question(), "Beenden?");
    EXPECT_TRUE(yes->hasFocus());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
    if (dialog->isVisible()) dialog->done(QDialog::Accepted);  // never hang the run
  });
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  QTest::qWait(20);
  w.Race().stop_command.Trigger();
  ASSERT_FALSE(w.Lane(1).Running());
  EXPECT_TRUE(w.close());  // nothing runs: no question
}

// SIGTERM, SIGINT and SIGHUP shut the program down and quit, which closes every window: a
// running lane must not bring up "Beenden?" then, or the program never ends.
TEST_F(MainWindowTest, AfterATerminationSignalClosingAsksNothing) {
  MainWindow& w = Open();
  YesNoDialog* dialog = FindWidget<YesNoDialog>(w, "confirmationDialog");
  Key(Qt::Key_F5);
  ASSERT_TRUE(w.Lane(1).Running());
  bool asked = false;
  QObject context;  // the check below never runs after this test
  QTimer::singleShot(50, &context, [dialog, &asked] {
    if (!dialog->isVisible()) return;
    asked = true;
    dialog->done(QDialog::Rejected);  // never hang the run
  });
  w.Shutdown();  // what the signal handler does before it quits
  EXPECT_TRUE(w.close());
  QTest::qWait(80);
  EXPECT_FALSE(asked);
}

TEST_F(MainWindowTest, TheDatePanelShowsDateAndTime) {
  MainWindow& w = Open();
  const QString text = FindWidget<QLabel>(w, "dateLabel")->text();
  EXPECT_TRUE(text.contains("   ")) << text.toStdString();
  EXPECT_NE(text, "00:00");
}

// UTF-8 read as Latin-1 once too often shows as "Ã¼" or "â‰¡": a lead byte's character followed by
// a C1 control or Latin-1 sign.
bool LooksDoubleEncoded(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    const char16_t lead = text[i].unicode();
    const char16_t next = text[i + 1].unicode();
    if (lead >= 0xC2 && lead <= 0xF4 && next >= 0x80 && next <= 0xBF) return true;
  }
  return false;
}

TEST_F(MainWindowTest, NoTextOfTheMainWindowIsEncodedTwice) {
  MainWindow& w = Open();
  Key(Qt::Key_J, Qt::ControlModifier);
  QList<QWidget*> widgets = w.findChildren<QWidget*>();
  widgets << &w;
  int texts = 0;
  for (QWidget* widget : widgets) {
    QStringList shown = {widget->toolTip(), widget->windowTitle()};
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) shown << button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) shown << label->text();
    for (const QString& text : shown) {
      if (text.isEmpty()) continue;
      ++texts;
      EXPECT_FALSE(LooksDoubleEncoded(text))
          << widget->objectName().toStdString() << ": " << text.toStdString();
    }
  }
  EXPECT_GT(texts, 20);
}

TEST_F(MainWindowTest, TheRaceKeysWorkWhileTheHelpWindowHasTheKeyboard) {
  MainWindow& w = Open();
  Key(Qt::Key_F1);
  QWidget* help = FindWidget<QWidget>(w, "helpWindow");
  ASSERT_TRUE(help->isVisible());
  help->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), help);
  const auto press = [help](Qt::Key key) {
    QTest::keyClick(help, key);
    QCoreApplication::processEvents();
  };
  press(Qt::Key_F5);
  EXPECT_TRUE(w.Lane(1).Running());
  QTest::qWait(30);
  press(Qt::Key_F9);
  EXPECT_TRUE(w.Lane(1).Finished());
  int accidents = 0;
  QObject::connect(w.Action("Unfall"), &QAction::triggered, [&accidents] { ++accidents; });
  w.Race().accident_command.SetEnabled(true);  // as after the operator selected a run
  press(Qt::Key_F10);
  EXPECT_EQ(accidents, 1);
  press(Qt::Key_F7);
  EXPECT_FALSE(w.Lane(1).Finished());
  const bool start_armed = w.Barriers().Armed(Barrier::Start);
  const bool finish_armed = w.Barriers().Armed(Barrier::Finish);
  press(Qt::Key_F11);
  EXPECT_NE(w.Barriers().Armed(Barrier::Start), start_armed);
  press(Qt::Key_F12);
  EXPECT_NE(w.Barriers().Armed(Barrier::Finish), finish_armed);
}

}  // namespace
}  // namespace bz::app::test
