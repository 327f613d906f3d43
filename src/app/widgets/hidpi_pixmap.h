#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace bz::app {

// The device pixel ratio pictures are drawn at: the highest of the screens, so that they stay
// sharp at 125 to 200 % scaling (a lower one is scaled down smoothly).
qreal PictureDevicePixelRatio();

// A transparent picture of `logical` size at PictureDevicePixelRatio(): painted in logical
// coordinates, shown at the screen's resolution.
QPixmap TransparentPixmap(QSize logical);
QImage TransparentImage(QSize logical);

}  // namespace bz::app
