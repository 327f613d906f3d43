#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>

#include "app_fixture.h"
#include "shell/display_layout.h"
#include "widgets/digit_widget.h"
#include "widgets/qt_font.h"
#include "widgets/tv_image.h"
#include "windows/lane_frame.h"
#include "windows/public_display_window.h"

namespace bz::app::test {
namespace {

using DisplayWindowTest = MainWindowTest;

QColor TextColor(const QLabel* label) {
  return label->palette().color(QPalette::WindowText);
}

TEST_F(DisplayWindowTest, TheLanesWriteIntoTheHiddenWindow) {
  MainWindow& w = Open();
  PublicDisplayWindow* display = w.DisplayWindow();
  ASSERT_NE(display, nullptr);
  EXPECT_FALSE(display->isVisible());
  EXPECT_EQ(display->StartNumberLabel(0)->text(), " Start-Nr.:1");
  EXPECT_EQ(display->NextNumberLabel(0)->text(), "Bereit: 3 ");
  EXPECT_EQ(display->StartNumberLabel(1)->text(), " Start-Nr.:2");
  EXPECT_EQ(display->NextNumberLabel(1)->text(), "Bereit: 4 ");

  Key(Qt::Key_F5);
  QTest::qWait(250);
  Key(Qt::Key_F9);  // the time stands still from here on
  ASSERT_TRUE(w.Lane(1).Finished());
  EXPECT_FALSE(display->isVisible());

  LaneFrame* frame = w.LaneFrameOf(1);
  int lit_digits = 0;
  for (int d = 3; d <= 8; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(display->Digit(0, d)->Model().Value(), frame->Digit(d)->Model().Value());
    EXPECT_EQ(display->Digit(0, d)->Model().ColorOn(), frame->Digit(d)->Model().ColorOn());
    if (frame->Digit(d)->Model().Value() != 0) ++lit_digits;
  }
  EXPECT_GT(lit_digits, 0);  // a quarter of a second shows
  EXPECT_EQ(TextColor(display->MinuteSeparator(0)), TextColor(frame->MinuteSeparator()));
  EXPECT_EQ(TextColor(display->SecondSeparator(0)), TextColor(frame->SecondSeparator()));
  // Lane 2 did not run: its row still shows zero.
  EXPECT_EQ(display->Digit(1, 7)->Model().Value(), 0);

  Key(Qt::Key_F7);  // reset: the numbers move on, on the display too
  EXPECT_EQ(display->StartNumberLabel(0)->text(), " Start-Nr.:3");
  EXPECT_EQ(display->NextNumberLabel(0)->text(), "Bereit: 5 ");
  EXPECT_EQ(display->Digit(0, 8)->Model().Value(), 0);
  w.LaneFrameOf(2)->NextStartNumberBox()->setValue(12);
  EXPECT_EQ(display->NextNumberLabel(1)->text(), "Bereit: 12 ");
}

TEST_F(DisplayWindowTest, CtrlMShowsItOnTheOnlyMonitorAndEscapeClosesIt) {
  MainWindow& w = Open();
  PublicDisplayWindow* display = w.DisplayWindow();
  EXPECT_FALSE(w.ShowDisplayIcon()->isVisible());  // one monitor
  EXPECT_FALSE(w.HideDisplayIcon()->isVisible());
  EXPECT_EQ(w.ShowDisplayIcon()->toolTip(), "Strg+M");
  EXPECT_EQ(w.HideDisplayIcon()->geometry(), QRect(132, 310, 90, 20));

  Key(Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(display->isVisible());
  EXPECT_TRUE(w.HideDisplayIcon()->isVisible());
  const QRect screen = QGuiApplication::screens().at(0)->geometry();
  EXPECT_EQ(display->geometry(), QRect(screen.topLeft(), QSize(std::min(screen.width(), 600),
                                                               std::min(screen.height(), 450))));
  EXPECT_TRUE(display->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(display->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(display->cursor().shape(), Qt::BlankCursor);

  QTest::keyClick(display, Qt::Key_Escape);
  EXPECT_FALSE(display->isVisible());
  EXPECT_FALSE(w.HideDisplayIcon()->isVisible());
  // The main window takes the keyboard back.
  EXPECT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; }, 1000));

  Key(Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(display->isVisible());
  Key(Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(display->isVisible());

  // The marks: "off" shows the window, "on" closes it.
  QTest::mouseClick(w.ShowDisplayIcon(), Qt::LeftButton);
  EXPECT_TRUE(display->isVisible());
  ASSERT_TRUE(w.HideDisplayIcon()->isVisible());
  QTest::mouseClick(w.HideDisplayIcon(), Qt::LeftButton);
  EXPECT_FALSE(display->isVisible());
  EXPECT_FALSE(w.HideDisplayIcon()->isVisible());
}

TEST_F(DisplayWindowTest, A600By450WindowIsLaidOutAsTheScaledLaneFrames) {
  MainWindow& w = Open();
  PublicDisplayWindow* display = w.DisplayWindow();
  const std::vector<Rect> monitors{Rect::FromBounds(0, 0, 1024, 768)};
  display->PlaceDisplay(monitors, 0);
  ASSERT_EQ(display->size(), QSize(600, 450));
  EXPECT_NEAR(display->Scale().horz, 600.0 / 374.0, 1e-9);

  const int lefts[6] = {6, 83, 212, 289, 417, 494};
  for (int d = 3; d <= 8; ++d) {
    SCOPED_TRACE(d);
    const QRect r1 = display->Digit(0, d)->geometry();
    EXPECT_EQ(r1.left(), lefts[d - 3]);
    EXPECT_EQ(r1.top(), 69);
    EXPECT_EQ(r1.height(), 143);
    EXPECT_GE(r1.width(), 72);
    EXPECT_LE(r1.width(), 73);
    EXPECT_EQ(display->Digit(0, d)->Model().Thickness(), 8);
    EXPECT_EQ(display->Digit(1, d)->geometry().top(), 278);
    EXPECT_EQ(display->Digit(1, d)->geometry().left(), lefts[d - 3]);
  }
  EXPECT_EQ(display->MinuteSeparator(0)->geometry(), QRect(173, 112, 40, 130));
  EXPECT_EQ(display->SecondSeparator(0)->geometry(), QRect(379, 112, 40, 130));
  EXPECT_EQ(display->MinuteSeparator(0)->font().pixelSize(), FontPixelHeight(77));
  EXPECT_EQ(display->MinuteSeparator(1)->geometry().top(), 321);
  EXPECT_EQ(display->SecondSeparator(1)->geometry().top(), 321);
  EXPECT_EQ(display->LaneRow(0)->geometry(), QRect(0, 34, 600, 29));
  EXPECT_EQ(display->LaneRow(1)->geometry(), QRect(0, 243, 600, 29));
  EXPECT_EQ(display->TitleLabel()->geometry(), QRect(0, 0, 600, 29));
  EXPECT_EQ(display->TitleLabel()->font().pixelSize(), FontPixelHeight(22));
  EXPECT_EQ(display->StartNumberLabel(0)->font().pixelSize(), FontPixelHeight(22));
  EXPECT_EQ(TextColor(display->StartNumberLabel(1)), QColor(0, 255, 0));
  EXPECT_EQ(TextColor(display->NextNumberLabel(1)), QColor(255, 0, 0));

  // A smaller monitor gives a smaller window with everything scaled down.
  display->PlaceDisplay({Rect::FromBounds(0, 0, 374, 300)}, 0);
  EXPECT_EQ(display->size(), QSize(374, 300));
  EXPECT_EQ(display->Digit(0, 3)->geometry(), QRect(4, 43, 45, 89));
}

// The display scales the lane frames as they stand, not as designed: a frame
// laid out differently shows so at the window's next placement.
TEST_F(DisplayWindowTest, ItScalesTheLaneFramesAsTheyStand) {
  MainWindow& w = Open();
  PublicDisplayWindow* display = w.DisplayWindow();
  // Lane 1 300 pixels wide (scale 2 in a 600-pixel window) with Digit3
  // moved, smaller and thinner and an 18-point frame font; lane 2 with its
  // minute separator moved and smaller.
  LaneFrame* lane1 = w.LaneFrameOf(1);
  lane1->setFixedSize(300, 143);
  lane1->Digit(3)->setGeometry(10, 50, 40, 80);
  lane1->Digit(3)->Model().SetThickness(3);
  lane1->setFont(PixelFont(kSansFamily, 24, true));
  w.LaneFrameOf(2)->MinuteSeparator()->setGeometry(100, 60, 20, 70);

  Key(Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(display->isVisible());
  ASSERT_EQ(display->width(), 600);
  EXPECT_DOUBLE_EQ(display->Scale().horz, 2.0);
  EXPECT_EQ(display->Digit(0, 3)->geometry(), QRect(20, 100, 80, 160));
  EXPECT_EQ(display->Digit(0, 3)->Model().Thickness(), 6);
  // The digits left alone keep their places, scaled.
  EXPECT_EQ(display->Digit(0, 4)->geometry(), QRect(104, 86, 90, 178));
  EXPECT_EQ(display->Digit(0, 4)->Model().Thickness(), 10);
  EXPECT_EQ(display->TitleLabel()->font().pixelSize(), FontPixelHeight(36));
  EXPECT_EQ(display->LaneRow(0)->height(), FontPixelHeight(36));
  const QRect minute2 = display->MinuteSeparator(1)->geometry();
  EXPECT_EQ(minute2.left(), 200);
  EXPECT_EQ(minute2.size(), QSize(40, 140));
  EXPECT_EQ(display->SecondSeparator(1)->geometry().left(), 472);

  // Placed again, e.g. by the settings, without the window shown: the same.
  display->close();
  display->PlaceDisplay({Rect::FromBounds(0, 0, 300, 240)}, 0);
  EXPECT_DOUBLE_EQ(display->Scale().horz, 1.0);
  EXPECT_EQ(display->Digit(0, 3)->geometry(), QRect(10, 50, 40, 80));
}

TEST_F(DisplayWindowTest, TheTitlePanelShowsTheStoredTitle) {
  {
    MainWindow& w = Open();
    EXPECT_EQ(w.DisplayWindow()->Title(), "* * *");
    w.CurrentSettings().title = "Vereinsmeisterschaft";
    w.close();
    window_.reset();
  }
  MainWindow& again = Open();
  EXPECT_EQ(again.DisplayWindow()->Title(), "Vereinsmeisterschaft");
}

// With a second monitor of 1920 x 1080 at index 1 (the CTest entry
// app_multi_monitor runs these with two offscreen screens).
class MultiMonitorTest : public MainWindowTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "needs two screens";
    MainWindowTest::SetUp();
  }
};

TEST_F(MultiMonitorTest, TheWindowTakesTheTopLeftOfTheSecondMonitor) {
  MainWindow& w = Open();
  const QRect second = QGuiApplication::screens().at(1)->geometry();
  ASSERT_EQ(second.size(), QSize(1920, 1080));
  w.CurrentSettings().monitor = 1;
  ASSERT_TRUE(w.ShowDisplayIcon()->isVisible());

  QTest::mouseClick(w.ShowDisplayIcon(), Qt::LeftButton);
  PublicDisplayWindow* display = w.DisplayWindow();
  ASSERT_TRUE(display->isVisible());
  EXPECT_EQ(display->geometry(), QRect(second.topLeft(), QSize(600, 450)));
  EXPECT_EQ(display->screen(), QGuiApplication::screens().at(1));
  EXPECT_TRUE(w.HideDisplayIcon()->isVisible());
  // The main window keeps the keyboard for the race keys.
  QTest::qWait(20);
  EXPECT_EQ(QApplication::activeWindow(), &w);

  // Nobody stands at the second monitor: Escape there does nothing.
  QTest::keyClick(display, Qt::Key_Escape);
  EXPECT_TRUE(display->isVisible());
  Key(Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(display->isVisible());
  EXPECT_FALSE(w.HideDisplayIcon()->isVisible());
}

}  // namespace
}  // namespace bz::app::test
