/*
 * Table tests for the serial value helpers. BaudRateValue maps settings to rates, and EventMask
 * packs SerialEvents into event bits. LineChangeEvents and WatchedLines translate between
 * modem-line snapshots and those bits, and the com port helpers map port numbers to device names,
 * paths and display names.
 */
#include "serial/serial_types.h"

#include <gtest/gtest.h>

#include "serial/com_port_names.h"

namespace bz {
namespace {

// kUser returns the second argument, 31250 here. k76500 yields 57600, and every other setting
// yields the number in its name.
TEST(BaudRateValue, MapsEveryRate) {
  struct Case {
    BaudRateSetting rate;
    int32_t baud;
  };
  const Case cases[] = {
      {BaudRateSetting::k110, 110},       {BaudRateSetting::k300, 300},
      {BaudRateSetting::k600, 600},       {BaudRateSetting::k1200, 1200},
      {BaudRateSetting::k2400, 2400},     {BaudRateSetting::k4800, 4800},
      {BaudRateSetting::k9600, 9600},     {BaudRateSetting::k14400, 14400},
      {BaudRateSetting::k19200, 19200},   {BaudRateSetting::k38400, 38400},
      {BaudRateSetting::k56000, 56000},   {BaudRateSetting::k76500, 57600},
      {BaudRateSetting::k115200, 115200}, {BaudRateSetting::k128000, 128000},
      {BaudRateSetting::k256000, 256000}, {BaudRateSetting::kUser, 31250},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaudRateValue(c.rate, 31250), c.baud) << static_cast<int>(c.rate);
  }
}

// The same bits come back in the other tests: CTS 0x0008 plus DSR 0x0010 gives 0x0018, and all
// nine events give 0x01FF.
TEST(EventMask, EachEventHasItsBit) {
  struct Case {
    SerialEvent event;
    uint32_t bit;
  };
  const Case cases[] = {
      {SerialEvent::kRxChar, 0x0001}, {SerialEvent::kTxEmpty, 0x0004},
      {SerialEvent::kRxFlag, 0x0002}, {SerialEvent::kRing, 0x0100},
      {SerialEvent::kBreak, 0x0040},  {SerialEvent::kCts, 0x0008},
      {SerialEvent::kDsr, 0x0010},    {SerialEvent::kError, 0x0080},
      {SerialEvent::kRlsd, 0x0020},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EventMask(SerialEvents{c.event}), c.bit) << static_cast<int>(c.event);
  }
  EXPECT_EQ(EventMask(SerialEvents::All()), 0x01FFu);
  EXPECT_EQ(EventMask(SerialEvents{SerialEvent::kCts, SerialEvent::kDsr}), 0x0018u);
  EXPECT_EQ(EventMask(SerialEvents{}), 0u);
}

TEST(SerialEvents, IncludeExcludeContains) {
  SerialEvents events{SerialEvent::kCts};
  // Include and Exclude return the set, so calls chain.
  events.Include(SerialEvent::kDsr).Exclude(SerialEvent::kCts);
  EXPECT_FALSE(events.Contains(SerialEvent::kCts));
  EXPECT_TRUE(events.Contains(SerialEvent::kDsr));
  EXPECT_EQ(events, SerialEvents{SerialEvent::kDsr});
  EXPECT_TRUE(SerialEvents{}.Empty());
}

// An event bit appears for each line that differs between before and after and whose event is
// asked for. For example, kCTS to kCTS | kDSR gives only DSR's 0x0010, and 0 to kAll gives 0x0100
// + 0x0020 + 0x0010 + 0x0008 = 0x0138.
TEST(LineChangeEvents, OnlyChangedLinesThatWereAskedFor) {
  using namespace modem_line;
  const uint32_t all = EventMask(SerialEvents::All());
  const uint32_t cts_dsr = EventMask(SerialEvents{SerialEvent::kCts, SerialEvent::kDsr});
  struct Case {
    uint32_t before, after, asked, events;
  };
  const Case cases[] = {
      {0, kCTS, all, 0x0008},
      {kCTS, 0, all, 0x0008},  // switching off is a change as well
      {0, kDSR, all, 0x0010},
      {0, kRLSD, all, 0x0020},
      {0, kRing, all, 0x0100},
      {0, kCTS | kDSR, all, 0x0018},
      {kCTS, kCTS | kDSR, all, 0x0010},  // a line that stays on is no change
      {kCTS | kDSR, kCTS | kDSR, all, 0},
      {0, kAll, all, 0x0138},
      {0, kRLSD | kRing, cts_dsr, 0},  // not asked for
      {0, kAll, cts_dsr, 0x0018},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineChangeEvents(c.before, c.after, c.asked), c.events)
        << std::hex << c.before << " -> " << c.after << " asked " << c.asked;
  }
  // WatchedLines turns an event mask back into line bits. RxChar and Error have no line, so they
  // give 0.
  EXPECT_EQ(WatchedLines(cts_dsr), kCTS | kDSR);
  EXPECT_EQ(WatchedLines(all), kAll);
  EXPECT_EQ(WatchedLines(EventMask(SerialEvents{SerialEvent::kRxChar, SerialEvent::kError})), 0u);
}

// Ports 1 to 4 are ttyS0 to ttyS3, 5 to 12 are ttyUSB0 to ttyUSB7, and 13 to 16 are ttyACM0 to
// ttyACM3. Port 0 and ports above 16 have no device. A path joins folder and name with one slash
// even when the folder ends in one, and is empty without a name.
TEST(ComPortNames, FollowTheTable) {
  struct Case {
    uint8_t port;
    const char* device;
  };
  const Case cases[] = {
      {0, ""},         {1, "ttyS0"},    {4, "ttyS3"}, {5, "ttyUSB0"}, {12, "ttyUSB7"},
      {13, "ttyACM0"}, {16, "ttyACM3"}, {17, ""},     {255, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComPortDeviceName(c.port), c.device) << int{c.port};
  }
  EXPECT_EQ(ComPortDevicePath("/dev", 12), "/dev/ttyUSB7");
  EXPECT_EQ(ComPortDevicePath("/tmp/x/", 1), "/tmp/x/ttyS0");
  EXPECT_EQ(ComPortDevicePath("/dev", 0), "");
  EXPECT_EQ(ComPortDisplayName(5), "COM5 (ttyUSB0)");
  // In "COM12 (...)" the characters at index 3 and 4 are "12".
  EXPECT_EQ(ComPortDisplayName(12).substr(3, 2), "12");  // the number the port list reads
  EXPECT_EQ(ComPortDisplayName(20), "COM20");
}

}  // namespace
}  // namespace bz
