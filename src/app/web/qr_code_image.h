#pragma once

#include <QImage>
#include <QString>

namespace bz::app {

// `text` as a QR code (error correction level M), black on white with the quiet zone of four
// modules, each module `module_pixels` wide; a null image when the text does not fit.
QImage QrCodeImage(const QString& text, int module_pixels);

}  // namespace bz::app
