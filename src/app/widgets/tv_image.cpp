/*
 * Draws a small monitor picture in an off or on state and shows it as a fixed 90 x 20 clickable
 * label. Picture paints into a transparent pixmap: the monitor on the left, with a sample time or
 * a gleam on its screen, and a caption to its right in green or grey. The state passed to the
 * constructor decides the picture, which is set only once.
 */
#include "widgets/tv_image.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/hidpi_pixmap.h"

namespace bz::app {

TvImage::TvImage(bool on, QWidget* parent) : QLabel(parent), on_(on) {
  setFixedSize(90, 20);
  setCursor(Qt::PointingHandCursor);
  // A translucent background lets the parent show through the pixmap's transparent surround.
  setAttribute(Qt::WA_TranslucentBackground);
  setPixmap(Picture(on));
}

QPixmap TvImage::Picture(bool on) {
  QPixmap pixmap = TransparentPixmap(QSize(90, 20));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  // The monitor: bezel, screen, foot.
  const QColor bezel = on ? QColor(200, 200, 200) : QColor(120, 120, 120);
  painter.setPen(QPen(QColor(20, 20, 20), 1));
  painter.setBrush(bezel);
  painter.drawRoundedRect(QRectF(2.5, 0.5, 27, 15), 2, 2);
  painter.setPen(Qt::NoPen);
  painter.setBrush(on ? QColor(0, 0, 0) : QColor(45, 45, 45));
  painter.drawRect(QRectF(4.5, 2.5, 23, 11));
  painter.setBrush(bezel);
  painter.drawRect(QRectF(13, 15.5, 6, 2));
  painter.drawRect(QRectF(9, 17.5, 14, 2));
  if (on) {
    // A running time on the lit screen.
    QFont digits("Liberation Sans");
    digits.setPixelSize(9);
    digits.setBold(true);
    painter.setFont(digits);
    painter.setPen(QColor(255, 255, 0));
    painter.drawText(QRectF(4.5, 2.5, 23, 11), Qt::AlignCenter, "1.23");
  } else {
    // A diagonal gleam on the dark glass.
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.drawLine(QPointF(8, 12), QPointF(15, 4));
  }

  QFont font("Liberation Sans");
  font.setPixelSize(12);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(on ? QColor(0, 255, 0) : QColor(160, 160, 160));
  // The caption box starts right of the monitor at x 33 and fills the remaining 57 of the 90
  // pixels.
  painter.drawText(QRectF(33, 0, 57, 20), Qt::AlignLeft | Qt::AlignVCenter, "Monitor 2");
  return pixmap;
}

void TvImage::mousePressEvent(QMouseEvent* event) {
  // Only the left button emits clicked; the base class still receives every press.
  if (event->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(event);
}

}  // namespace bz::app
