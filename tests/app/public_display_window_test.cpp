#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>

#include "app_fixture.h"
#include "find_widget.h"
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

// The display window's digit 3 .. 8 of lane 1 or 2.
DigitWidget* DisplayDigit(const PublicDisplayWindow& display, int lane, int digit,
                          CallSite where = {__builtin_FILE(), __builtin_LINE()}) {
  return FindWidget<DigitWidget>(display, QString("lane%1Digit%2").arg(lane).arg(digit), where);
}

// The display window's label `label` ("MinuteSeparator", "StartNumberLabel", ...) of lane 1 or 2.
QLabel* DisplayLabel(const PublicDisplayWindow& display, int lane, const char* label,
                     CallSite where = {__builtin_FILE(), __builtin_LINE()}) {
  return FindWidget<QLabel>(display, QString("lane%1%2").arg(lane).arg(label), where);
}

DigitWidget* FrameDigit(const LaneFrame& frame, int digit) {
  return FindWidget<DigitWidget>(frame, QString("digit%1").arg(digit));
}

TEST_F(DisplayWindowTest, TheLanesWriteIntoTheHiddenWindow) {
  MainWindow& w = Open();
  PublicDisplayWindow* display = DisplayWindowOf(w);
  EXPECT_FALSE(display->isVisible());
  EXPECT_EQ(DisplayLabel(*display, 1, "StartNumberLabel")->text(), " Start-Nr.:1");
  EXPECT_EQ(DisplayLabel(*display, 1, "NextNumberLabel")->text(), "Bereit: 3 ");
  EXPECT_EQ(DisplayLabel(*display, 2, "StartNumberLabel")->text(), " Start-Nr.:2");
  EXPECT_EQ(DisplayLabel(*display, 2, "NextNumberLabel")->text(), "Bereit: 4 ");

  Key(Qt::Key_F5);
  QTest::qWait(250);
  Key(Qt::Key_F9);  // the time stands still from here on
  ASSERT_TRUE(w.Lane(1).Finished());
  EXPECT_FALSE(display->isVisible());

  const LaneFrame* frame = FindWidget<LaneFrame>(w, "lane1Frame");
  int lit_digits = 0;
  for (int d = 3; d <= 8; ++d) {
    SCOPED_TRACE(d);
    const Digit& shown = DisplayDigit(*display, 1, d)->Model();
    const Digit& framed = FrameDigit(*frame, d)->Model();
    EXPECT_EQ(shown.Value(), framed.Value());
    EXPECT_EQ(shown.ColorOn(), framed.ColorOn());
    if (framed.Value() != 0) ++lit_digits;
  }
  EXPECT_GT(lit_digits, 0);  // a quarter of a second shows
  EXPECT_EQ(TextColor(DisplayLabel(*display, 1, "MinuteSeparator")),
            TextColor(FindWidget<QLabel>(*frame, "minuteSeparator")));
  EXPECT_EQ(TextColor(DisplayLabel(*display, 1, "SecondSeparator")),
            TextColor(FindWidget<QLabel>(*frame, "secondSeparator")));
  // Lane 2 did not run: its row still shows zero.
  EXPECT_EQ(DisplayDigit(*display, 2, 7)->Model().Value(), 0);

  Key(Qt::Key_F7);  // reset: the numbers move on, on the display too
  EXPECT_EQ(DisplayLabel(*display, 1, "StartNumberLabel")->text(), " Start-Nr.:3");
  EXPECT_EQ(DisplayLabel(*display, 1, "NextNumberLabel")->text(), "Bereit: 5 ");
  EXPECT_EQ(DisplayDigit(*display, 1, 8)->Model().Value(), 0);
  const LaneFrame* lane2 = FindWidget<LaneFrame>(w, "lane2Frame");
  FindWidget<QSpinBox>(*lane2, "nextStartNumberBox")->setValue(12);
  EXPECT_EQ(DisplayLabel(*display, 2, "NextNumberLabel")->text(), "Bereit: 12 ");
}

