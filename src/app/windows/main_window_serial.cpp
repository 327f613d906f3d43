// The serial port that carries the light barriers: start barrier DTR to DSR,
// finish barrier RTS to CTS.
#include "windows/main_window.h"

namespace bz::app {

void MainWindow::ReopenComPort(uint8_t port) {
  static_cast<void>(session_.OpenBarrierPort(port));
}

}  // namespace bz::app
