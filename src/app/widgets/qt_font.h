#pragma once

#include <QFont>

namespace bz::app {

// The program's two font families, metric twins of Arial and Times New Roman.
inline const char* const kSansFamily = "Liberation Sans";
inline const char* const kSerifFamily = "Liberation Serif";

// A font of `pixels` pixels, as the program's controls are laid out.
inline QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace bz::app