TEST_F(DisplayWindowTest, CtrlMShowsItOnTheOnlyMonitorAndEscapeClosesIt) {
  MainWindow& w = Open();
  PublicDisplayWindow* display = DisplayWindowOf(w);
  TvImage* show_icon = FindWidget<TvImage>(w, "showDisplayIcon");
  TvImage* hide_icon = FindWidget<TvImage>(w, "hideDisplayIcon");
  EXPECT_FALSE(show_icon->isVisible());  // one monitor
  EXPECT_FALSE(hide_icon->isVisible());
  EXPECT_EQ(show_icon->toolTip(), "Strg+M");
  EXPECT_EQ(hide_icon->geometry(), QRect(132, 310, 90, 20));

  Key(Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(display->isVisible());
  EXPECT_TRUE(hide_icon->isVisible());
  const QRect screen = QGuiApplication::screens().at(0)->geometry();
  EXPECT_EQ(display->geometry(), QRect(screen.topLeft(), QSize(std::min(screen.width(), 600),
                                                               std::min(screen.height(), 450))));
  EXPECT_TRUE(display->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(display->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(display->cursor().shape(), Qt::BlankCursor);

  QTest::keyClick(display, Qt::Key_Escape);
  EXPECT_FALSE(display->isVisible());
  EXPECT_FALSE(hide_icon->isVisible());
  // The main window takes the keyboard back.
  EXPECT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; }, 1000));

  Key(Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(display->isVisible());
  Key(Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(display->isVisible());

  // The marks: "off" shows the window, "on" closes it.
  QTest::mouseClick(show_icon, Qt::LeftButton);
  EXPECT_TRUE(display->isVisible());
  ASSERT_TRUE(hide_icon->isVisible());
  QTest::mouseClick(hide_icon, Qt::LeftButton);
  EXPECT_FALSE(display->isVisible());
  EXPECT_FALSE(hide_icon->isVisible());
}

TEST_F(DisplayWindowTest, A600By450WindowIsLaidOutAsTheScaledLaneFrames) {
  MainWindow& w = Open();
  PublicDisplayWindow* display = DisplayWindowOf(w);
  const std::vector<Rect> monitors{Rect::FromBounds(0, 0, 1024, 768)};
  display->PlaceDisplay(monitors, 0);
  ASSERT_EQ(display->size(), QSize(600, 450));
  EXPECT_NEAR(display->Scale().horz, 600.0 / 374.0, 1e-9);

  const int lefts[6] = {6, 83, 212, 289, 417, 494};
  for (int d = 3; d <= 8; ++d) {
    SCOPED_TRACE(d);
    const QRect r1 = DisplayDigit(*display, 1, d)->geometry();
    EXPECT_EQ(r1.left(), lefts[d - 3]);
    EXPECT_EQ(r1.top(), 69);
    EXPECT_EQ(r1.height(), 143);
    EXPECT_GE(r1.width(), 72);
    EXPECT_LE(r1.width(), 73);
    EXPECT_EQ(DisplayDigit(*display, 1, d)->Model().Thickness(), 8);
    EXPECT_EQ(DisplayDigit(*display, 2, d)->geometry().top(), 278);
    EXPECT_EQ(DisplayDigit(*display, 2, d)->geometry().left(), lefts[d - 3]);
  }
  EXPECT_EQ(DisplayLabel(*display, 1, "MinuteSeparator")->geometry(), QRect(173, 112, 40, 130));
  EXPECT_EQ(DisplayLabel(*display, 1, "SecondSeparator")->geometry(), QRect(379, 112, 40, 130));
  EXPECT_EQ(DisplayLabel(*display, 1, "MinuteSeparator")->font().pixelSize(), FontPixelHeight(77));
  EXPECT_EQ(DisplayLabel(*display, 2, "MinuteSeparator")->geometry().top(), 321);
  EXPECT_EQ(DisplayLabel(*display, 2, "SecondSeparator")->geometry().top(), 321);
  EXPECT_EQ(FindWidget<QWidget>(*display, "lane1NumbersStrip")->geometry(), QRect(0, 34, 600, 29));
  EXPECT_EQ(FindWidget<QWidget>(*display, "lane2NumbersStrip")->geometry(), QRect(0, 243, 600, 29));
  const QLabel* title = FindWidget<QLabel>(*display, "titleLabel");
  EXPECT_EQ(title->geometry(), QRect(0, 0, 600, 29));
  EXPECT_EQ(title->font().pixelSize(), FontPixelHeight(22));
  EXPECT_EQ(DisplayLabel(*display, 1, "StartNumberLabel")->font().pixelSize(), FontPixelHeight(22));
  EXPECT_EQ(TextColor(DisplayLabel(*display, 2, "StartNumberLabel")), QColor(0, 255, 0));
  EXPECT_EQ(TextColor(DisplayLabel(*display, 2, "NextNumberLabel")), QColor(255, 0, 0));

  // A smaller monitor gives a smaller window with everything scaled down.
  display->PlaceDisplay({Rect::FromBounds(0, 0, 374, 300)}, 0);
  EXPECT_EQ(display->size(), QSize(374, 300));
  EXPECT_EQ(DisplayDigit(*display, 1, 3)->geometry(), QRect(4, 43, 45, 89));
}

// The display scales the lane frames as they stand, not as designed: a frame
// laid out differently shows so at the window's next placement.
TEST_F(DisplayWindowTest, ItScalesTheLaneFramesAsTheyStand) {
  MainWindow& w = Open();
  PublicDisplayWindow* display = DisplayWindowOf(w);
  // Lane 1 300 pixels wide (scale 2 in a 600-pixel window) with Digit3
  // moved, smaller and thinner and an 18-point frame font; lane 2 with its
  // minute separator moved and smaller.
  LaneFrame* lane1 = FindWidget<LaneFrame>(w, "lane1Frame");
  lane1->setFixedSize(300, 143);
  FrameDigit(*lane1, 3)->setGeometry(10, 50, 40, 80);
  FrameDigit(*lane1, 3)->Model().SetThickness(3);
  lane1->setFont(PixelFont(kSansFamily, 24, true));
  FindWidget<QLabel>(*FindWidget<LaneFrame>(w, "lane2Frame"), "minuteSeparator")
      ->setGeometry(100, 60, 20, 70);

  Key(Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(display->isVisible());
  ASSERT_EQ(display->width(), 600);
  EXPECT_DOUBLE_EQ(display->Scale().horz, 2.0);
  EXPECT_EQ(DisplayDigit(*display, 1, 3)->geometry(), QRect(20, 100, 80, 160));
  EXPECT_EQ(DisplayDigit(*display, 1, 3)->Model().Thickness(), 6);
  // The digits left alone keep their places, scaled.
  EXPECT_EQ(DisplayDigit(*display, 1, 4)->geometry(), QRect(104, 86, 90, 178));
  EXPECT_EQ(DisplayDigit(*display, 1, 4)->Model().Thickness(), 10);
  EXPECT_EQ(FindWidget<QLabel>(*display, "titleLabel")->font().pixelSize(), FontPixelHeight(36));
  EXPECT_EQ(FindWidget<QWidget>(*display, "lane1NumbersStrip")->height(), FontPixelHeight(36));
  const QRect minute2 = DisplayLabel(*display, 2, "MinuteSeparator")->geometry();
  EXPECT_EQ(minute2.left(), 200);
  EXPECT_EQ(minute2.size(), QSize(40, 140));
  EXPECT_EQ(DisplayLabel(*display, 2, "SecondSeparator")->geometry().left(), 472);

  // Placed again, e.g. by the settings, without the window shown: the same.
  display->close();
  display->PlaceDisplay({Rect::FromBounds(0, 0, 300, 240)}, 0);
  EXPECT_DOUBLE_EQ(display->Scale().horz, 1.0);
  EXPECT_EQ(DisplayDigit(*display, 1, 3)->geometry(), QRect(10, 50, 40, 80));
}

TEST_F(DisplayWindowTest, TheTitlePanelShowsTheStoredTitle) {
  {
    MainWindow& w = Open();
    EXPECT_EQ(DisplayWindowOf(w)->Title(), "* * *");
    w.CurrentSettings().title = "Vereinsmeisterschaft";
    w.close();
    window_.reset();
  }
  MainWindow& again = Open();
  EXPECT_EQ(DisplayWindowOf(again)->Title(), "Vereinsmeisterschaft");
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

// The display on the second monitor: the whole monitor, its lanes inside it, never over the
// operator's window. Also run with a smaller monitor left of the first and a taller one above.
TEST_F(MultiMonitorTest, TheWindowFillsTheSecondMonitorAndLeavesTheOperatorsWindowAlone) {
  MainWindow& w = Open();
  const QList<QScreen*> screens = QGuiApplication::screens();
  const QRect second = screens.at(1)->geometry();
  w.CurrentSettings().monitor = 1;
  TvImage* show_icon = FindWidget<TvImage>(w, "showDisplayIcon");
  const TvImage* hide_icon = FindWidget<TvImage>(w, "hideDisplayIcon");
  ASSERT_TRUE(show_icon->isVisible());

  PublicDisplayWindow* display = DisplayWindowOf(w);
  const auto check_placed = [&] {
    ASSERT_TRUE(display->isVisible());
    EXPECT_EQ(display->geometry(), second);
    EXPECT_EQ(display->frameGeometry(), second);
    EXPECT_EQ(display->screen(), screens.at(1));
    EXPECT_FALSE(display->frameGeometry().intersects(w.frameGeometry()))
        << "operator's window at " << w.frameGeometry().x() << "," << w.frameGeometry().y();
    // Every digit inside the window, row 1 above row 2, as large as the monitor allows.
    for (int lane = 1; lane <= 2; ++lane) {
      for (int d = 3; d <= 8; ++d) {
        const DigitWidget* digit = DisplayDigit(*display, lane, d);
        const QRect in_window(digit->mapTo(display, QPoint(0, 0)), digit->size());
        EXPECT_TRUE(display->rect().contains(in_window)) << lane << "/" << d;
      }
    }
    const QRect row1(DisplayDigit(*display, 1, 3)->mapTo(display, QPoint(0, 0)),
                     DisplayDigit(*display, 1, 3)->size());
    const QRect row2(DisplayDigit(*display, 2, 3)->mapTo(display, QPoint(0, 0)),
                     DisplayDigit(*display, 2, 3)->size());
    EXPECT_LT(row1.bottom(), row2.top());
    EXPECT_GT(row1.height(), second.height() / 5);
  };

  QTest::mouseClick(show_icon, Qt::LeftButton);
  check_placed();
  EXPECT_TRUE(hide_icon->isVisible());
  // The main window keeps the keyboard for the race keys.
  QTest::qWait(20);
  EXPECT_EQ(QApplication::activeWindow(), &w);

  // Nobody stands at the second monitor: Escape there does nothing.
  QTest::keyClick(display, Qt::Key_Escape);
  EXPECT_TRUE(display->isVisible());
  Key(Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(display->isVisible());
  EXPECT_FALSE(hide_icon->isVisible());
  // Ctrl+M brings it back to the same place.
  Key(Qt::Key_M, Qt::ControlModifier);
  check_placed();
  Key(Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(display->isVisible());
}

}  // namespace
}  // namespace bz::app::test
