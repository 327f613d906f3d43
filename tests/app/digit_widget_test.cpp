#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QTest>
#include <memory>

#include "timing/lane_timer.h"
#include "widgets/digit_widget.h"
#include "widgets/qt_color.h"

namespace bz::app::test {
namespace {

// The digit as it was painted before pictures were kept: each shape straight onto the surface.
QImage PaintedDirectly(const Digit& digit) {
  QImage image(digit.Width(), digit.Height(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  for (const DigitShape& shape : digit.Shapes()) {
    if (shape.kind == DigitShape::Kind::kRect) {
      const auto& a = shape.points[0];
      const auto& b = shape.points[1];
      painter.fillRect(QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1)), ToQColor(shape.fill));
      continue;
    }
    QPolygon polygon;
    for (const auto& p : shape.points) polygon << QPoint(p.x, p.y);
    painter.setPen(QPen(ToQColor(shape.outline), 1));
    painter.setBrush(ToQColor(shape.fill));
    painter.drawPolygon(polygon);
  }
  return image;
}

QImage Grabbed(DigitWidget& digit) {
  return digit.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void Configure(DigitWidget& digit, int width, int height, int thickness, Color off) {
  digit.resize(width, height);
  digit.Model().SetSize(width, height);
  digit.Model().SetThickness(thickness);
  digit.Model().SetSeparation(1);
  digit.Model().SetColor(colors::kBlack);
  digit.Model().SetColorOff(off);
}

// Copying the picture shows exactly what painting the shapes showed: every value and pattern,
// lit and dim, at the lane frame's size and at the display window's.
TEST(DigitWidgetTest, ThePictureIsExactlyThePaintedDigit) {
  struct Size {
    int width, height, thickness;
  };
  for (const Size size : {Size{45, 89, 5}, Size{73, 143, 8}, Size{16, 32, 2}}) {
    for (const Color off : {colors::kBlack, colors::kDimGrey}) {
      DigitWidget digit;
      Configure(digit, size.width, size.height, size.thickness, off);
      for (const Color on : {kLitColor, kDimColor}) {
        digit.SetColorOn(on);
        for (int bits : {0, 125, 80, 55, 87, 90, 79, 111, 81, 127, 95, 128, 255}) {
          SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " bits " << bits
                                          << " on " << int(on.r) << " off " << int(off.r));
          digit.Model().SetValueBinary(static_cast<uint8_t>(bits));
          EXPECT_EQ(Grabbed(digit), PaintedDirectly(digit.Model()));
        }
      }
    }
  }
}

// Each picture is drawn once and then copied, also for a second digit of the same frame.
TEST(DigitWidgetTest, EachPictureIsDrawnOnceForAllDigitsOfAFrame) {
  DigitWidget tens, ones;
  Configure(tens, 45, 89, 5, colors::kBlack);
  Configure(ones, 45, 89, 5, colors::kBlack);
  for (int round = 0; round < 3; ++round) {
    for (int v = 0; v < 10; ++v) {
      ones.SetValue(v);
      Grabbed(ones);
      tens.SetValue(v);
      Grabbed(tens);
    }
  }
  EXPECT_EQ(ones.PicturesDrawn(), 10);
  EXPECT_EQ(tens.PicturesDrawn(), 10);
  tens.SetColorOn(kDimColor);  // another look of the same frame: drawn once more
  Grabbed(tens);
  Grabbed(tens);
  EXPECT_EQ(tens.PicturesDrawn(), 11);
}

// A resize or a new colour of the unlit segments or the background leaves the frame; pictures
// nobody paints with any longer are dropped and drawn anew when needed again.
TEST(DigitWidgetTest, ResizeAndRecolourDropThePictures) {
  DigitWidget digit;
  Configure(digit, 45, 89, 5, colors::kBlack);
  Grabbed(digit);
  EXPECT_EQ(digit.PicturesDrawn(), 1);

  digit.resize(50, 99);
  const QImage resized = Grabbed(digit);
  EXPECT_EQ(resized.size(), QSize(50, 99));
  EXPECT_EQ(resized, PaintedDirectly(digit.Model()));
  EXPECT_EQ(digit.PicturesDrawn(), 1);  // a new frame

  digit.resize(45, 89);
  Grabbed(digit);
  EXPECT_EQ(digit.PicturesDrawn(), 1);  // the old frame's picture was dropped, drawn again

  digit.Model().SetColorOff(colors::kDimGrey);
  EXPECT_EQ(Grabbed(digit), PaintedDirectly(digit.Model()));
  EXPECT_EQ(digit.PicturesDrawn(), 1);
  digit.Model().SetColor(colors::kWhite);
  EXPECT_EQ(Grabbed(digit), PaintedDirectly(digit.Model()));
  EXPECT_EQ(digit.PicturesDrawn(), 1);
}

// Only a digit whose value or colour really changed is painted again, in its own rectangle.
TEST(DigitWidgetTest, OnlyChangedDigitsArePainted) {
  QWidget host;
  host.resize(160, 100);
  DigitWidget* digits[3];
  for (int i = 0; i < 3; ++i) {
    digits[i] = new DigitWidget(&host);
    digits[i]->setGeometry(4 + 50 * i, 4, 45, 89);
    digits[i]->Model().SetThickness(5);
  }
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QTest::qWait(20);
  int before[3];
  for (int i = 0; i < 3; ++i) before[i] = digits[i]->PaintCount();

  digits[1]->SetValue(7);
  digits[0]->SetValue(0);  // unchanged
  digits[2]->SetColorOn(kLitColor);
  ASSERT_TRUE(QTest::qWaitFor([&] { return digits[1]->PaintCount() > before[1]; }, 1000));
  QTest::qWait(20);
  EXPECT_EQ(digits[0]->PaintCount(), before[0]);
  EXPECT_EQ(digits[1]->PaintCount(), before[1] + 1);
  EXPECT_EQ(digits[2]->PaintCount(), before[2]);
}

// A digit in a window of its own, shown, for what reaches the screen.
class ShownDigitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.resize(60, 100);
    digit_ = new DigitWidget(&host_);
    digit_->setGeometry(5, 5, 45, 89);
    digit_->Model().SetThickness(5);
    host_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
    QTest::qWait(20);
  }

