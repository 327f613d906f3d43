/*
 * Tests BuildTermios, which turns a starting KernelTermios and LineSettings into raw binary-mode
 * settings. It clears the input, output and local flags and builds cflag from data bits, parity,
 * stop bits, flow control and baud. Cooked() supplies a state full of cooked flags, so each test
 * shows what is cleared, set or kept.
 */
#include "serial/termios_settings.h"

#include <gtest/gtest.h>
#include <termios.h>

namespace bz {
namespace {

// Canonical mode, echo, parity, two stop bits, hardware flow, B38400 and nonzero VMIN and VTIME
// are all set, so the results show each of them replaced.
KernelTermios Cooked() {
  KernelTermios t;
  t.iflag = ICRNL | IXON | BRKINT | INPCK | ISTRIP;
  t.oflag = OPOST | ONLCR;
  t.lflag = ECHO | ICANON | ISIG | IEXTEN;
  t.cflag = CS7 | PARENB | CSTOPB | CRTSCTS | B38400;
  t.line = 0;
  t.cc[VMIN] = 1;
  t.cc[VTIME] = 3;
  t.cc[VINTR] = 3;
  return t;
}

// Default LineSettings gives 9600 baud, 8 data bits, no parity and no flow. VMIN and VTIME of 0
// let reads return at once, and VSTART and VSTOP get the XON and XOFF codes.
TEST(BuildTermios, RawBinaryModeFromCookedSettings) {
  const KernelTermios t = BuildTermios(Cooked(), LineSettings{});
  EXPECT_EQ(t.iflag, 0u);
  EXPECT_EQ(t.oflag, 0u);
  EXPECT_EQ(t.lflag, 0u);
  EXPECT_EQ(t.cflag, static_cast<uint32_t>(CREAD | CLOCAL | HUPCL | CS8 | B9600));
  EXPECT_EQ(t.cc[VMIN], 0);
  EXPECT_EQ(t.cc[VTIME], 0);
  EXPECT_EQ(t.cc[VSTART], 0x11);
  EXPECT_EQ(t.cc[VSTOP], 0x13);
  EXPECT_EQ(t.cc[VINTR], 3);  // untouched
  EXPECT_EQ(t.ospeed, 9600u);
  EXPECT_EQ(t.ispeed, 9600u);
}

TEST(BuildTermios, DataBitsParityStopBitsFlow) {
  // Only the bits BuildTermios derives from the settings are compared, so CLOCAL, CREAD and the
  // baud do not disturb the table.
  const uint32_t kManaged = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
  struct Case {
    uint8_t data_bits;
    ParitySetting parity;
    StopBitsSetting stop;
    FlowControlSetting flow;
    uint32_t cflag;  // of the managed bits
    uint32_t iflag;
  };
  // Mark parity sets PARENB, CMSPAR and PARODD, while space parity sets PARENB and CMSPAR. One and
  // a half stop bits set CSTOPB. Only XonXoff puts IXON and IXOFF into iflag.
  const Case cases[] = {
      {5, ParitySetting::kNone, StopBitsSetting::kOne, FlowControlSetting::kRtsCts, CS5 | CRTSCTS,
       0},
      {6, ParitySetting::kOdd, StopBitsSetting::kOne, FlowControlSetting::kNone,
       CS6 | PARENB | PARODD, 0},
      {7, ParitySetting::kEven, StopBitsSetting::kTwo, FlowControlSetting::kNone,
       CS7 | PARENB | CSTOPB, 0},
      {8, ParitySetting::kMark, StopBitsSetting::kOneAndAHalf, FlowControlSetting::kNone,
       CS8 | PARENB | CMSPAR | PARODD | CSTOPB, 0},
      {8, ParitySetting::kSpace, StopBitsSetting::kOne, FlowControlSetting::kXonXoff,
       CS8 | PARENB | CMSPAR, IXON | IXOFF},
  };
  for (const Case& c : cases) {
    LineSettings s;
    s.data_bits = c.data_bits;
    s.parity = c.parity;
    s.stop_bits = c.stop;
    s.flow = c.flow;
    const KernelTermios t = BuildTermios(Cooked(), s);
    EXPECT_EQ(t.cflag & kManaged, c.cflag) << int{c.data_bits} << " " << static_cast<int>(c.parity);
    EXPECT_EQ(t.iflag, c.iflag);
    EXPECT_TRUE(t.cflag & CLOCAL);
    EXPECT_TRUE(t.cflag & CREAD);
  }
}

// Standard rates keep their B code. Others, such as 14400 or 28800, get kTermiosBaudOther, and the
// exact rate goes to ospeed. CIBAUD stays 0 in every case.
TEST(BuildTermios, StandardRatesUseTheirCodeOthersAreExact) {
  struct Case {
    int32_t baud;
    uint32_t code;
  };
  const Case cases[] = {
      {110, B110},
      {300, B300},
      {1200, B1200},
      {9600, B9600},
      {19200, B19200},
      {57600, B57600},
      {115200, B115200},
      {14400, kTermiosBaudOther},
      {56000, kTermiosBaudOther},
      {128000, kTermiosBaudOther},
      {256000, kTermiosBaudOther},
      {28800, kTermiosBaudOther},
  };
  for (const Case& c : cases) {
    LineSettings s;
    s.baud = c.baud;
    const KernelTermios t = BuildTermios(Cooked(), s);
    EXPECT_EQ(t.cflag & (CBAUD | CBAUDEX), c.code) << c.baud;
    EXPECT_EQ(t.ospeed, static_cast<uint32_t>(c.baud));
    EXPECT_EQ(t.cflag & CIBAUD, 0u) << "input runs at the output rate";
  }
}

}  // namespace
}  // namespace bz
