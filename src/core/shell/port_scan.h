#pragma once

#include <cstdint>
#include <string>

#include "serial/com_port_names.h"

namespace bz {

// Probes the ports COM1 to COM16 in ascending order, each through its device in `device_folder`
// (see com_port_names.h). A port is usable when its device exists, is a character device and
// can be taken exclusively (flock and TIOCEXCL) at this moment. Every probed device is given back
// at once; no setting of any device is changed.
//
// Result (ComPortMask): bit n-1 of the low 16 bits set for each usable COMn; the high 16 bits
// hold the highest usable port number, or 0 when none is usable. COM1 and COM3 usable give
// 3 * 65536 + 5.
uint32_t ScanComPorts(const std::string& device_folder = kDefaultDeviceFolder);

}  // namespace bz
