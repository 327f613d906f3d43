/*
 * Turns text into a black-on-white QR image: libqrencode encodes the UTF-8 bytes, each dark module
 * becomes one pixel inside a white margin, and the image is then scaled up to the module size.
 */
#include "web/qr_code_image.h"

#include <qrencode.h>

#include <memory>

namespace bz::app {

QImage QrCodeImage(const QString& text, int module_pixels, int quiet_modules) {
  const QByteArray utf8 = text.toUtf8();
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!code) return {};
  // Example: a 25-module code with a 4-module margin gives 33 modules a side, so 132 pixels at 4
  // pixels per module.
  const int modules = code->width + 2 * quiet_modules;
  QImage image(modules, modules, QImage::Format_Mono);
  image.setColor(0, qRgb(255, 255, 255));
  image.setColor(1, qRgb(0, 0, 0));
  image.fill(0);
  for (int y = 0; y < code->width; ++y) {
    for (int x = 0; x < code->width; ++x) {
      // Bit 0 of each byte: the module is dark.
      if (code->data[y * code->width + x] & 1)
        image.setPixel(x + quiet_modules, y + quiet_modules, 1);
    }
  }
  return image.scaled(modules * module_pixels, modules * module_pixels);
}

}  // namespace bz::app