  // Waits until the digit was painted again.
  bool Painted(int before) {
    return QTest::qWaitFor([&] { return digit_->PaintCount() > before; }, 1000);
  }

  // Paints what is pending now.
  static void Flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
  }

  // What the window shows in the digit's rectangle: the backing store, not a new paint.
  QImage OnScreen() {
    const QPixmap shown = host_.screen()->grabWindow(host_.winId(), 5, 5, 45, 89);
    return shown.toImage().convertToFormat(QImage::Format_RGB32);
  }

  QWidget host_;
  DigitWidget* digit_ = nullptr;
};

// From 8 to 9 only the lower left segment goes dark: only its rectangle is painted.
TEST_F(ShownDigitTest, AChangeRepaintsOnlyTheSegmentsThatChanged) {
  int before = digit_->PaintCount();
  digit_->SetValue(8);
  ASSERT_TRUE(Painted(before));
  before = digit_->PaintCount();
  digit_->SetValue(9);
  ASSERT_TRUE(Painted(before));
  // The lower left hexagon (0,50) (5,45) (10,50) (10,77) (5,82) (0,77), with its outline.
  EXPECT_EQ(digit_->LastPaintedRegion().boundingRect(), QRect(QPoint(0, 44), QPoint(11, 83)));

  before = digit_->PaintCount();
  digit_->SetColorOn(kDimColor);  // every lit segment changes colour
  ASSERT_TRUE(Painted(before));
  EXPECT_LT(digit_->LastPaintedRegion().boundingRect().width(), 47);
  EXPECT_EQ(OnScreen(), PaintedDirectly(digit_->Model()));
}

// Whatever the changes and however they come together before a paint, the screen ends up
// showing the whole picture of the last state.
TEST_F(ShownDigitTest, TheScreenShowsTheWholePictureAfterEveryChange) {
  for (int from = 0; from < 10; ++from) {
    for (int to = 0; to < 10; ++to) {
      SCOPED_TRACE(testing::Message() << from << " to " << to);
      digit_->SetValue(from);
      digit_->SetColorOn(from % 3 == 0 ? kDimColor : kLitColor);
      Flush();
      digit_->SetValue(to);
      if (to == 5) digit_->SetColorOn(kLitColor);
      if (to == 7) digit_->Model().SetValueBinary(255);  // two changes before one paint
      Flush();
      ASSERT_EQ(OnScreen(), PaintedDirectly(digit_->Model()));
    }
  }
  // A resize paints the whole digit anew.
  int before = digit_->PaintCount();
  digit_->resize(40, 80);
  ASSERT_TRUE(Painted(before));
  EXPECT_EQ(digit_->LastPaintedRegion(), QRegion(0, 0, 40, 80));
}

}  // namespace
}  // namespace bz::app::test
