/*
 * Maps the serial setting and event types to numbers: baud enum values to rates, a SerialEvents
 * set to com_event bits, and line-event bits to the modem lines they watch. It also turns a change
 * of the modem status word into line events, and reads one line's transition counter.
 */
#include "serial/serial_types.h"

#include "serial/serial_device.h"

namespace bz {

int32_t BaudRateValue(BaudRateSetting rate, int32_t user) {
  switch (rate) {
    case BaudRateSetting::k110:
      return 110;
    case BaudRateSetting::k300:
      return 300;
    case BaudRateSetting::k600:
      return 600;
    case BaudRateSetting::k1200:
      return 1200;
    case BaudRateSetting::k2400:
      return 2400;
    case BaudRateSetting::k4800:
      return 4800;
    case BaudRateSetting::k9600:
      return 9600;
    case BaudRateSetting::k14400:
      return 14400;
    case BaudRateSetting::k19200:
      return 19200;
    case BaudRateSetting::k38400:
      return 38400;
    case BaudRateSetting::k56000:
      return 56000;
    case BaudRateSetting::k76500:
      return 57600;
    case BaudRateSetting::k115200:
      return 115200;
    case BaudRateSetting::k128000:
      return 128000;
    case BaudRateSetting::k256000:
      return 256000;
    case BaudRateSetting::kUser:
      return user;
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer, which
  // falls back to the user rate.
  return user;
}

uint32_t EventMask(SerialEvents events) {
  struct Entry {
    SerialEvent event;
    uint32_t bit;
  };
  static constexpr Entry kTable[] = {
      {SerialEvent::kRxChar, com_event::kRxChar}, {SerialEvent::kTxEmpty, com_event::kTxEmpty},
      {SerialEvent::kRxFlag, com_event::kRxFlag}, {SerialEvent::kRing, com_event::kRing},
      {SerialEvent::kBreak, com_event::kBreak},   {SerialEvent::kCts, com_event::kCTS},
      {SerialEvent::kDsr, com_event::kDSR},       {SerialEvent::kError, com_event::kError},
      {SerialEvent::kRlsd, com_event::kRLSD},
  };
  uint32_t mask = 0;
  // For example, {kCts, kRing} gives 0x0008 | 0x0100 = 0x0108.
  for (const Entry& e : kTable) {
    if (events.Contains(e.event)) mask |= e.bit;
  }
  return mask;
}

namespace {
struct LineEvent {
  uint32_t line;
  uint32_t event;
};
constexpr LineEvent kLineEvents[] = {
    {modem_line::kCTS, com_event::kCTS},
    {modem_line::kDSR, com_event::kDSR},
    {modem_line::kRLSD, com_event::kRLSD},
    {modem_line::kRing, com_event::kRing},
};
}  // namespace

// For example, a mask of 0x0008 | 0x0020 watches kCTS | kRLSD = 0x90; bits that are not line
// events, such as kRxChar, are ignored.
uint32_t WatchedLines(uint32_t event_mask) {
  uint32_t lines = 0;
  for (const LineEvent& e : kLineEvents) {
    if (event_mask & e.event) lines |= e.line;
  }
  return lines;
}

uint32_t LineChangeEvents(uint32_t before, uint32_t after, uint32_t event_mask) {
  // A line counts only if its level differs and its event is in the mask: CTS going off with kCTS
  // asked gives 0x0008, and the same change without it gives 0.
  const uint32_t changed = before ^ after;
  uint32_t events = 0;
  for (const LineEvent& e : kLineEvents) {
    if ((changed & e.line) && (event_mask & e.event)) events |= e.event;
  }
  return events;
}

uint32_t LineCounters::Of(uint32_t line) const {
  switch (line) {
    case modem_line::kCTS:
      return cts;
    case modem_line::kDSR:
      return dsr;
    case modem_line::kRing:
      return ring;
    case modem_line::kRLSD:
      return rlsd;
    // Anything but a single line bit, including 0 or kAll, reads as 0.
    default:
      return 0;
  }
}

}  // namespace bz
