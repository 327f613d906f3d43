/*
 * Implements SerialDevice over a POSIX terminal descriptor with ioctl calls. A table maps TIOCM_*
 * bits to modem_line bits both ways, and Configure rewrites the termios state and then drives DTR
 * and RTS. WaitForLineChange pairs TIOCMIWAIT with a POSIX timer that sends the interrupter's wake
 * signal to the waiting thread, so both a timeout and CancelWait end the blocking call. The
 * factory resolves the port's path, opens it exclusively and asks for low latency.
 */
#include "serial/posix_serial_device.h"

#include <linux/serial.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "serial/exclusive_open.h"
#include "serial/termios_settings.h"

namespace bz {

namespace {

struct LineBit {
  uint32_t line;
  int tiocm;
};
constexpr LineBit kLineBits[] = {
    {modem_line::kCTS, TIOCM_CTS},
    {modem_line::kDSR, TIOCM_DSR},
    {modem_line::kRing, TIOCM_RNG},
    {modem_line::kRLSD, TIOCM_CAR},
};

// A device without modem-control lines answers the modem calls so.
bool NoModemLines(int error) {
  return error == ENOTTY || error == EINVAL;
}

// Sets or clears the one TIOCM output bit in `tiocm`. ENOTTY or EINVAL counts as success, so
// Configure passes on pseudo-terminals; any other failure returns its errno.
int SetModemOutput(int fd, int tiocm, bool on) {
  if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &tiocm) == 0) return 0;
  const int error = errno;
  return NoModemLines(error) ? 0 : error;
}

// Best effort: a failed read or write of the serial flags is ignored, and the flags are written
// only when low latency is not already on.
void AskForLowLatency(int fd) {
  serial_struct info{};
  if (::ioctl(fd, TIOCGSERIAL, &info) != 0) return;
  if (info.flags & ASYNC_LOW_LATENCY) return;
  info.flags |= ASYNC_LOW_LATENCY;
  ::ioctl(fd, TIOCSSERIAL, &info);
}

}  // namespace

// Bits outside the four table entries are dropped; for example, TIOCM_CTS | TIOCM_CAR gives kCTS |
// kRLSD = 0x90.
uint32_t ModemLinesFromTiocm(int tiocm) {
  uint32_t lines = 0;
  for (const LineBit& b : kLineBits) {
    if (tiocm & b.tiocm) lines |= b.line;
  }
  return lines;
}

int TiocmFromModemLines(uint32_t lines) {
  int tiocm = 0;
  for (const LineBit& b : kLineBits) {
    if (lines & b.line) tiocm |= b.tiocm;
  }
  return tiocm;
}

PosixSerialDevice::PosixSerialDevice(int fd) : fd_(fd) {}

int PosixSerialDevice::Configure(const LineSettings& settings) {
  // A non-positive rate is refused before the device is touched. The current termios is read so
  // that BuildTermios keeps the fields it does not set, and the first failing step skips the later
  // ones.
  if (settings.baud <= 0) return EINVAL;
  KernelTermios current;
  if (int error = GetKernelTermios(fd_, &current)) return error;
  if (int error = SetKernelTermios(fd_, BuildTermios(current, settings))) return error;
  if (int error = SetModemOutput(fd_, TIOCM_DTR, settings.dtr)) return error;
  return SetModemOutput(fd_, TIOCM_RTS, settings.flow == FlowControlSetting::kRtsCts);
}

int PosixSerialDevice::GetModemLines(uint32_t* lines) {
  int tiocm = 0;
  if (::ioctl(fd_, TIOCMGET, &tiocm) != 0) return errno;
  *lines = ModemLinesFromTiocm(tiocm);
  return 0;
}

int PosixSerialDevice::GetLineCounters(LineCounters* counters) {
  serial_icounter_struct count{};
  if (::ioctl(fd_, TIOCGICOUNT, &count) != 0) return errno;
  // The kernel's int counters are narrowed to uint32_t; callers compare only differences.
  counters->cts = static_cast<uint32_t>(count.cts);
  counters->dsr = static_cast<uint32_t>(count.dsr);
  counters->ring = static_cast<uint32_t>(count.rng);
  counters->rlsd = static_cast<uint32_t>(count.dcd);
  return 0;
}

