/*
 * Builds the ComPortMask by taking each COM device exclusively and releasing it at once.
 */
#include "shell/port_scan.h"

#include "serial/exclusive_open.h"

namespace bz {

uint32_t ScanComPorts(const std::string& device_folder) {
  uint32_t mask = 0;
  for (uint8_t n = 1; n <= kComPortCount; ++n) {
    int fd = -1;
    if (OpenSerialExclusive(ComPortDevicePath(device_folder, n), &fd) != 0) continue;
    CloseSerialExclusive(fd);
    mask |= 1u << (n - 1);
    // Ports are probed in ascending order, so the last usable number written here is the highest.
    mask = (mask & 0xFFFFu) | (static_cast<uint32_t>(n) << 16);
  }
  return mask;
}

}  // namespace bz
