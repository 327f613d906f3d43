#include "web/live_results_server.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "web/live_connections.h"

namespace bz::app {

// The worker runs on the server thread (but for AskToListen and ListenAnswer, Start's side of its
// call). It only moves bytes: what to answer, whom to hold and whom to close is LiveConnections'
// to say.
class LiveResultsWorker : public QObject {
  Q_OBJECT

 public:
  LiveResultsWorker(const TickCounter& ticks, HttpLimits limits,
                    std::shared_ptr<LiveSnapshotBox> box)
      : limits_(limits), box_(std::move(box)), connections_(ticks, limits) {
    clock_.start();
    wake_ = new QTimer(this);
    wake_->setSingleShot(true);
    wake_->setTimerType(Qt::PreciseTimer);
    connect(wake_, &QTimer::timeout, this, [this] {
      armed_ms_.reset();
      Run(connections_.Tick(clock_.elapsed()));
    });
  }

  ~LiveResultsWorker() override { std::lock_guard handed_over(box_->mutex); }

  // Start's call, run on this thread: the address and port asked for, the port bound or the
  // reason why not. They pass under a mutex of our own rather than with the queued call, so that
  // the thread sanitizer, which does not see into Qt, sees the hand-over too.
  void AskToListen(const QHostAddress& address, quint16 port) {
    std::lock_guard lock(call_.mutex);
    call_.address = address;
    call_.port = port;
  }
  Q_INVOKABLE void ListenAsAsked() {
    QHostAddress address;
    quint16 port = 0;
    {
      std::lock_guard lock(call_.mutex);
      address = call_.address;
      port = call_.port;
    }
    QString error;
    const quint16 bound = Listen(address, port, error);
    std::lock_guard lock(call_.mutex);
    call_.bound = bound;
    call_.error = error;
  }
  quint16 ListenAnswer(QString& error) {
    std::lock_guard lock(call_.mutex);
    error = call_.error;
    return call_.bound;
  }

  // The port listened on, or 0 with `error` set.
  quint16 Listen(const QHostAddress& address, quint16 port, QString& error) {
    Close();
    server_ = new QTcpServer(this);
    if (!server_->listen(address, port)) {
      switch (server_->serverError()) {
        case QAbstractSocket::AddressInUseError:
          error = QString("Port %1 ist belegt").arg(port);
          break;
        case QAbstractSocket::SocketAccessError:
          error =
              QString("Port %1 ist gesperrt (unter 1024 nur mit Administratorrechten)").arg(port);
          break;
        default:
          error = QString("Port %1: %2").arg(port).arg(server_->errorString());
      }
      delete server_;
      server_ = nullptr;
      return 0;
    }
    connect(server_, &QTcpServer::newConnection, this, [this] { Accept(); });
    connections_.Open(clock_.elapsed());
    TakePublished();
    Settle();
    return server_->serverPort();
  }

  Q_INVOKABLE void Close() {
    Run(connections_.CloseAll());
    // The sockets closed are the server's children and go with it at once.
    delete server_;
    server_ = nullptr;
    sockets_.clear();
  }

  // Called through a queued call after Publish.
  Q_INVOKABLE void TakePublished() {
    std::shared_ptr<const RaceSnapshot> snapshot;
    {
      std::lock_guard lock(box_->mutex);
      snapshot = box_->pending;
      box_->wake_posted = false;
    }
    Run(connections_.Publish(std::move(snapshot), clock_.elapsed()));
  }

  int ConnectionCount() const { return connection_count_.load(); }
  qint64 LargestPendingOutput() const { return largest_pending_.load(); }

 private:
  void Accept() {
    while (server_ && server_->hasPendingConnections()) {
      QTcpSocket* socket = server_->nextPendingConnection();
      // A client whose request is held, or who is refused, sends into the system's buffers, not
      // into our memory.
      socket->setReadBufferSize(static_cast<qint64>(limits_.max_head_bytes));
      LiveConnections::Accepted accepted =
          connections_.Accept(socket->peerAddress().toString().toStdString(), clock_.elapsed());
      const ConnectionId id = accepted.connection;
      sockets_[id] = socket;
      connect(socket, &QTcpSocket::readyRead, this, [this, id] { Read(id); });
      connect(socket, &QTcpSocket::bytesWritten, this, [this, id] { Written(id); });
      connect(socket, &QTcpSocket::disconnected, this,
              [this, id] { Run(connections_.Disconnected(id)); });
      Run(accepted.actions);
      if (!accepted.refused && socket->bytesAvailable() > 0) Read(id);
    }
  }

  QTcpSocket* Socket(ConnectionId id) const {
    const auto it = sockets_.find(id);
    return it == sockets_.end() ? nullptr : it->second;
  }

