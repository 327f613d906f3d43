#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "serial/serial_types.h"

namespace bz {

// How often each input line has changed since the driver started counting (TIOCGICOUNT). The
// counters wrap; only their differences mean something.
struct LineCounters {
  uint32_t cts = 0;
  uint32_t dsr = 0;
  uint32_t ring = 0;
  uint32_t rlsd = 0;
  // The counter of one modem_line bit.
  uint32_t Of(uint32_t line) const;
  friend bool operator==(const LineCounters&, const LineCounters&) = default;
};

// One open serial device, held exclusively. Operations return 0 or an errno value.
//
// The serial port's worker thread calls WaitForLineChange and GetModemLines while the UI thread
// may call GetModemLines, InQueueCount and CancelWait; implementations must allow that.
// Errors that mean the device has gone (EIO, ENXIO, ENODEV) are reported as such.
class SerialDevice {
 public:
  virtual ~SerialDevice() = default;  // releases the device

  // Applies the line settings and sets the modem outputs (DTR as asked, RTS on for kRtsCts and
  // off otherwise). A device without modem-control lines accepts the settings without them.
  virtual int Configure(const LineSettings& settings) = 0;

  // The modem status word: modem_line::kCTS, kDSR, kRing, kRLSD.
  virtual int GetModemLines(uint32_t* lines) = 0;

  // The transition counters of the input lines. ENOTTY or EINVAL when the driver keeps none
  // (pseudo-terminals, some USB adapters); the caller then compares levels.
  virtual int GetLineCounters(LineCounters* counters) = 0;

  // Number of bytes waiting in the receive queue.
  virtual int InQueueCount(int* count) = 0;

  // Blocks until one of `lines` (modem_line bits) changes or `timeout` has passed. Returns 0 after
  // a change, ETIMEDOUT after the timeout, EINTR when woken without one (CancelWait, a signal),
  // ENOTTY or EINVAL when the device cannot wait for line changes (the caller then polls
  // GetModemLines), and other errno values on failure. A change that happened before the wait
  // began does not wake it, unless `since` is given: then the counters are compared with it as
  // the very last step before blocking, and a difference returns 0 at once. That leaves no gap
  // between the caller's last look and the wait in which a change would wait for the timeout.
  virtual int WaitForLineChange(uint32_t lines, std::chrono::milliseconds timeout,
                                const LineCounters* since = nullptr) = 0;

  // Makes a running WaitForLineChange return EINTR; every later one returns EINTR at once.
  // Callable from any thread, any number of times. A wake-up can still be lost if it lands just
  // before the waiting thread blocks; callers repeat it until the waiter has come back.
  virtual void CancelWait() = 0;

  // Discards received data not yet read.
  virtual void PurgeInput() = 0;
};

class SerialDeviceFactory {
 public:
  virtual ~SerialDeviceFactory() = default;
  // Opens the device of port number `port` (COM1 = 1) for reading and writing, exclusively, only
  // if it exists. Returns null and sets `*error` to an errno value on failure.
  virtual std::unique_ptr<SerialDevice> Open(uint8_t port, int* error) = 0;
  // The device path Open() uses for port number `port`, for error messages; empty when the port
  // number names no device.
  virtual std::string DevicePath(uint8_t port) const = 0;
};

}  // namespace bz
