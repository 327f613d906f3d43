/*
 * Shows a clickable status sign. SetPicture repaints only when the index changes, Sign paints the
 * picture on a transparent high-DPI pixmap, and a left press emits clicked before the label
 * handles the press itself.
 */
#include "widgets/indicator_image.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/hidpi_pixmap.h"

namespace bz::app {

IndicatorImage::IndicatorImage(QWidget* parent) : QLabel(parent) {
  setFixedSize(22, 22);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_TranslucentBackground);
  // picture_ starts at -1, so this first call always paints.
  SetPicture(0);
}

QPixmap IndicatorImage::Sign(int index) {
  QPixmap pixmap = TransparentPixmap(QSize(22, 22));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1));
  // Any index other than 0 gets the green sign with the cross.
  painter.setBrush(index == 0 ? QColor(220, 0, 0) : QColor(0, 170, 0));
  painter.drawEllipse(QRectF(1, 1, 20, 20));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  if (index == 0) {
    painter.drawRect(QRectF(5, 9, 12, 4));
  } else {
    // A vertical bar over the horizontal one makes the cross; both are centred at 11 on the 22 x
    // 22 picture.
    painter.drawRect(QRectF(9, 5, 4, 12));
    painter.drawRect(QRectF(5, 9, 12, 4));
  }
  return pixmap;
}

void IndicatorImage::SetPicture(int index) {
  if (index == picture_) return;
  picture_ = index;
  setPixmap(Sign(index));
}

void IndicatorImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(event);
}

}  // namespace bz::app
