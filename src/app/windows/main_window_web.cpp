// The live results on the network: the server, the snapshots it is given and the address shown.
#include <QLabel>
#include <QNetworkInterface>
#include <QPixmap>
#include <QUdpSocket>

#include "results/results_controller.h"
#include "web/lan_address.h"
#include "web/live_results_server.h"
#include "web/qr_code_image.h"
#include "web/race_snapshot.h"
#include "windows/main_window.h"

namespace bz::app {
namespace {

constexpr int kLiveQrSize = 66;

// The address the phones reach this machine at (PickLanAddress); the loopback when there is none.
QString NetworkAddress() {
  std::vector<InterfaceAddress> addresses;
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    const auto flags = interface.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack)) {
      continue;
    }
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      addresses.push_back({interface.name().toStdString(), entry.ip().toString().toStdString()});
    }
  }
  // The address the system sends from by default: a datagram socket "connected" to an address
  // outside picks its route; nothing is sent.
  std::optional<std::string> routed;
  QUdpSocket probe;
  probe.connectToHost(QHostAddress("192.0.2.1"), 9);
  if (probe.state() == QAbstractSocket::ConnectedState) {
    routed = probe.localAddress().toString().toStdString();
  }
  const std::optional<std::string> picked = PickLanAddress(addresses, routed);
  return picked ? QString::fromStdString(*picked)
                : QHostAddress(QHostAddress::LocalHost).toString();
}

}  // namespace

void MainWindow::BuildLiveResultsPanel(QWidget* top_bar) {
  live_address_label_ = new QLabel(top_bar);
  live_address_label_->setObjectName("liveAddressLabel");
  live_address_label_->setFixedSize(200, 38);
  live_address_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  live_address_label_->setWordWrap(true);
  live_address_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  live_address_label_->hide();
  live_qr_label_ = new QLabel(race_panel_);
  live_qr_label_->setObjectName("liveQrCode");
  live_qr_label_->resize(kLiveQrSize, kLiveQrSize);
  live_qr_label_->setAlignment(Qt::AlignCenter);
  live_qr_label_->hide();
  ConnectLiveResults();
  StartLiveResults();
}

void MainWindow::ConnectLiveResults() {
  // Every change the page shows: rows (start, stop, accident, edits, clearing), the lanes'
  // states (reset) and their start numbers.
  session_.Protocol().OnChanged += [this](ProtocolTable&) { ScheduleLivePublish(); };
  session_.Race().OnCommandDone +=
      [this](RaceControl&, const RaceCommandReport&) { ScheduleLivePublish(); };
  for (LaneId id : {LaneId::One, LaneId::Two}) {
    session_.Lane(id).OnStartNumbersChanged += [this](LaneTimer&) { ScheduleLivePublish(); };
    session_.Lane(id).OnRunStarted += [this](LaneTimer&) { ScheduleLivePublish(); };
  }
}

void MainWindow::StartLiveResults() {
  const int port = settings_.web_port;
  if (port <= 0) {
    live_server_.reset();
    live_address_label_->hide();
    live_qr_label_->hide();
    return;
  }
  if (!live_server_) live_server_ = std::make_unique<LiveResultsServer>(ticks_);
  const QHostAddress listen_on =
      settings_.web_lan ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
  const QString error = live_server_->Start(listen_on, static_cast<quint16>(port));
  live_address_label_->show();
  if (!error.isEmpty()) {
    // The race goes on without the live results; the operator sees why they are missing.
    live_server_.reset();
    live_address_label_->setStyleSheet("color: #C00000;");
    live_address_label_->setText("Live-Ergebnisse aus: " + error);
    live_qr_label_->hide();
    return;
  }
  const QString host =
      settings_.web_lan ? NetworkAddress() : QHostAddress(QHostAddress::LocalHost).toString();
  const QString address = QString("http://%1:%2/").arg(host).arg(live_server_->Port());
  live_address_label_->setStyleSheet("color: black;");
  live_address_label_->setText("Live: " + address);
  // Two pixels a module and a margin of two: the code fits the free corner right of the stop
  // button at the window's smallest width, and a phone reads it from a hand's width away.
  live_qr_label_->setPixmap(QPixmap::fromImage(QrCodeImage(address, 2, 2)));
  live_qr_label_->setToolTip(address);
  live_qr_label_->show();
  PublishLiveResults();
}

void MainWindow::ScheduleLivePublish() {
  if (!live_server_ || live_publish_posted_) return;
  live_publish_posted_ = true;
  // Once the command is done, so that its many changes give one snapshot.
  QMetaObject::invokeMethod(
      this,
      [this] {
        live_publish_posted_ = false;
        PublishLiveResults();
      },
      Qt::QueuedConnection);
}

void MainWindow::PublishLiveResults() {
  if (!live_server_) return;
  RaceSnapshot snapshot =
      TakeRaceSnapshot(session_, settings_.title, paths_.title, ++live_version_);
  if (results_) results_->AddClassResults(snapshot);
  live_server_->Publish(std::make_shared<const RaceSnapshot>(std::move(snapshot)));
}

}  // namespace bz::app
