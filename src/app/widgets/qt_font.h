#pragma once

#include <QFont>

namespace bz::app {

// A font of `pixels` pixels, as the program's controls are laid out.
inline QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace bz::app
