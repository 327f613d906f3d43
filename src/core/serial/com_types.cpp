/*
 * Converts the component's enumerated settings into numbers: a baud rate choice into bits per
 * second, and a set of events into a com_event bit mask. That mask then gives the modem_line bits
 * to watch and the events that a change of line levels raises. The last two share one table that
 * pairs each modem line with its event, so a line is watched exactly when its event is asked for.
 */
#include "serial/com_types.h"

namespace bz {

int32_t BaudRateValue(TBaudRate rate, int32_t user) {
  switch (rate) {
    case TBaudRate::br110:
      return 110;
    case TBaudRate::br300:
      return 300;
    case TBaudRate::br600:
      return 600;
    case TBaudRate::br1200:
      return 1200;
    case TBaudRate::br2400:
      return 2400;
    case TBaudRate::br4800:
      return 4800;
    case TBaudRate::br9600:
      return 9600;
    case TBaudRate::br14400:
      return 14400;
    case TBaudRate::br19200:
      return 19200;
    case TBaudRate::br38400:
      return 38400;
    case TBaudRate::br56000:
      return 56000;
    case TBaudRate::br76500:
      return 57600;
    case TBaudRate::br115200:
      return 115200;
    case TBaudRate::br128000:
      return 128000;
    case TBaudRate::br256000:
      return 256000;
    case TBaudRate::brUser:
      return user;
  }
  // Reached only for a value outside the enumerators; it falls back to the user rate, as brUser
  // does.
  return user;
}

uint32_t EventMask(TEvents events) {
  struct Entry {
    TEvent event;
    uint32_t bit;
  };
  static constexpr Entry kTable[] = {
      {TEvent::evRxChar, com_event::kRxChar}, {TEvent::evTxEmpty, com_event::kTxEmpty},
      {TEvent::evRxFlag, com_event::kRxFlag}, {TEvent::evRing, com_event::kRing},
      {TEvent::evBreak, com_event::kBreak},   {TEvent::evCTS, com_event::kCTS},
      {TEvent::evDSR, com_event::kDSR},       {TEvent::evError, com_event::kError},
      {TEvent::evRLSD, com_event::kRLSD},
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
  // Example: before CTS, after CTS and DSR, and a mask with only kCTS and kDSR: changed is DSR, so
  // only kDSR is returned. A changed line whose event is not in the mask raises nothing.
  const uint32_t changed = before ^ after;
  uint32_t events = 0;
  for (const LineEvent& e : kLineEvents) {
    if ((changed & e.line) && (event_mask & e.event)) events |= e.event;
  }
  return events;
}

}  // namespace bz
