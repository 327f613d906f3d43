// The serial port that carries the light barriers: start barrier DTR to DSR,
// finish barrier RTS to CTS.
#include "serial/com_errors.h"
#include "serial/posix_serial_device.h"
#include "windows/main_window.h"

namespace bz::app {

void MainWindow::CreateComPort() {
  com_port_ = std::make_unique<TComPort>(ui_dispatcher_, std::make_shared<PosixSerialDeviceFactory>(
                                                             options_.device_folder.toStdString()));
  TComPort& port = *com_port_;
  port.SetBaudRate(TBaudRate::br9600);
  port.SetBaudRateUser(28800);
  port.SetPort(0);
  port.SetParity(TParity::prNone);
  port.SetStopBits(TStopBits::sbOneStopBit);
  port.SetFlowControl(TFlowControl::fcRtsCts);
  port.SetDataBits(5);
  port.SetEvents(TEvents{TEvent::evCTS, TEvent::evDSR});
  port.SetEnableDTR(true);
  port.SetWriteBufSize(64);
  port.SetReadBufSize(64);

  port.OnCTS = [this](TComPort&) { barriers_->ComPortHARD(); };
  port.OnDSR = [this](TComPort&) { barriers_->ComPortHARD(); };
  port.OnOpen = [this](TComPort&) { barriers_->ComPortOpen(); };
  port.OnClose = [this](TComPort&) { barriers_->ComPortClose(); };
  barriers_->ModemStatus = [this] { return com_port_->ModemStatus(); };
}

void MainWindow::OpenComPortAtStart() {
  if (settings_.Port == 0) return;
  com_port_->SetPort(settings_.Port);
  try {
    com_port_->Open();
  } catch (const EComError&) {
    // A barrier port that cannot be opened leaves the keys and buttons working.
  }
}

void MainWindow::CloseComPort() {
  if (!com_port_) return;
  try {
    com_port_->Close();
  } catch (const EComError&) {
  }
}

void MainWindow::ReopenComPort(uint8_t port) {
  com_port_->SetPort(port);
  if (port == 0) return;
  try {
    com_port_->Open();
  } catch (const EComError&) {
  }
}

}  // namespace bz::app
