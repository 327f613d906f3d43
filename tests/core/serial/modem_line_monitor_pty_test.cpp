// The component on real terminal devices of this machine: pseudo-terminals linked into a folder
// of the test's own under the names of the port-number table. Pseudo-terminals have no modem
// lines; they serve opening, locking and the terminal settings.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "fakes/pty_folder.h"
#include "fakes/queue_ui_dispatcher.h"
#include "platform/io_result.h"
#include "serial/modem_line_monitor.h"
#include "serial/posix_serial_device.h"
#include "serial/termios_settings.h"

namespace bz {
namespace {

using test::PtyFolder;
using test::QueueUiDispatcher;

// Builds a ModemLineMonitor over devices resolved inside a PtyFolder, and counts its OnOpen and
// OnClose notifications so tests can check what the port reported.
class ComPortPtyTest : public ::testing::Test {
 protected:
  ComPortPtyTest() : port_(ui_, std::make_shared<PosixSerialDeviceFactory>(folder_.path())) {
    port_.OnOpen += [this](ModemLineMonitor&) { ++opens_; };
    port_.OnClose += [this](ModemLineMonitor&) { ++closes_; };
  }

  // An fd of our own on the device, as another program would open it.
  int OpenOther(const std::string& name) {
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the device from
    // becoming the test's controlling terminal.
    return ::open(folder_.PathOf(name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  int ExclusiveFlag(const std::string& name) {
    const int fd = OpenOther(name);  // root may open an exclusive terminal; others get EBUSY
    // Returns 1 when the open is refused with EBUSY, which means the port holds TIOCEXCL, and -1
    // on any other failure. Otherwise it returns the TIOCGEXCL reading, which stays -1 if the
    // query fails.
    if (fd < 0) return errno == EBUSY ? 1 : -1;
    int flag = -1;
    ::ioctl(fd, TIOCGEXCL, &flag);
    ::close(fd);
    return flag;
  }
  // The error number of a failed Open(), 0 when it opened; the device the error names goes to
  // `failed_device_`.
  int OpenError() {
    // Cleared first so that a successful open leaves it empty instead of holding the previous
    // case's device.
    failed_device_.clear();
    try {
      port_.Open();
    } catch (const SerialOpenError& e) {
      failed_device_ = e.Error().path;
      // The message must carry the number, the system's text for it and the device path, in that
      // order.
      EXPECT_EQ(std::string(e.what()), "Unable to open com port: " + std::to_string(e.ErrorCode()) +
                                           " - " + SystemErrorText(e.ErrorCode()) + " (" +
                                           failed_device_ + ")");
      return e.ErrorCode();
    }
    return 0;
  }

  PtyFolder folder_;
  QueueUiDispatcher ui_;
  int opens_ = 0;
  int closes_ = 0;
  std::string failed_device_;
  // Declared last, so it is built after folder_ and ui_, which its constructor uses, and destroyed
  // before them.
  ModemLineMonitor port_;
};

TEST_F(ComPortPtyTest, OpenAppliesTheLineSettings) {
  const int master = folder_.AddPty("ttyS0");
  struct Case {
    BaudRateSetting rate;
    uint8_t data_bits;
    ParitySetting parity;
    StopBitsSetting stop;
    FlowControlSetting flow;
    // Holds only bits within kBits; XON/XOFF flow control shows up in iflag instead.
    uint32_t cflag;  // of the bits below
    uint32_t iflag;
    uint32_t speed;
  };
  // A pseudo-terminal always reports CS8 and never PARENB, so those are left out here.
  const uint32_t kBits = PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | CBAUDEX;
  // Rates without a standard termios code, here 14400 and the user rate of 28800, are expected as
  // kTermiosBaudOther with the exact rate in ospeed. k76500 is expected as B57600.
  const Case cases[] = {
      // the main window's port: 9600 baud, 5 data bits, no parity, one stop bit, RTS/CTS
      {BaudRateSetting::k9600, 5, ParitySetting::kNone, StopBitsSetting::kOne,
       FlowControlSetting::kRtsCts, CRTSCTS | B9600, 0, 9600},
      {BaudRateSetting::k14400, 8, ParitySetting::kMark, StopBitsSetting::kOneAndAHalf,
       FlowControlSetting::kXonXoff, CMSPAR | PARODD | CSTOPB | kTermiosBaudOther, IXON | IXOFF,
       14400},
      {BaudRateSetting::kUser, 7, ParitySetting::kSpace, StopBitsSetting::kTwo,
       FlowControlSetting::kNone, CMSPAR | CSTOPB | kTermiosBaudOther, 0, 28800},
      {BaudRateSetting::k76500, 6, ParitySetting::kOdd, StopBitsSetting::kOne,
       FlowControlSetting::kNone, PARODD | B57600, 0, 57600},
  };
  port_.SetPort(1);
  // The port is reopened for each case with no Close in between.
  for (const Case& c : cases) {
    port_.SetBaudRate(c.rate);
    port_.SetDataBits(c.data_bits);
    port_.SetParity(c.parity);
    port_.SetStopBits(c.stop);
    port_.SetFlowControl(c.flow);
    ASSERT_NO_THROW(port_.Open());
    ASSERT_TRUE(port_.Connected());
    KernelTermios t;
    ASSERT_EQ(GetKernelTermios(master, &t), 0);  // the master reads the terminal side's settings
    EXPECT_EQ(t.cflag & kBits, c.cflag) << c.speed;
    EXPECT_TRUE(t.cflag & CLOCAL) << "carrier changes must not hang the port up";
    EXPECT_TRUE(t.cflag & CREAD);
    EXPECT_EQ(t.iflag, c.iflag);
    EXPECT_EQ(t.lflag, 0u);
    EXPECT_EQ(t.oflag, 0u);
    EXPECT_EQ(t.ospeed, c.speed);
  }
  port_.Close();
  // Four opens against four closes means each of the three reopenings also reported a close,
  // besides the Close above.
  EXPECT_EQ(opens_, 4);
  EXPECT_EQ(closes_, 4);
}

TEST_F(ComPortPtyTest, OpenPortIsHeldExclusivelyUntilClosed) {
  folder_.AddPty("ttyS0");
  port_.SetPort(1);
  port_.Open();
  // The result is 1 whether the test runs as root, which may open the exclusive device and read
  // the flag, or not, in which case the open gets EBUSY.
  EXPECT_EQ(ExclusiveFlag("ttyS0"), 1);
  const int other = OpenOther("ttyS0");
  if (other >= 0) {  // only root gets this far
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
  }
  // A second monitor on the same folder and port number must fail to open, either through the
  // flock with EWOULDBLOCK or through the exclusive flag with EBUSY.
  ModemLineMonitor second(ui_, std::make_shared<PosixSerialDeviceFactory>(folder_.path()));
  second.SetPort(1);
  try {
    second.Open();
    ADD_FAILURE() << "a second open of a held port succeeded";
  } catch (const SerialOpenError& e) {
    EXPECT_TRUE(e.ErrorCode() == EWOULDBLOCK || e.ErrorCode() == EBUSY) << e.what();
  }

  port_.Close();
  EXPECT_EQ(ExclusiveFlag("ttyS0"), 0) << "TIOCEXCL cleared before closing";
  const int fd = OpenOther("ttyS0");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "lock released";
  ::close(fd);
}

// Port numbers map to device names in the folder. A missing name, a plain file or a device that is
// no terminal all fail the open without firing OnOpen or OnClose.
TEST_F(ComPortPtyTest, DevicesThatCannotBeOpenedRaiseEComHandle) {
  folder_.AddRegularFile("ttyS1");        // COM2: not a device
  folder_.AddLink("ttyS2", "/dev/null");  // COM3: a character device, but no terminal
  struct Case {
    uint8_t port;
    int error;
    std::string device;  // as the error names it
  };
  // Ports 0 and 17 have no device name in the table, so the error names the port as COMn instead
  // of a path.
  const Case cases[] = {{1, ENOENT, folder_.PathOf("ttyS0")},
                        {2, ENOTTY, folder_.PathOf("ttyS1")},
                        {3, ENOTTY, folder_.PathOf("ttyS2")},
                        {0, ENOENT, "COM0"},
                        {17, ENOENT, "COM17"}};
  for (const Case& c : cases) {
    port_.SetPort(c.port);
    EXPECT_EQ(OpenError(), c.error) << int{c.port};
    EXPECT_EQ(failed_device_, c.device);
    EXPECT_FALSE(port_.Connected());
  }
  EXPECT_EQ(opens_, 0);
  EXPECT_EQ(closes_, 0);
}

TEST_F(ComPortPtyTest, PortHeldByAnotherProgramOpensAfterItWasReleased) {
  folder_.AddPty("ttyS0");
  const int other = OpenOther("ttyS0");
  ASSERT_GE(other, 0);
  // Another program's exclusive flock on the device makes the monitor's open fail with EWOULDBLOCK
  // until that fd is closed and the lock goes with it.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  port_.SetPort(1);
  EXPECT_EQ(OpenError(), EWOULDBLOCK);
  EXPECT_FALSE(port_.Connected());
  ::close(other);
  EXPECT_EQ(OpenError(), 0);
  EXPECT_TRUE(port_.Connected());
}

TEST_F(ComPortPtyTest, PortTwelveIsTheEighthUsbAdapter) {
  folder_.AddPty("ttyUSB7");
  // Port 11 maps to a name the folder lacks and fails with ENOENT; only port 12 reaches ttyUSB7.
  port_.SetPort(11);
  EXPECT_EQ(OpenError(), ENOENT);
  port_.SetPort(12);
  EXPECT_EQ(OpenError(), 0);
  EXPECT_TRUE(port_.Connected());
  EXPECT_EQ(ExclusiveFlag("ttyUSB7"), 1);
}

TEST_F(ComPortPtyTest, InQueCountCountsReceivedBytes) {
  const int master = folder_.AddPty("ttyS3");
  port_.SetPort(4);
  port_.Open();
  EXPECT_EQ(port_.InQueCount(), 0);
  // Bytes written on the master side arrive as input on the terminal side that the port holds.
  ASSERT_EQ(::write(master, "abc", 3), 3);
  // Polls for at most about 500 ms instead of assuming the bytes are there right after write().
  for (int i = 0; i < 500 && port_.InQueCount() < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(port_.InQueCount(), 3);
  EXPECT_EQ(port_.ModemStatus(), 0u) << "a pseudo-terminal reports no lines";
  port_.Close();
  EXPECT_EQ(closes_, 1);
}

TEST(PosixSerialDevice, PseudoTerminalHasNoModemLines) {
  PtyFolder folder;
  folder.AddPty("ttyACM0");
  PosixSerialDeviceFactory devices(folder.path());
  int error = -1;
  // Port 13 resolves to ttyACM0 through the same table. A successful Open gives both a non-null
  // device and a 0 in error.
  std::unique_ptr<SerialDevice> device = devices.Open(13, &error);
  ASSERT_TRUE(device) << error;
  EXPECT_EQ(error, 0);
  uint32_t lines = 0;
  EXPECT_EQ(device->GetModemLines(&lines), ENOTTY);
  LineCounters counters;
  EXPECT_EQ(device->GetLineCounters(&counters), ENOTTY) << "no transition counters either";
  EXPECT_EQ(device->WaitForLineChange(modem_line::kCTS, std::chrono::milliseconds(5)), ENOTTY);
  EXPECT_EQ(device->Configure(LineSettings{}), 0) << "no modem lines to set is no failure";
  device->CancelWait();
  // After CancelWait the wait returns EINTR instead of ENOTTY, so the cancellation is seen before
  // the device's lack of lines.
  EXPECT_EQ(device->WaitForLineChange(modem_line::kCTS, std::chrono::milliseconds(5)), EINTR)
      << "cancelled for good";
}

TEST(ModemLineBits, MapOntoTiocm) {
  const std::pair<uint32_t, int> cases[] = {{modem_line::kCTS, TIOCM_CTS},
                                            {modem_line::kDSR, TIOCM_DSR},
                                            {modem_line::kRing, TIOCM_RNG},
                                            {modem_line::kRLSD, TIOCM_CAR}};
  for (auto [line, tiocm] : cases) {
    // DTR and RTS are output lines. ModemLinesFromTiocm leaves them out, so the result holds only
    // the input line under test.
    EXPECT_EQ(ModemLinesFromTiocm(tiocm | TIOCM_DTR | TIOCM_RTS), line);
    EXPECT_EQ(TiocmFromModemLines(line), tiocm);
  }
}

}  // namespace
}  // namespace bz
