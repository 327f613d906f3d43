#pragma once

#include <cstdint>
#include <string>

namespace bz {

// Port numbers and devices. The port numbers COM1 to COM16 name these devices:
//   COM1-COM4   ttyS0-ttyS3      (on-board serial ports)
//   COM5-COM12  ttyUSB0-ttyUSB7  (USB adapters with FTDI, PL2303, CH340 ... chips)
//   COM13-COM16 ttyACM0-ttyACM3  (USB adapters of the CDC-ACM class)
inline constexpr uint8_t kComPortCount = 16;
inline constexpr const char* kDefaultDeviceFolder = "/dev";

// The device name of a port number ("ttyUSB7" for 12); empty outside 1 to 16.
std::string ComPortDeviceName(uint8_t port);

// The device path in `folder` ("/dev/ttyUSB7" for 12); empty outside 1 to 16.
std::string ComPortDevicePath(const std::string& folder, uint8_t port);

// The name shown in port lists: "COM5 (ttyUSB0)". The number starts at the 4th character.
std::string ComPortDisplayName(uint8_t port);

}  // namespace bz
