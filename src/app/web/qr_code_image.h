#pragma once

#include <QImage>
#include <QString>

namespace bz::app {

// `text` as a QR code (error correction level M), black on white with a light margin of
// `quiet_modules` modules, each module `module_pixels` wide; a null image when the text does not
// fit.
QImage QrCodeImage(const QString& text, int module_pixels, int quiet_modules);

}  // namespace bz::app
