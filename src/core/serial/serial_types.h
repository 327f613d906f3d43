#pragma once

#include <cstdint>
#include <initializer_list>

namespace bz {

enum class BaudRateSetting {
  k110,
  k300,
  k600,
  k1200,
  k2400,
  k4800,
  k9600,
  k14400,
  k19200,
  k38400,
  k56000,
  k76500,  // 57600 baud, despite the name
  k115200,
  k128000,
  k256000,
  kUser,  // the value of BaudRateUser
};

// Baud of a rate; `user` is returned for kUser.
int32_t BaudRateValue(BaudRateSetting rate, int32_t user);

// The parity and stop-bit codes follow the declaration order (0 = kNone ... 4 = kSpace,
// 0 = one, 1 = one and a half, 2 = two stop bits).
enum class ParitySetting { kNone, kOdd, kEven, kMark, kSpace };
enum class StopBitsSetting { kOne, kOneAndAHalf, kTwo };
enum class FlowControlSetting { kNone, kRtsCts, kXonXoff };

enum class SerialEvent { kRxChar, kTxEmpty, kRxFlag, kRing, kBreak, kCts, kDsr, kError, kRlsd };

// Communication-event mask bits, as the worker reports them and Dispatch reads them.
namespace com_event {
inline constexpr uint32_t kRxChar = 0x0001;
inline constexpr uint32_t kRxFlag = 0x0002;
inline constexpr uint32_t kTxEmpty = 0x0004;
inline constexpr uint32_t kCTS = 0x0008;
inline constexpr uint32_t kDSR = 0x0010;
inline constexpr uint32_t kRLSD = 0x0020;
inline constexpr uint32_t kBreak = 0x0040;
inline constexpr uint32_t kError = 0x0080;
inline constexpr uint32_t kRing = 0x0100;
}  // namespace com_event

// Bits of the modem status word (ModemStatus, SerialDevice::GetModemLines).
namespace modem_line {
inline constexpr uint32_t kCTS = 0x10;
inline constexpr uint32_t kDSR = 0x20;
inline constexpr uint32_t kRing = 0x40;
inline constexpr uint32_t kRLSD = 0x80;  // carrier detect
inline constexpr uint32_t kAll = kCTS | kDSR | kRing | kRLSD;
}  // namespace modem_line

// A set of SerialEvent.
class SerialEvents {
 public:
  constexpr SerialEvents() = default;
  constexpr SerialEvents(std::initializer_list<SerialEvent> events) {
    for (SerialEvent e : events) Include(e);
  }
  static constexpr SerialEvents All() {
    return {SerialEvent::kRxChar, SerialEvent::kTxEmpty, SerialEvent::kRxFlag,
            SerialEvent::kRing,   SerialEvent::kBreak,   SerialEvent::kCts,
            SerialEvent::kDsr,    SerialEvent::kError,   SerialEvent::kRlsd};
  }
  constexpr bool Contains(SerialEvent e) const { return (bits_ & Bit(e)) != 0; }
  constexpr SerialEvents& Include(SerialEvent e) {
    bits_ = static_cast<uint16_t>(bits_ | Bit(e));
    return *this;
  }
  constexpr SerialEvents& Exclude(SerialEvent e) {
    bits_ = static_cast<uint16_t>(bits_ & ~Bit(e));
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr bool operator==(SerialEvents, SerialEvents) = default;

 private:
  static constexpr uint16_t Bit(SerialEvent e) {
    return static_cast<uint16_t>(1u << static_cast<int>(e));
  }
  uint16_t bits_ = 0;
};

// The communication-event mask asked for by a set of events (kCts -> 0x0008 ...).
uint32_t EventMask(SerialEvents events);

// The modem lines whose changes produce the line events of `event_mask` (CTS, DSR, RLSD, ring).
uint32_t WatchedLines(uint32_t event_mask);

// The line events of `event_mask` that a change of the modem status word from `before` to `after`
// gives: CTS -> 0x0008, DSR -> 0x0010, carrier detect -> 0x0020, ring indicator -> 0x0100.
uint32_t LineChangeEvents(uint32_t before, uint32_t after, uint32_t event_mask);

// What the device is configured with when the port opens.
struct LineSettings {
  int32_t baud = 9600;
  uint8_t data_bits = 8;
  ParitySetting parity = ParitySetting::kNone;
  StopBitsSetting stop_bits = StopBitsSetting::kOne;
  FlowControlSetting flow = FlowControlSetting::kNone;
  bool dtr = true;  // DTR held on while the port is open
  // The receiver off: received bytes are dropped as they arrive, so noise on the data line never
  // fills the receive queue (which would drop RTS under kRtsCts).
  bool discard_input = false;
  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

}  // namespace bz
