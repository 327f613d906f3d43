// Run with QT_SCALE_FACTOR=2 (the app_hidpi test): pictures are drawn at the screen's resolution,
// and a button's transparent corners leave no colour-key fringes.
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include "controls/speed_button.h"
#include "widgets/indicator_image.h"
#include "widgets/speed_button_widget.h"
#include "widgets/toolbar_glyphs.h"
#include "widgets/tv_image.h"

namespace bz::app {
namespace {

bool Magenta(QRgb pixel) {
  return qRed(pixel) > 150 && qBlue(pixel) > 150 && qGreen(pixel) < 110;
}

// An image scaled up from the logical size has every aligned 2 x 2 block in one colour; one
// drawn at the screen's resolution has blocks that cut through edges.
int SplitBlocks(const QImage& image, const QRect& device_rect) {
  int split = 0;
  for (int y = device_rect.top(); y + 1 <= device_rect.bottom(); y += 2) {
    for (int x = device_rect.left(); x + 1 <= device_rect.right(); x += 2) {
      const QRgb p = image.pixel(x, y);
      if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p ||
          image.pixel(x + 1, y + 1) != p) {
        ++split;
      }
    }
  }
  return split;
}

class HiDpi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qApp->devicePixelRatio() != 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
  }
};

TEST_F(HiDpi, SpeedButtonsAreSharpAndLeaveNoColourKeyFringes) {
  QWidget parent;
  parent.setAutoFillBackground(true);
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, Qt::white);
  parent.setPalette(palette);
  parent.resize(260, 70);

  auto* start = new SpeedButtonWidget(&parent);  // as the START button: rounded, colour-keyed
  start->setGeometry(10, 10, 110, 40);
  start->Model().SetStyle(SpeedButtonStyle::kModern);
  start->Model().SetAlignment(CaptionAlignment::kCenter);
  start->Model().SetColor(ColorRef::Rgb(0, 192, 0));
  start->SetCaption("START");
  QFont font("Liberation Sans");
  font.setPixelSize(19);
  font.setBold(true);
  start->SetCaptionFont(font);

  auto* save = new SpeedButtonWidget(&parent);  // a toolbar button with its glyph
  save->setGeometry(140, 10, 36, 36);
  save->SetGlyph(ToolbarGlyphStrip(ToolbarGlyph::Save));

  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  const QImage shot = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(520, 140));

  int magenta = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) magenta += Magenta(shot.pixel(x, y)) ? 1 : 0;
  }
  EXPECT_EQ(magenta, 0);
  EXPECT_GT(SplitBlocks(shot, QRect(20, 20, 220, 80)), 20) << "START is scaled up, not drawn";
  EXPECT_GT(SplitBlocks(shot, QRect(280, 20, 72, 72)), 10) << "the glyph is scaled up";
}

TEST_F(HiDpi, IndicatorAndMonitorPicturesHaveTheScreensResolution) {
  EXPECT_EQ(IndicatorImage::Sign(0).devicePixelRatio(), 2.0);
  EXPECT_EQ(IndicatorImage::Sign(0).size(), QSize(44, 44));
  EXPECT_EQ(TvImage::Picture(true).size(), QSize(180, 40));
  const QPixmap strip = ToolbarGlyphStrip(ToolbarGlyph::Web);
  EXPECT_EQ(strip.deviceIndependentSize(), QSizeF(80, 20));
  EXPECT_TRUE(strip.hasAlphaChannel());
}

}  // namespace
}  // namespace bz::app
