/*
 * Builds transparent pictures sized for the sharpest attached screen. PictureDevicePixelRatio
 * picks the ratio, DeviceSize turns a logical size into device pixels, and both factories set that
 * ratio on the result, so painters keep working in logical coordinates.
 */
#include "widgets/hidpi_pixmap.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace bz::app {

qreal PictureDevicePixelRatio() {
  // Without an application object the ratio starts at 1; with no screens it stays at that starting
  // value.
  qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    ratio = std::max(ratio, screen->devicePixelRatio());
  }
  return ratio;
}

namespace {
QSize DeviceSize(QSize logical, qreal ratio) {
  // Rounds up so the picture never falls short: 22 logical pixels at 1.25 give 27.5, stored as 28.
  return QSize(static_cast<int>(std::ceil(logical.width() * ratio)),
               static_cast<int>(std::ceil(logical.height() * ratio)));
}
}  // namespace

QPixmap TransparentPixmap(QSize logical) {
  const qreal ratio = PictureDevicePixelRatio();
  QPixmap pixmap(DeviceSize(logical, ratio));
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QImage TransparentImage(QSize logical) {
  const qreal ratio = PictureDevicePixelRatio();
  QImage image(DeviceSize(logical, ratio), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace bz::app