int PosixSerialDevice::InQueueCount(int* count) {
  int n = 0;
  if (::ioctl(fd_, FIONREAD, &n) != 0) return errno;
  *count = n;
  return 0;
}

PosixSerialDevice::~PosixSerialDevice() {
  // The timer exists only if a timed wait ran, and it is deleted before the descriptor closes.
  if (wake_timer_) ::timer_delete(*wake_timer_);
  CloseSerialExclusive(fd_);
}

// TIOCMIWAIT has no timeout: a timer of the waiting thread sends it the wake signal, which
// makes the wait return EINTR like CancelWait does (without marking the interrupter).
int PosixSerialDevice::ArmWakeTimer(std::chrono::milliseconds timeout) {
  if (!wake_timer_) {
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = CallInterrupter::WakeSignal();
    event._sigev_un._tid = ::gettid();
    timer_t timer{};
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return errno;
    wake_timer_ = timer;
    wake_thread_ = ::gettid();
  }
  // A call from any other thread gets EINVAL, and WaitForLineChange then blocks without a timeout.
  if (wake_thread_ != ::gettid()) return EINVAL;  // one waiting thread per device
  itimerspec when{};
  // For example, 5 ms becomes 5,000,000 ns, giving tv_sec 0 and tv_nsec 5,000,000; a zero timeout
  // leaves it_value all zero, which disarms the timer.
  const auto ns = std::chrono::nanoseconds(timeout).count();
  when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
  when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
  return ::timer_settime(*wake_timer_, 0, &when, nullptr) == 0 ? 0 : errno;
}

int PosixSerialDevice::WaitForLineChange(uint32_t lines, std::chrono::milliseconds timeout,
                                         const LineCounters* since) {
  const unsigned long mask = static_cast<unsigned long>(TiocmFromModemLines(lines));
  const bool timed = ArmWakeTimer(timeout) == 0;
  const auto started = std::chrono::steady_clock::now();
  const int result = interrupter_.Run([&] {
    // Right before the wait, so that only a system call's entry is left uncovered.
    LineCounters now;
    // If the counters cannot be read, the wait goes ahead without this check.
    if (since && GetLineCounters(&now) == 0 && !(now == *since)) return 0;
    return ::ioctl(fd_, TIOCMIWAIT, mask) == 0 ? 0 : errno;
  });
  // Disarms the timer so a pending expiry cannot signal this thread after the wait has ended.
  if (timed) {
    const itimerspec off{};
    ::timer_settime(*wake_timer_, 0, &off, nullptr);
  }
  if (result == ECANCELED) return EINTR;
  // The timer's signal also arrives as EINTR, and elapsed time tells the two apart: with a 5 ms
  // timeout, an EINTR after 5.2 ms becomes ETIMEDOUT, while one after 2 ms stays EINTR.
  if (result == EINTR && timed && std::chrono::steady_clock::now() - started >= timeout) {
    return ETIMEDOUT;
  }
  return result;
}

void PosixSerialDevice::CancelWait() {
  interrupter_.Interrupt();
}

void PosixSerialDevice::PurgeInput() {
  ::tcflush(fd_, TCIFLUSH);
}

std::string PosixSerialDeviceFactory::DevicePath(uint8_t port) const {
  return ComPortDevicePath(folder_, port);
}

std::unique_ptr<SerialDevice> PosixSerialDeviceFactory::Open(uint8_t port, int* error) {
  const std::string path = DevicePath(port);
  // An empty path gives ENOENT without touching the file system.
  if (path.empty()) {
    *error = ENOENT;
    return nullptr;
  }
  int fd = -1;
  if (int e = OpenSerialExclusive(path, &fd)) {
    *error = e;
    return nullptr;
  }
  AskForLowLatency(fd);
  *error = 0;
  return std::make_unique<PosixSerialDevice>(fd);
}

}  // namespace bz
