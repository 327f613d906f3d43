#pragma once

#include <sys/types.h>
#include <time.h>

#include <optional>
#include <string>

#include "serial/call_interrupter.h"
#include "serial/com_port_names.h"
#include "serial/serial_device.h"

namespace bz {

// A serial device of this machine, held exclusively (see OpenSerialExclusive).
//
// Line changes are awaited with TIOCMIWAIT, which costs no CPU while nothing happens; CancelWait
// and the wait's timeout wake it with a signal (see CallInterrupter). Transitions are counted
// with TIOCGICOUNT. Devices without modem lines (pseudo-terminals) answer the modem-line calls
// with ENOTTY.
class PosixSerialDevice final : public SerialDevice {
 public:
  explicit PosixSerialDevice(int fd);  // takes an exclusively opened descriptor
  ~PosixSerialDevice() override;
  PosixSerialDevice(const PosixSerialDevice&) = delete;
  PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;

  int Configure(const LineSettings& settings) override;
  int GetModemLines(uint32_t* lines) override;
  int GetLineCounters(LineCounters* counters) override;
  int InQueueCount(int* count) override;
  int WaitForLineChange(uint32_t lines, std::chrono::milliseconds timeout,
                        const LineCounters* since = nullptr) override;
  void CancelWait() override;
  void PurgeInput() override;

  int fd() const { return fd_; }

 private:
  int ArmWakeTimer(std::chrono::milliseconds timeout);

  int fd_;
  CallInterrupter interrupter_;
  std::optional<timer_t> wake_timer_;  // created by the first timed wait, for its thread
  pid_t wake_thread_ = 0;
};

// Opens the devices of the port-number table in `folder` and asks the driver for low latency
// (ASYNC_LOW_LATENCY; a driver that refuses is used as it is).
class PosixSerialDeviceFactory final : public SerialDeviceFactory {
 public:
  explicit PosixSerialDeviceFactory(std::string folder = kDefaultDeviceFolder)
      : folder_(std::move(folder)) {}
  std::unique_ptr<SerialDevice> Open(uint8_t port, int* error) override;
  std::string DevicePath(uint8_t port) const override;
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

// TIOCM_* bits to and from the modem status word (modem_line bits).
uint32_t ModemLinesFromTiocm(int tiocm);
int TiocmFromModemLines(uint32_t lines);

}  // namespace bz
