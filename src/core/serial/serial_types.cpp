#include "serial/serial_types.h"

#include "serial/serial_device.h"

namespace bz {

int32_t BaudRateValue(BaudRateSetting rate, int32_t user) {
  switch (rate) {
    case BaudRateSetting::br110:
      return 110;
    case BaudRateSetting::br300:
      return 300;
    case BaudRateSetting::br600:
      return 600;
    case BaudRateSetting::br1200:
      return 1200;
    case BaudRateSetting::br2400:
      return 2400;
    case BaudRateSetting::br4800:
      return 4800;
    case BaudRateSetting::br9600:
      return 9600;
    case BaudRateSetting::br14400:
      return 14400;
    case BaudRateSetting::br19200:
      return 19200;
    case BaudRateSetting::br38400:
      return 38400;
    case BaudRateSetting::br56000:
      return 56000;
    case BaudRateSetting::br76500:
      return 57600;
    case BaudRateSetting::br115200:
      return 115200;
    case BaudRateSetting::br128000:
      return 128000;
    case BaudRateSetting::br256000:
      return 256000;
    case BaudRateSetting::brUser:
      return user;
  }
  return user;
}

uint32_t EventMask(SerialEvents events) {
  struct Entry {
    SerialEvent event;
    uint32_t bit;
  };
  static constexpr Entry kTable[] = {
      {SerialEvent::evRxChar, com_event::kRxChar}, {SerialEvent::evTxEmpty, com_event::kTxEmpty},
      {SerialEvent::evRxFlag, com_event::kRxFlag}, {SerialEvent::evRing, com_event::kRing},
      {SerialEvent::evBreak, com_event::kBreak},   {SerialEvent::evCTS, com_event::kCTS},
      {SerialEvent::evDSR, com_event::kDSR},       {SerialEvent::evError, com_event::kError},
      {SerialEvent::evRLSD, com_event::kRLSD},
  };
  uint32_t mask = 0;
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

uint32_t WatchedLines(uint32_t event_mask) {
  uint32_t lines = 0;
  for (const LineEvent& e : kLineEvents) {
    if (event_mask & e.event) lines |= e.line;
  }
  return lines;
}

uint32_t LineChangeEvents(uint32_t before, uint32_t after, uint32_t event_mask) {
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
    default:
      return 0;
  }
}

}  // namespace bz
