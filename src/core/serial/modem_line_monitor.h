#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/signal.h"
#include "platform/tick_counter.h"
#include "platform/ui_dispatcher.h"
#include "serial/line_event_hand_over.h"
#include "serial/modem_line_watcher.h"
#include "serial/serial_device.h"
#include "serial/serial_errors.h"
#include "serial/serial_types.h"

namespace bz {

// A serial port that watches its modem-status lines.
//
// Open() opens the device of `Port` exclusively, configures it and starts the worker
// ModemLineWatcher, which waits for changes of the lines that `Events` asks for and hands each
// change to the UI thread as a LineEvent stamped where it happened; there it becomes the
// notifications OnRing, OnCTS, OnDSR, OnRLSD (in the order of Dispatch), during which
// CurrentLineEvent() tells the tick and the line status of the change. The component never reads
// or writes data. A device that disappears or fails closes the port (OnClose) and is reported by
// OnDeviceLost.
//
// All members are used on the UI thread, the thread that runs the calls posted to the
// UiDispatcher given at construction; the dispatcher must outlive the component. Properties take
// effect at the next Open(). Destroying the component closes it.
//
// WriteBufSize and ReadBufSize are kept as properties only: the kernel sizes a terminal's queues
// and its XON/XOFF thresholds itself, and there are no read or write time-outs to set (a read
// returns at once with what is there; the component never writes).
class ModemLineMonitor {
 public:
  // `devices` opens the devices; null means the devices of this machine in "/dev". `ticks`
  // stamps the line events and must allow reading from any thread; null means the steady clock.
  explicit ModemLineMonitor(UiDispatcher& ui,
                            std::shared_ptr<SerialDeviceFactory> devices = nullptr,
                            const TickCounter* ticks = nullptr);
  ~ModemLineMonitor();
  ModemLineMonitor(const ModemLineMonitor&) = delete;
  ModemLineMonitor& operator=(const ModemLineMonitor&) = delete;

  // --- published properties
  BaudRateSetting BaudRate() const { return baud_rate_; }
  void SetBaudRate(BaudRateSetting value) { baud_rate_ = value; }
  int32_t BaudRateUser() const { return baud_rate_user_; }
  void SetBaudRateUser(int32_t value) { baud_rate_user_ = value; }
  uint8_t Port() const { return port_; }
  void SetPort(uint8_t value) { port_ = value; }
  ParitySetting Parity() const { return parity_; }
  void SetParity(ParitySetting value) { parity_ = value; }
  StopBitsSetting StopBits() const { return stop_bits_; }
  void SetStopBits(StopBitsSetting value) { stop_bits_ = value; }
  FlowControlSetting FlowControl() const { return flow_control_; }
  void SetFlowControl(FlowControlSetting value) { flow_control_ = value; }
  uint8_t DataBits() const { return data_bits_; }
  void SetDataBits(uint8_t value);  // above 8 stores 8, below 5 stores 5
  SerialEvents Events() const { return events_; }
  void SetEvents(SerialEvents value) { events_ = value; }
  bool EnableDTR() const { return enable_dtr_; }
  void SetEnableDTR(bool value) { enable_dtr_ = value; }
  int32_t WriteBufSize() const { return write_buf_size_; }
  void SetWriteBufSize(int32_t value) { write_buf_size_ = value; }
  int32_t ReadBufSize() const { return read_buf_size_; }
  void SetReadBufSize(int32_t value) { read_buf_size_ = value; }
  // Line changes within this time after a reported one are a bouncing contact (see
  // WatcherOptions); 5 ms unless set.
  void SetBounceHoldOff(std::chrono::milliseconds value) { bounce_hold_off_ = value; }
  // true: the receiver is off and received bytes are dropped as they arrive.
  void SetDiscardInput(bool value) { discard_input_ = value; }

  // True between a successful Open() and the next Close().
  bool Connected() const { return connected_; }

