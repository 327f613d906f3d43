/*
 * Converts between the shell's Rect and Qt's QRect for code that passes geometry between the two.
 */
#pragma once

#include <QRect>

#include "shell/geometry.h"

namespace bz::app {

inline QRect ToQRect(const Rect& r) {
  return QRect(r.left, r.top, r.Width(), r.Height());
}

inline Rect FromQRect(const QRect& r) {
  return Rect::FromBounds(r.x(), r.y(), r.width(), r.height());
}

}  // namespace bz::app
