/*
 * Resolves colour references into QColors. System colours are read from the current application
 * palette on each call, so palette changes show on the next paint.
 */
#include "widgets/qt_color.h"

#include <QApplication>

namespace bz::app {

QColor SystemQColor(SystemColor color) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case SystemColor::ButtonFace:
      return palette.color(QPalette::Button);
    case SystemColor::ButtonHighlight:
      return palette.color(QPalette::Light);
    case SystemColor::ButtonShadow:
      return palette.color(QPalette::Mid);
    case SystemColor::Window:
      return palette.color(QPalette::Base);
    case SystemColor::DarkShadow3D:
      return palette.color(QPalette::Shadow);
  }
  // Reached only for a value outside the enum's cases, which falls back to the button colour.
  return palette.color(QPalette::Button);
}

QColor ToQColor(const ColorRef& color) {
  if (color.rgb) return ToQColor(*color.rgb);
  if (color.system) return SystemQColor(*color.system);
  // RGB wins when both are set; a reference with neither paints black.
  return QColor(Qt::black);
}

}  // namespace bz::app