  // Closes first, then opens and configures the device and starts the worker; calls OnOpen.
  // Throws SerialOpenError when the device cannot be opened (missing, held by someone else, not a
  // terminal device, no permission, Port outside 1 to 16: ENOENT) and SerialConfigError when it
  // cannot be configured (also for a baud of 0 or less); the device is then released and the port
  // stays closed. Open() from a notification that Close() dispatches throws SerialOpenError
  // (EBUSY). Both name the device path and the system's reason (see SerialError).
  void Open();

  // Does nothing when the port is not open. Otherwise stops the worker, dispatches the changes it
  // queued, releases the device and calls OnClose.
  void Close();

  // The modem status word of the open device: 0x10 CTS, 0x20 DSR, 0x40 ring, 0x80 carrier
  // detect. 0 when the port is closed or the device cannot tell.
  uint32_t ModemStatus() const;

  // Bytes in the receive queue; 0 when the port is closed or the device cannot tell.
  int InQueCount() const;

  // The line settings Open() applies, from the properties.
  LineSettings CurrentLineSettings() const;

  // --- notifications; the first argument is the sender. OnRxChar gets InQueCount().
  Signal<ModemLineMonitor&, int> OnRxChar;
  Signal<ModemLineMonitor&> OnTxEmpty;
  Signal<ModemLineMonitor&> OnBreak;
  Signal<ModemLineMonitor&> OnRing;
  Signal<ModemLineMonitor&> OnCTS;
  Signal<ModemLineMonitor&> OnDSR;
  Signal<ModemLineMonitor&> OnRLSD;
  Signal<ModemLineMonitor&> OnRxFlag;
  Signal<ModemLineMonitor&> OnError;
  Signal<ModemLineMonitor&> OnOpen;
  Signal<ModemLineMonitor&> OnClose;
  // The device disappeared or failed (the errno value); the port has closed (OnClose ran).
  Signal<ModemLineMonitor&, int> OnDeviceLost;

  // The line event being dispatched; null outside a dispatch of the worker's events.
  const LineEvent* CurrentLineEvent() const { return current_event_; }
  // The device path of the port, for messages.
  std::string DevicePath() const;

  // Runs the notifications of an event mask, in this order, each only if its bit is set and it
  // has subscribers: OnRxChar, OnTxEmpty, OnBreak, OnRing, OnCTS, OnDSR, OnRxFlag, OnRLSD, OnError.
  // Stops early when a notification closed or reopened the port.
  void Dispatch(uint32_t events);
  // The same for one of the worker's events; CurrentLineEvent() is `event` meanwhile.
  void Dispatch(const LineEvent& event);

 private:
  struct Link {
    ModemLineMonitor* port;
  };

  void ServeHandOver();  // on the UI thread, from a call the worker posted

  UiDispatcher& ui_;
  SteadyTickCounter steady_ticks_;
  const TickCounter& ticks_;
  std::shared_ptr<SerialDeviceFactory> devices_;
  std::shared_ptr<Link> link_;

  BaudRateSetting baud_rate_ = BaudRateSetting::k9600;
  int32_t baud_rate_user_ = 28800;
  uint8_t port_ = 1;
  ParitySetting parity_ = ParitySetting::kNone;
  StopBitsSetting stop_bits_ = StopBitsSetting::kOne;
  FlowControlSetting flow_control_ = FlowControlSetting::kNone;
  uint8_t data_bits_ = 8;
  SerialEvents events_ = SerialEvents::All();
  bool enable_dtr_ = true;
  std::chrono::milliseconds bounce_hold_off_{5};
  bool discard_input_ = false;
  int32_t write_buf_size_ = 2048;
  int32_t read_buf_size_ = 2048;

  std::unique_ptr<SerialDevice> device_;
  std::shared_ptr<LineEventHandOver> hand_over_;
  std::unique_ptr<ModemLineWatcher> thread_;
  bool connected_ = false;
  bool closing_ = false;
  const LineEvent* current_event_ = nullptr;
  uint64_t connection_ = 0;  // counts opens; a notification that reopened the port changes it
};

}  // namespace bz
