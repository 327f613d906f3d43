// The serial port that carries the light barriers: start barrier DTR to DSR,
// finish barrier RTS to CTS.
#include "serial/serial_errors.h"
#include "serial/posix_serial_device.h"
#include "windows/main_window.h"

namespace bz::app {

void MainWindow::CreateComPort() {
  com_port_ = std::make_unique<ModemLineMonitor>(ui_dispatcher_, std::make_shared<PosixSerialDeviceFactory>(
                                                             options_.device_folder.toStdString()));
  ModemLineMonitor& port = *com_port_;
  port.SetBaudRate(BaudRateSetting::br9600);
  port.SetBaudRateUser(28800);
  port.SetPort(0);
  port.SetParity(ParitySetting::prNone);
  port.SetStopBits(StopBitsSetting::sbOneStopBit);
  port.SetFlowControl(FlowControlSetting::fcRtsCts);
  port.SetDataBits(5);
  port.SetEvents(SerialEvents{SerialEvent::evCTS, SerialEvent::evDSR});
  port.SetEnableDTR(true);
  port.SetWriteBufSize(64);
  port.SetReadBufSize(64);

  port.OnCTS = [this](ModemLineMonitor&) { barriers_->OnModemLinesChanged(); };
  port.OnDSR = [this](ModemLineMonitor&) { barriers_->OnModemLinesChanged(); };
  port.OnOpen = [this](ModemLineMonitor&) { barriers_->OnPortOpened(); };
  port.OnClose = [this](ModemLineMonitor&) { barriers_->OnPortClosed(); };
  barriers_->ModemStatus = [this] { return com_port_->ModemStatus(); };
}

void MainWindow::OpenComPortAtStart() {
  if (settings_.port == 0) return;
  com_port_->SetPort(settings_.port);
  try {
    com_port_->Open();
  } catch (const SerialError&) {
    // A barrier port that cannot be opened leaves the keys and buttons working.
  }
}

void MainWindow::CloseComPort() {
  if (!com_port_) return;
  try {
    com_port_->Close();
  } catch (const SerialError&) {
  }
}

void MainWindow::ReopenComPort(uint8_t port) {
  com_port_->SetPort(port);
  if (port == 0) return;
  try {
    com_port_->Open();
  } catch (const SerialError&) {
  }
}

}  // namespace bz::app
