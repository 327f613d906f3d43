/*
 * Maps port numbers 1 to 16 to Linux serial device names, paths and list labels; every other
 * number gives an empty name and path.
 */
#include "serial/com_port_names.h"

namespace bz {

std::string ComPortDeviceName(uint8_t port) {
  if (port >= 1 && port <= 4) return "ttyS" + std::to_string(port - 1);
  if (port >= 5 && port <= 12) return "ttyUSB" + std::to_string(port - 5);
  if (port >= 13 && port <= 16) return "ttyACM" + std::to_string(port - 13);
  return {};
}

std::string ComPortDevicePath(const std::string& folder, uint8_t port) {
  std::string name = ComPortDeviceName(port);
  if (name.empty()) return {};
  // An empty folder gives the bare name; "/dev/" and "/dev" both give "/dev/ttyS0" for port 1.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ComPortDisplayName(uint8_t port) {
  std::string text = "COM" + std::to_string(port);
  std::string device = ComPortDeviceName(port);
  if (!device.empty()) text += " (" + device + ")";
  return text;
}

}  // namespace bz
