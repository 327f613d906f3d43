#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "serial/line_event_hand_over.h"
#include "serial/serial_device.h"

namespace bz {

// The worker of an open serial port: waits for changes of the modem lines that `event_mask` asks
// for, turns each change into line events (LineChangeEvents) and hands them to the UI thread
// through `hand_over`, waiting until they were dispatched.
//
// It waits with SerialDevice::WaitForLineChange; a device that cannot wait (ENOTTY, EINVAL) is
// polled every millisecond instead. A device that has gone (EIO, ENXIO, ENODEV) or fails
// otherwise ends the worker quietly; one without modem lines (ENOTTY) leaves it idle until
// Stop(). After its loop it discards received data (PurgeInput).
class ModemLineWatcher {
 public:
  ModemLineWatcher(SerialDevice& device, uint32_t event_mask,
                   std::shared_ptr<LineEventHandOver> hand_over);
  // Stops the worker and waits for it. A pending hand-over is not dispatched here:
  // ModemLineMonitor::Close serves it before it destroys the worker.
  ~ModemLineWatcher();
  ModemLineWatcher(const ModemLineWatcher&) = delete;
  ModemLineWatcher& operator=(const ModemLineWatcher&) = delete;

  // Asks the worker to end and wakes it. Callable any number of times: a wake-up can be lost
  // when it lands just before the worker blocks, so whoever waits for the end repeats it.
  void Stop();

  static constexpr std::chrono::microseconds kPollInterval{1000};

 private:
  void Execute();

  SerialDevice& device_;
  const uint32_t event_mask_;
  std::shared_ptr<LineEventHandOver> hand_over_;
  std::thread thread_;
};

}  // namespace bz