  void Read(ConnectionId id) {
    QTcpSocket* socket = Socket(id);
    if (!socket) return;
    QByteArray data;
    if (connections_.TakesInput(id)) data = socket->readAll();
    Run(connections_.Received(id,
                              std::string_view(data.constData(), static_cast<size_t>(data.size())),
                              clock_.elapsed()));
  }

  void Written(ConnectionId id) {
    QTcpSocket* socket = Socket(id);
    if (!socket) return;
    Run(connections_.Written(id, static_cast<size_t>(socket->bytesToWrite()), clock_.elapsed()));
  }

  // Carries out the actions in order; a Read may bring more.
  void Run(const LiveActions& actions) {
    // One text for many streams is copied once: the sockets share the array in their buffers.
    const std::string* text = nullptr;
    QByteArray bytes;
    const auto bytes_of = [&](const LiveAction& action) -> const QByteArray& {
      if (action.bytes.get() != text) {
        text = action.bytes.get();
        bytes = QByteArray(text->data(), static_cast<qsizetype>(text->size()));
      }
      return bytes;
    };
    for (const LiveAction& action : actions) {
      QTcpSocket* socket = Socket(action.connection);
      if (!socket) continue;
      switch (action.kind) {
        case LiveAction::Kind::Send:
          socket->write(bytes_of(action));
          break;
        case LiveAction::Kind::Finish:
          socket->write(bytes_of(action));
          socket->disconnectFromHost();
          break;
        case LiveAction::Kind::Close:
          sockets_.erase(action.connection);
          socket->disconnect(this);
          socket->abort();
          socket->deleteLater();
          break;
        case LiveAction::Kind::Read:
          Read(action.connection);
          break;
      }
    }
    Settle();
  }

  // The figures for other threads and the timer for the next tick.
  void Settle() {
    connection_count_ = connections_.ConnectionCount();
    largest_pending_ = static_cast<qint64>(connections_.LargestPendingOutput());
    const std::optional<int64_t> next = connections_.NextTick();
    if (!next) {
      wake_->stop();
      armed_ms_.reset();
    } else if (next != armed_ms_) {
      armed_ms_ = next;
      wake_->start(static_cast<int>(std::max<int64_t>(*next - clock_.elapsed(), 0)));
    }
  }

  struct ListenCall {
    std::mutex mutex;
    QHostAddress address;
    quint16 port = 0;
    quint16 bound = 0;
    QString error;
  };

  HttpLimits limits_;
  std::shared_ptr<LiveSnapshotBox> box_;
  ListenCall call_;
  LiveConnections connections_;
  QTcpServer* server_ = nullptr;
  QTimer* wake_ = nullptr;
  std::optional<int64_t> armed_ms_;  // when wake_ fires
  QElapsedTimer clock_;
  std::unordered_map<ConnectionId, QTcpSocket*> sockets_;
  std::atomic<int> connection_count_{0};
  std::atomic<qint64> largest_pending_{0};
};

LiveResultsServer::LiveResultsServer(const TickCounter& ticks, HttpLimits limits)
    : box_(std::make_shared<LiveSnapshotBox>()) {
  thread_.setObjectName("LiveResults");
  worker_ = new LiveResultsWorker(ticks, limits, box_);
  worker_->moveToThread(&thread_);
  QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.start();
}

LiveResultsServer::~LiveResultsServer() {
  Stop();
  {
    // The worker is deleted on its thread when it ends, after everything this thread did with it:
    // the box's mutex says so where the thread sanitizer cannot see Qt's own hand-over.
    std::lock_guard handed_over(box_->mutex);
  }
  thread_.quit();
  thread_.wait();
}

QString LiveResultsServer::Start(const QHostAddress& address, quint16 port) {
  worker_->AskToListen(address, port);
  QMetaObject::invokeMethod(worker_, "ListenAsAsked", Qt::BlockingQueuedConnection);
  QString error;
  port_ = worker_->ListenAnswer(error);
  return error;
}

void LiveResultsServer::Stop() {
  if (port_ == 0) return;
  QMetaObject::invokeMethod(worker_, "Close", Qt::BlockingQueuedConnection);
  port_ = 0;
}

void LiveResultsServer::Publish(std::shared_ptr<const RaceSnapshot> snapshot) {
  {
    std::lock_guard lock(box_->mutex);
    box_->pending = std::move(snapshot);
  }
  if (box_->wake_posted.exchange(true)) return;
  // By name, so that no call object of ours crosses to the server thread: the snapshot goes
  // through the box's mutex alone.
  QMetaObject::invokeMethod(worker_, "TakePublished", Qt::QueuedConnection);
}

int LiveResultsServer::ConnectionCount() const {
  return worker_->ConnectionCount();
}

qint64 LiveResultsServer::LargestPendingOutput() const {
  return worker_->LargestPendingOutput();
}

}  // namespace bz::app

#include "live_results_server.moc"
