#pragma once

#include <array>
#include <cstdint>

#include "serial/serial_types.h"

namespace bz {

// The kernel's terminal settings with an exact baud (struct termios2, read and written with
// TCGETS2 and TCSETS2), in a form that needs no kernel header.
struct KernelTermios {
  uint32_t iflag = 0;
  uint32_t oflag = 0;
  uint32_t cflag = 0;
  uint32_t lflag = 0;
  uint8_t line = 0;
  std::array<uint8_t, 19> cc{};
  uint32_t ispeed = 0;
  uint32_t ospeed = 0;
};

// Flag of `cflag` that marks an exact baud in ispeed/ospeed instead of a B-code (BOTHER).
inline constexpr uint32_t kTermiosBaudOther = 0010000;

// The B-code for the standard rates (B9600 for 9600 ...), kTermiosBaudOther for any other.
uint32_t TermiosBaudCode(int32_t baud);

// The settings for a port that only watches its lines and may pass raw bytes: raw binary mode
// (no echo, no line editing, no signals, no output processing, no character translation, no
// parity checking), a read returns at once with what is there (VMIN 0, VTIME 0), the receiver on
// (off for `discard_input`),
// modem-control lines not used for hang-up (CLOCAL), outputs dropped on the last close (HUPCL).
// Data bits 5 to 8; parity odd/even, and mark/space with CMSPAR; one and a half stop bits become
// two (the nearest the kernel offers); kRtsCts = CRTSCTS, kXonXoff = IXON | IXOFF with the
// XON/XOFF characters 0x11/0x13, kNone = neither. Standard rates use their B-code, every other
// rate is set exactly (BOTHER); a driver that cannot make it uses its closest rate.
// The line discipline and the other control characters are kept from `current`.
KernelTermios BuildTermios(const KernelTermios& current, const LineSettings& settings);

// TCGETS2 / TCSETS2 (TCSANOW); 0 or an errno value.
int GetKernelTermios(int fd, KernelTermios* out);
int SetKernelTermios(int fd, const KernelTermios& in);

}  // namespace bz
