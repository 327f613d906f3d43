/*
 * Checks the lane frames of the main window against the design figures in kLaneFrameDesign: the
 * sizes, fonts and digit geometry, and the start-number strip with its boxes and labels. It then
 * checks that a changing digit repaints only itself, both in the frame and on the public display
 * window. Last, it checks that running lane clocks share a single timer beat. Widgets are found by
 * object name with FindWidget, except the strip's two labels, which are found by their text.
 */
#include <QLabel>
#include <QSpinBox>

#include "app_fixture.h"
#include "find_widget.h"
#include "shell/display_layout.h"
#include "shell/lane_frame_layout.h"
#include "widgets/digit_widget.h"
#include "widgets/qt_rect.h"
#include "windows/lane_frame.h"
#include "windows/public_display_window.h"

namespace bz::app::test {
namespace {

using LaneFrameTest = MainWindowTest;

// Returns the first QLabel anywhere below parent whose text matches exactly, or nullptr if there
// is none.
QLabel* LabelWithText(const QWidget* parent, const QString& text) {
  for (QLabel* label : parent->findChildren<QLabel*>()) {
    if (label->text() == text) return label;
  }
  return nullptr;
}

// Both lane frames stand exactly as the core's design figures say, and
// measuring them gives back the design the display window is tested with.
TEST_F(LaneFrameTest, BothFramesStandAsTheDesignFigures) {
  MainWindow& w = Open();
  const LaneFrameLayout& design = kLaneFrameDesign;
  for (int lane = 1; lane <= 2; ++lane) {
    SCOPED_TRACE(lane);
    const LaneFrame* frame = FindWidget<LaneFrame>(w, QString("lane%1Frame").arg(lane));
    EXPECT_EQ(frame->size(), QSize(design.width, design.height));
    EXPECT_EQ(frame->font().pixelSize(), FontPixelHeight(design.font_size_pt));
    // The frame's six digits are named digit3 to digit8, and digit d maps to design.digits[d - 3].
    for (int d = 3; d <= 8; ++d) {
      SCOPED_TRACE(d);
      EXPECT_EQ(FindWidget<DigitWidget>(*frame, QString("digit%1").arg(d))->geometry(),
                ToQRect(design.digits[d - 3]));
      EXPECT_EQ(FindWidget<DigitWidget>(*frame, QString("digit%1").arg(d))->Model().Thickness(),
                design.digit_thickness);
      EXPECT_EQ(FindWidget<DigitWidget>(*frame, QString("digit%1").arg(d))->Model().Separation(),
                design.digit_separation);
    }
    EXPECT_EQ(FindWidget<QLabel>(*frame, "minuteSeparator")->geometry(),
              ToQRect(design.minute_separator));
    EXPECT_EQ(FindWidget<QLabel>(*frame, "secondSeparator")->geometry(),
              ToQRect(design.second_separator));
    for (const QLabel* separator : {FindWidget<QLabel>(*frame, "minuteSeparator"),
                                    FindWidget<QLabel>(*frame, "secondSeparator")}) {
      EXPECT_EQ(separator->font().pixelSize(), FontPixelHeight(design.separator_font_size_pt));
    }

    const StartNumberStripLayout& strip = design.start_number_strip;
    const QWidget* strip_widget =
        FindWidget<QSpinBox>(*frame, "currentStartNumberBox")->parentWidget();
    ASSERT_NE(strip_widget, nullptr);
    EXPECT_EQ(strip_widget->geometry(), ToQRect(strip.bounds));
    EXPECT_EQ(FindWidget<QSpinBox>(*frame, "currentStartNumberBox")->geometry(),
              ToQRect(strip.current_number_box));
    EXPECT_EQ(FindWidget<QSpinBox>(*frame, "nextStartNumberBox")->geometry(),
              ToQRect(strip.next_number_box));
    EXPECT_EQ(FindWidget<QSpinBox>(*frame, "nextStartNumberBox")->parentWidget(), strip_widget);
    EXPECT_EQ(FindWidget<QSpinBox>(*frame, "currentStartNumberBox")->font().pixelSize(),
              FontPixelHeight(strip.number_font_size_pt));
    const QLabel* start_label = LabelWithText(strip_widget, "Start-Nr.:");
    const QLabel* ready_label = LabelWithText(strip_widget, "Bereit:");
    ASSERT_NE(start_label, nullptr);
    ASSERT_NE(ready_label, nullptr);
    EXPECT_EQ(start_label->geometry(), ToQRect(strip.start_label));
    EXPECT_EQ(ready_label->geometry(), ToQRect(strip.ready_label));
    EXPECT_EQ(start_label->font().pixelSize(), FontPixelHeight(strip.label_font_size_pt));

    // Measuring the built frame must give back DesignLaneFrame(), the design the display window
    // tests use.
    EXPECT_EQ(frame->MeasuredGeometry(), DesignLaneFrame());
  }
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;
  // Returns false, so each paint event still reaches the widget; the filter only counts it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// A digit that changes is painted alone: the separators, which touch the digits to their right
// by a pixel, lie beneath them and are not painted again, in the frame and on the display.
TEST_F(LaneFrameTest, AChangingDigitLeavesTheSeparatorsAlone) {
  MainWindow& w = Open();
  PublicDisplayWindow* display = DisplayWindowOf(w);
  // The display is shown, and after 30 ms its first paints are over, so the counters installed
  // next see only the paints caused by the time change.
  display->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(display));
  QTest::qWait(30);
  LaneFrame* frame = FindWidget<LaneFrame>(w, "lane1Frame");
  PaintCounter minute(FindWidget<QLabel>(*frame, "minuteSeparator"));
  PaintCounter second(FindWidget<QLabel>(*frame, "secondSeparator"));
  PaintCounter shown_minute(FindWidget<QLabel>(*display, "lane1MinuteSeparator"));
  PaintCounter shown_second(FindWidget<QLabel>(*display, "lane1SecondSeparator"));
  DigitWidget* seven = FindWidget<DigitWidget>(*frame, "digit7");
  DigitWidget* shown_seven = FindWidget<DigitWidget>(*display, "lane1Digit7");
  const int painted = seven->PaintCount();
  const int shown_painted = shown_seven->PaintCount();
  // 11110 ms is shown as 0.11,11. Digits 5 to 8 change, and digit7 is one of them, in both the
  // frame and the display.
  w.Lane(1).ShowTime(11110);  // 0.11,11: digits 5 to 8 change
  // The check waits until both sevens have repainted, then waits 30 ms more for any later paints,
  // before requiring zero paints of all four separators.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return seven->PaintCount() > painted && shown_seven->PaintCount() > shown_painted; },
      1000));
  QTest::qWait(30);
  EXPECT_EQ(minute.count, 0);
  EXPECT_EQ(second.count, 0);
  EXPECT_EQ(shown_minute.count, 0);
  EXPECT_EQ(shown_second.count, 0);
}

// Both lane clocks run from one wake-up every 10 ms, which also writes the display window; the
// wake-up stops with the last clock.
TEST_F(LaneFrameTest, BothLaneClocksShareOneWakeUp) {
  MainWindow& w = Open();
  EXPECT_EQ(w.Timers().RunningBeats(), 0);
  // The first F5 starts lane 1 and the second starts lane 2, as the asserts confirm. Even so, only
  // one beat runs.
  Key(Qt::Key_F5);
  QTest::qWait(15);
  Key(Qt::Key_F5);
  ASSERT_TRUE(w.Lane(1).Running());
  ASSERT_TRUE(w.Lane(2).Running());
  EXPECT_EQ(w.Timers().RunningBeats(), 1);
  // One 10 ms beat refreshes both running clocks, hence the count of 2.
  EXPECT_EQ(w.Timers().RefreshTimersOnBeat(10), 2u);
  // Each F9 stops one lane. When the last clock stops, the beat stops too, and the count returns
  // to 0.
  Key(Qt::Key_F9);
  Key(Qt::Key_F9);
  EXPECT_EQ(w.Timers().RunningBeats(), 0);
}

}  // namespace
}  // namespace bz::app::test
