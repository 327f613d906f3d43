/*
 * Draws the toolbar pictures with QPainter and assembles each one into a four-cell strip for speed
 * buttons. Paint draws one picture into a 20 x 20 logical box. ToolbarGlyphStrip paints that
 * picture four times into transparent cells, shifts one cell, greys another, and copies the cells
 * side by side.
 */
#include "widgets/toolbar_glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include "widgets/hidpi_pixmap.h"

namespace bz::app {

namespace {

// Side of one cell in logical pixels; a strip is four cells, 80 pixels, wide.
constexpr int kSize = 20;

void Paint(QPainter& p, ToolbarGlyph glyph) {
  // Coordinates ending in .5 put 1-pixel lines on pixel centres, so the antialiased edges stay
  // sharp.
  p.setRenderHint(QPainter::Antialiasing);
  switch (glyph) {
    case ToolbarGlyph::Save:
      p.setPen(QPen(QColor(20, 40, 90), 1));
      p.setBrush(QColor(40, 80, 170));
      p.drawRect(QRectF(2.5, 2.5, 15, 15));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(5.5, 2.5, 9, 6));
      p.setBrush(QColor(190, 190, 190));
      p.drawRect(QRectF(5.5, 11.5, 9, 6));
      break;
    case ToolbarGlyph::Open:
      p.setPen(QPen(QColor(150, 110, 0), 1));
      p.setBrush(QColor(255, 205, 60));
      p.drawPolygon(QPolygonF({QPointF(2.5, 5.5), QPointF(8, 5.5), QPointF(10, 7.5),
                               QPointF(17.5, 7.5), QPointF(17.5, 16.5), QPointF(2.5, 16.5)}));
      break;
    case ToolbarGlyph::Spreadsheet:
      p.setPen(QPen(QColor(0, 100, 40), 1));
      p.setBrush(QColor(220, 245, 220));
      p.drawRect(QRectF(2.5, 3.5, 15, 13));
      for (double y : {7.5, 11.5}) p.drawLine(QPointF(2.5, y), QPointF(17.5, y));
      for (double x : {7.5, 12.5}) p.drawLine(QPointF(x, 3.5), QPointF(x, 16.5));
      break;
    case ToolbarGlyph::Document:
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 2.5, 11, 15));
      p.setPen(QPen(QColor(30, 80, 200), 1));
      for (double y : {6.5, 9.5, 12.5}) p.drawLine(QPointF(6.5, y), QPointF(13.5, y));
      break;
    case ToolbarGlyph::Web:
      p.setPen(QPen(QColor(0, 60, 140), 1));
      p.setBrush(QColor(120, 180, 255));
      p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(6.5, 2.5, 7, 15));
      p.drawLine(QPointF(2.5, 10), QPointF(17.5, 10));
      break;
    case ToolbarGlyph::Print:
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6.5, 2.5, 7, 6));
      p.setBrush(QColor(150, 150, 150));
      p.drawRoundedRect(QRectF(2.5, 7.5, 15, 7), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6.5, 12.5, 7, 5));
      break;
    case ToolbarGlyph::Clear:
      p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(5, 5), QPointF(15, 15));
      p.drawLine(QPointF(15, 5), QPointF(5, 15));
      break;
    case ToolbarGlyph::Results:  // a podium: second, first, third
      p.setPen(QPen(QColor(90, 60, 0), 1));
      p.setBrush(QColor(230, 180, 40));
      p.drawRect(QRectF(7.5, 4.5, 5, 13));
      p.setBrush(QColor(200, 200, 210));
      p.drawRect(QRectF(2.5, 8.5, 5, 9));
      p.setBrush(QColor(205, 127, 50));
      p.drawRect(QRectF(12.5, 11.5, 5, 6));
      break;
  }
}

}  // namespace

QPixmap ToolbarGlyphStrip(ToolbarGlyph glyph) {
  // Transparent, at the screen's resolution: no colour key whose blend would fringe the edges.
  QImage strip = TransparentImage(QSize(4 * kSize, kSize));
  // Cells in order: 0 normal, 1 disabled, 2 pressed, 3 hot. Cell 3 is drawn exactly like cell 0.
  for (int i = 0; i < 4; ++i) {
    QImage cell = TransparentImage(QSize(kSize, kSize));
    {
      QPainter p(&cell);
      if (i == 2) p.translate(1, 1);  // pressed: one pixel down and right
      Paint(p, glyph);
    }
    if (i == 1) {  // disabled: grey
      for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
          const QColor c = cell.pixelColor(x, y);
          // Each pixel becomes a light grey set by its brightness, keeping its alpha so the
          // surround stays transparent: black gives 150, white gives 150 + 255 / 4 = 213.
          const int g = 150 + qGray(c.rgb()) / 4;
          cell.setPixelColor(x, y, QColor(g, g, g, c.alpha()));
        }
      }
    }
    QPainter out(&strip);
    // Cell i lands at logical x i * 20, so the model's glyph index picks it directly.
    out.drawImage(QPointF(i * kSize, 0), cell);
  }
  return QPixmap::fromImage(strip);
}

}  // namespace bz::app
