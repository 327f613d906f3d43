#include "controllers/live_results_controller.h"

#include <QLabel>
#include <QNetworkInterface>
#include <QPixmap>
#include <QUdpSocket>

#include "results/results_controller.h"
#include "web/lan_address.h"
#include "web/live_results_server.h"
#include "web/qr_code_image.h"
#include "web/race_snapshot.h"

namespace bz::app {
namespace {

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

LiveResultsController::LiveResultsController(RaceSession& session, const Settings& settings,
                                             std::string app_title, const TickCounter& ticks,
                                             UiDispatcher& ui, QLabel* address_label,
                                             QLabel* qr_label)
    : session_(session),
      settings_(settings),
      app_title_(std::move(app_title)),
      ticks_(ticks),
      address_label_(address_label),
      qr_label_(qr_label),
      // Once the command is done, so that its many changes give one snapshot.
      publish_(ui, [this] { Publish(); }) {
  // Every change the page shows: rows (start, stop, accident, edits, clearing), the lanes'
  // states (reset) and their start numbers.
  session_.Protocol().OnChanged += [this](ProtocolTable&) { SchedulePublish(); };
  session_.Race().OnCommandDone +=
      [this](RaceControl&, const RaceCommandReport&) { SchedulePublish(); };
  for (LaneId id : {LaneId::One, LaneId::Two}) {
    session_.Lane(id).OnStartNumbersChanged += [this](LaneTimer&) { SchedulePublish(); };
    session_.Lane(id).OnRunStarted += [this](LaneTimer&) { SchedulePublish(); };
  }
}

LiveResultsController::~LiveResultsController() = default;

void LiveResultsController::Start() {
  const int port = settings_.web_port;
  if (port <= 0) {
    server_.reset();
    address_label_->hide();
    qr_label_->hide();
    return;
  }
  if (!server_) server_ = std::make_unique<LiveResultsServer>(ticks_);
  const QHostAddress listen_on =
      settings_.web_lan ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
  const QString error = server_->Start(listen_on, static_cast<quint16>(port));
  address_label_->show();
  if (!error.isEmpty()) {
    // The race goes on without the live results; the operator sees why they are missing.
    server_.reset();
    address_label_->setStyleSheet("color: #C00000;");
    address_label_->setText("Live-Ergebnisse aus: " + error);
    qr_label_->hide();
    return;
  }
  const QString host =
      settings_.web_lan ? NetworkAddress() : QHostAddress(QHostAddress::LocalHost).toString();
  const QString address = QString("http://%1:%2/").arg(host).arg(server_->Port());
  address_label_->setStyleSheet("color: black;");
  address_label_->setText("Live: " + address);
  // Two pixels a module and a margin of two: the code fits the free corner right of the stop
  // button at the window's smallest width, and a phone reads it from a hand's width away.
  qr_label_->setPixmap(QPixmap::fromImage(QrCodeImage(address, 2, 2)));
  qr_label_->setToolTip(address);
  qr_label_->show();
  Publish();
}

void LiveResultsController::StartIfDown() {
  if (settings_.web_port > 0 && !server_) Start();
}

void LiveResultsController::SchedulePublish() {
  if (server_) publish_.Schedule();
}

void LiveResultsController::Stop() {
  server_.reset();
}

void LiveResultsController::Publish() {
  if (!server_) return;
  RaceSnapshot snapshot = TakeRaceSnapshot(session_, settings_.title, app_title_, ++version_);
  if (add_to_snapshot_) add_to_snapshot_(snapshot);
  server_->Publish(std::make_shared<const RaceSnapshot>(std::move(snapshot)));
}

void LiveResultsController::SetSnapshotAddition(std::function<void(RaceSnapshot&)> add) {
  add_to_snapshot_ = std::move(add);
}

}  // namespace bz::app
