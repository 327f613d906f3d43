/*
 * Converts the platform's colours to and from Qt colours; FromQColor keeps only red, green and
 * blue, so any alpha is dropped.
 */
#pragma once

#include <QColor>
#include <QPalette>

#include "platform/color.h"

namespace bz::app {

inline QColor ToQColor(Color c) {
  return QColor(c.r, c.g, c.b);
}

inline Color FromQColor(const QColor& c) {
  return Color{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue())};
}

// System colours from the application palette.
QColor SystemQColor(SystemColor color);
QColor ToQColor(const ColorRef& color);

}  // namespace bz::app
