#include "widgets/digit_widget.h"

#include <QPainter>
#include <QPolygon>

#include "widgets/qt_color.h"

namespace bz::app {

DigitWidget::DigitWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(16, 32);
  model_.SetSize(16, 32);
  model_.OnRepaint = [this](Digit&) { update(); };
}

void DigitWidget::resizeEvent(QResizeEvent* event) {
  model_.SetSize(width(), height());
  QWidget::resizeEvent(event);
}

void DigitWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (const DigitShape& shape : model_.Shapes()) {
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
}

}  // namespace bz::app
