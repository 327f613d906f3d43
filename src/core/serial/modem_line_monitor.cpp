/*
 * Runs the UI-thread side of a watched serial port. Open configures a device, creates the
 * hand-over and starts the ModemLineWatcher. The worker's queued LineEvents come back through
 * calls posted to the UiDispatcher, which ServeHandOver drains into notifications via Dispatch.
 * Posted calls reach the port only through the shared Link, which the destructor empties.
 * connection_ lets each notification loop notice a close or reopen and stop.
 */
#include "serial/modem_line_monitor.h"

#include <cerrno>
#include <exception>

#include "serial/com_port_names.h"
#include "serial/posix_serial_device.h"

namespace bz {

namespace {

// Serving the hand-over: when a notification throws, the events left are served by a new call.
class WakeAgainOnThrow {
 public:
  // Remembers how many exceptions were already in flight, so the destructor reacts only to one
  // thrown inside its scope.
  explicit WakeAgainOnThrow(LineEventHandOver& hand_over)
      : hand_over_(hand_over), exceptions_(std::uncaught_exceptions()) {}
  ~WakeAgainOnThrow() {
    // If events remain, wake_pending_ is still set and no later Deliver would wake the UI for
    // them. If none remain, the flag is cleared so that the next Deliver wakes the UI.
    if (std::uncaught_exceptions() > exceptions_) hand_over_.WakeAgainIfPending();
  }
  WakeAgainOnThrow(const WakeAgainOnThrow&) = delete;
  WakeAgainOnThrow& operator=(const WakeAgainOnThrow&) = delete;

 private:
  LineEventHandOver& hand_over_;
  int exceptions_;
};

}  // namespace

ModemLineMonitor::ModemLineMonitor(UiDispatcher& ui, std::shared_ptr<SerialDeviceFactory> devices,
                                   const TickCounter* ticks)
    : ui_(ui),
      ticks_(ticks ? *ticks : steady_ticks_),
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
  s.discard_input = discard_input_;
  return s;
}

std::string ModemLineMonitor::DevicePath() const {
  std::string path = devices_->DevicePath(port_);
  // When the factory gives no path, the display name, such as "COM17", stands in for it.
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
  // On either throw `device` goes out of scope here and releases the device; no member has been
  // changed since Close.
  if (int e = device->Configure(settings)) throw SerialConfigError(e, DevicePath());

  device_ = std::move(device);
  // The wake callback holds the Link rather than this, so a call that runs after the monitor is
  // gone finds a null port and does nothing.
  hand_over_ = std::make_shared<LineEventHandOver>([ui = &ui_, link = link_] {
    ui->Post([link] {
      if (link->port) link->port->ServeHandOver();
    });
  });
  // The watcher keeps a reference to *device_, so Close must destroy thread_ before device_.
  thread_ = std::make_unique<ModemLineWatcher>(
      *device_, ticks_, WatcherOptions{EventMask(events_), bounce_hold_off_, discard_input_},
      hand_over_);
  connected_ = true;
  ++connection_;
  OnOpen(*this);
}

void ModemLineMonitor::Close() {
  if (!connected_ || closing_) return;
  closing_ = true;
  std::exception_ptr failure;
  const std::shared_ptr<LineEventHandOver> hand_over = hand_over_;
  thread_.reset();  // stops the worker and waits for it; it never waits for this thread
  // Changes the worker queued are dispatched now, before the port reports itself closed.
  while (auto event = hand_over->Take()) {
    try {
      Dispatch(*event);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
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
  const uint64_t connection = connection_;
  {
    WakeAgainOnThrow wake_again(*hand_over);
    while (auto event = hand_over->Take()) {
      Dispatch(*event);
      // A close or reopen by the notification has already drained this queue inside Close, so
      // nothing is left to serve.
      if (!connected_ || connection_ != connection) return;  // closed or reopened meanwhile
    }
  }
  // This check comes only after the queue is empty, so changes seen before the loss are dispatched
  // first. A second posted call finds hand_over_ reset by Close and returns.
  if (const std::optional<int> error = hand_over->Lost()) {
    std::exception_ptr failure;
    try {
      Close();
    } catch (...) {
      failure = std::current_exception();
    }
    OnDeviceLost(*this, *error);
    if (failure) std::rethrow_exception(failure);
  }
}

void ModemLineMonitor::Dispatch(const LineEvent& event) {
  // Saved and restored on return or throw, so a nested dispatch leaves CurrentLineEvent pointing
  // at the outer event.
  const LineEvent* outer = current_event_;
  current_event_ = &event;
  struct Restore {
    const LineEvent*& slot;
    const LineEvent* value;
    ~Restore() { slot = value; }
  } restore{current_event_, outer};
  Dispatch(event.events);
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
  // OnRxChar goes first and gets the receive queue count read at this moment.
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
