/*
 * Turns LineSettings into the kernel termios record for a raw line. The baud becomes a B-code, or
 * the kTermiosBaudOther marker with the exact rate carried in ispeed and ospeed.
 */
#include "serial/termios_settings.h"

#include <termios.h>

namespace bz {

static_assert(CBAUDEX == kTermiosBaudOther, "BOTHER shares its bit with CBAUDEX");
static_assert(VMIN == 6 && VTIME == 5 && VSTART == 8 && VSTOP == 9, "kernel c_cc indices");

uint32_t TermiosBaudCode(int32_t baud) {
  struct Entry {
    int32_t baud;
    uint32_t code;
  };
  static constexpr Entry kTable[] = {
      {50, B50},         {75, B75},         {110, B110},         {134, B134},
      {150, B150},       {200, B200},       {300, B300},         {600, B600},
      {1200, B1200},     {1800, B1800},     {2400, B2400},       {4800, B4800},
      {9600, B9600},     {19200, B19200},   {38400, B38400},     {57600, B57600},
      {115200, B115200}, {230400, B230400}, {460800, B460800},   {500000, B500000},
      {576000, B576000}, {921600, B921600}, {1000000, B1000000},
  };
  for (const Entry& e : kTable) {
    if (e.baud == baud) return e.code;
  }
  // Rates missing from the table, such as 14400 or 128000, get the marker code, so the speed
  // fields carry the rate.
  return kTermiosBaudOther;
}

KernelTermios BuildTermios(const KernelTermios& current, const LineSettings& s) {
  KernelTermios t = current;
  t.iflag = s.flow == FlowControlSetting::kXonXoff ? (IXON | IXOFF) : 0;
  t.oflag = 0;
  // Output processing and all local modes (echo, canonical input, signals) are cleared, and input
  // flags keep only XON/XOFF when that flow is chosen.
  t.lflag = 0;

  // CLOCAL lets the port work regardless of carrier detect, and HUPCL lowers the modem lines on
  // the last close; CREAD is left out when received bytes are to be discarded.
  uint32_t c = CLOCAL | HUPCL;
  if (!s.discard_input) c |= CREAD;
  switch (s.data_bits) {
    case 5:
      c |= CS5;
      break;
    case 6:
      c |= CS6;
      break;
    case 7:
      c |= CS7;
      break;
    // Any data-bit count other than 5, 6 or 7 becomes 8.
    default:
      c |= CS8;
      break;
  }
  switch (s.parity) {
    case ParitySetting::kNone:
      break;
    case ParitySetting::kOdd:
      c |= PARENB | PARODD;
      break;
    case ParitySetting::kEven:
      c |= PARENB;
      break;
    case ParitySetting::kMark:
      c |= PARENB | CMSPAR | PARODD;
      break;
    case ParitySetting::kSpace:
      c |= PARENB | CMSPAR;
      break;
  }
  if (s.stop_bits != StopBitsSetting::kOne) c |= CSTOPB;
  if (s.flow == FlowControlSetting::kRtsCts) c |= CRTSCTS;
  const uint32_t speed = s.baud > 0 ? static_cast<uint32_t>(s.baud) : 0;
  c |= TermiosBaudCode(s.baud);  // input rate bits stay 0: input runs at the output rate
  t.cflag = c;
  t.ispeed = speed;
  t.ospeed = speed;

  // VMIN and VTIME of 0 make a read return at once with whatever is queued, possibly nothing;
  // VSTART and VSTOP are the XON and XOFF characters used by IXON and IXOFF.
  t.cc[VMIN] = 0;
  t.cc[VTIME] = 0;
  t.cc[VSTART] = 0x11;
  t.cc[VSTOP] = 0x13;
  return t;
}

}  // namespace bz
