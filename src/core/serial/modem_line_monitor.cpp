#include "serial/modem_line_monitor.h"

#include <cerrno>
#include <exception>

#include "serial/com_port_names.h"
#include "serial/posix_serial_device.h"

namespace bz {

namespace {

// Reports a taken hand-over done even when a notification throws, so the worker goes on.
class DoneOnExit {
 public:
  DoneOnExit(LineEventHandOver& hand_over, uint64_t sequence)
      : hand_over_(hand_over), sequence_(sequence) {}
  ~DoneOnExit() { hand_over_.Done(sequence_); }
  DoneOnExit(const DoneOnExit&) = delete;
  DoneOnExit& operator=(const DoneOnExit&) = delete;

 private:
  LineEventHandOver& hand_over_;
  uint64_t sequence_;
};

}  // namespace

ModemLineMonitor::ModemLineMonitor(UiDispatcher& ui, std::shared_ptr<SerialDeviceFactory> devices)
    : ui_(ui),
      devices_(devices ? std::move(devices) : std::make_shared<PosixSerialDeviceFactory>()),
      link_(std::make_shared<Link>(Link{this})) {}

ModemLineMonitor::~ModemLineMonitor() {
  try {
    Close();
  } catch (...) {
    // a notification that threw while closing; the port is closed regardless
  }
  link_->port = nullptr;  // calls still queued on the UI thread find nothing to serve
}

void ModemLineMonitor::SetDataBits(uint8_t value) {
  if (value > 8) value = 8;
  if (value < 5) value = 5;
  data_bits_ = value;
}

LineSettings ModemLineMonitor::CurrentLineSettings() const {
  LineSettings s;
  s.baud = BaudRateValue(baud_rate_, baud_rate_user_);
  s.data_bits = data_bits_;
  s.parity = parity_;
  s.stop_bits = stop_bits_;
  s.flow = flow_control_;
  s.dtr = enable_dtr_;
  return s;
}

std::string ModemLineMonitor::DevicePath() const {
  std::string path = devices_->DevicePath(port_);
  return path.empty() ? ComPortDisplayName(port_) : path;
}

void ModemLineMonitor::Open() {
  if (closing_) throw SerialOpenError(EBUSY, DevicePath());
  Close();

  int error = 0;
  std::unique_ptr<SerialDevice> device = devices_->Open(port_, &error);
  if (!device) throw SerialOpenError(error != 0 ? error : EIO, DevicePath());

  const LineSettings settings = CurrentLineSettings();
  if (settings.baud <= 0) throw SerialConfigError(EINVAL, DevicePath());
  if (int e = device->Configure(settings)) throw SerialConfigError(e, DevicePath());

  device_ = std::move(device);
  hand_over_ = std::make_shared<LineEventHandOver>([ui = &ui_, link = link_] {
    ui->Post([link] {
      if (link->port) link->port->ServeHandOver();
    });
  });
  thread_ = std::make_unique<ModemLineWatcher>(*device_, EventMask(events_), hand_over_);
  connected_ = true;
  ++connection_;
  OnOpen(*this);
}

void ModemLineMonitor::Close() {
  if (!connected_ || closing_) return;
  closing_ = true;
  std::exception_ptr failure;
  const std::shared_ptr<LineEventHandOver> hand_over = hand_over_;
  thread_->Stop();
  // Serve the worker while waiting for it: a change it is handing over is dispatched now.
  for (;;) {
    if (auto parked = hand_over->Take()) {
      DoneOnExit done(*hand_over, parked->sequence);
      try {
        Dispatch(parked->events);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
      continue;
    }
    if (hand_over->Ended()) break;
    hand_over->AwaitParkedOrEnd(std::chrono::milliseconds(2));
    thread_->Stop();  // again, in case the first wake-up came before the worker blocked
  }
  thread_.reset();
  hand_over_.reset();
  device_.reset();
  connected_ = false;
  closing_ = false;
  OnClose(*this);
  if (failure) std::rethrow_exception(failure);
}

void ModemLineMonitor::ServeHandOver() {
  const std::shared_ptr<LineEventHandOver> hand_over = hand_over_;
  if (!hand_over) return;
  while (auto parked = hand_over->Take()) {
    DoneOnExit done(*hand_over, parked->sequence);
    Dispatch(parked->events);
  }
}

void ModemLineMonitor::Dispatch(uint32_t events) {
  const uint64_t connection = connection_;
  auto same_port = [&] { return connected_ && connection_ == connection; };
  using Handler = Signal<ModemLineMonitor&> ModemLineMonitor::*;
  struct Entry {
    uint32_t bit;
    Handler handler;
  };
  static const Entry kOrder[] = {
      {com_event::kTxEmpty, &ModemLineMonitor::OnTxEmpty},
      {com_event::kBreak, &ModemLineMonitor::OnBreak},
      {com_event::kRing, &ModemLineMonitor::OnRing},
      {com_event::kCTS, &ModemLineMonitor::OnCTS},
      {com_event::kDSR, &ModemLineMonitor::OnDSR},
      {com_event::kRxFlag, &ModemLineMonitor::OnRxFlag},
      {com_event::kRLSD, &ModemLineMonitor::OnRLSD},
      {com_event::kError, &ModemLineMonitor::OnError},
  };
  if ((events & com_event::kRxChar) && OnRxChar) {
    OnRxChar(*this, InQueCount());
    if (!same_port()) return;
  }
  for (const Entry& e : kOrder) {
    if (!(events & e.bit)) continue;
    const Signal<ModemLineMonitor&>& notification = this->*(e.handler);
    if (!notification) continue;
    notification(*this);
    if (!same_port()) return;
  }
}

uint32_t ModemLineMonitor::ModemStatus() const {
  uint32_t lines = 0;
  if (!device_ || device_->GetModemLines(&lines) != 0) return 0;
  return lines;
}

int ModemLineMonitor::InQueCount() const {
  int count = 0;
  if (!device_ || device_->InQueueCount(&count) != 0) return 0;
  return count;
}

}  // namespace bz
