#include "web/live_results_server.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "web/answer_pacer.h"
#include "web/live_responder.h"

namespace bz::app {

// Everything below runs on the server thread.
class LiveResultsWorker : public QObject {
 public:
  LiveResultsWorker(const TickCounter& ticks, HttpLimits limits,
                    std::shared_ptr<LiveSnapshotBox> box)
      : ticks_(ticks),
        limits_(limits),
        box_(std::move(box)),
        pacer_(limits.race_answers),
        refusal_pacer_(limits.race_answers) {
    clock_.start();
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
    if (!sweep_) {
      sweep_ = new QTimer(this);
      connect(sweep_, &QTimer::timeout, this, [this] { Sweep(); });
    }
    sweep_->start(std::clamp(limits_.idle_close_ms / 4, 50, 1000));
    TakePublished();
    return server_->serverPort();
  }

  void Close() {
    if (sweep_) sweep_->stop();
    // The connections first: they are the server's children and go with it.
    std::vector<QTcpSocket*> open;
    for (const auto& [socket, client] : clients_) open.push_back(socket);
    for (QTcpSocket* socket : open) Drop(socket);
    delete server_;
    server_ = nullptr;
    closing_.clear();  // they were the server's children too
    held_refusals_ = 0;
  }

  // Called through a queued call after Publish.
  void TakePublished() {
    std::shared_ptr<const RaceSnapshot> snapshot;
    {
      std::lock_guard lock(box_->mutex);
      snapshot = box_->pending;
      box_->wake_posted = false;
    }
    if (!snapshot || snapshot.get() == &responder_.Snapshot()) return;
    responder_.SetSnapshot(std::move(snapshot));
    if (!server_) return;
    const std::string event = responder_.StateEvent(ticks_.Now());
    SendToStreams(QByteArray(event.data(), static_cast<qsizetype>(event.size())));
  }

  int ConnectionCount() const { return connection_count_.load(); }
  qint64 LargestPendingOutput() const { return largest_pending_.load(); }

 private:
  struct Client {
    QByteArray input;
    bool streaming = false;
    qint64 last_received_ms = 0;
    qint64 head_started_ms = -1;  // when the unfinished request head began; -1: none
    qint64 last_progress_ms = 0;  // when unsent output last shrank
    bool behind = false;  // a stream that missed a change while its last event was still going out
    // A request for the race asked too soon after the client's last ones: answered by a timer when
    // its turn comes. Until then nothing more is read from the connection.
    std::optional<HttpRequest> held;
    std::string address;  // the remote address, the key of the client's answer rate
  };

  void Accept() {
    while (server_ && server_->hasPendingConnections()) {
      QTcpSocket* socket = server_->nextPendingConnection();
      std::string address = socket->peerAddress().toString().toStdString();
      if (static_cast<int>(clients_.size()) >= limits_.max_connections ||
          ConnectionsFrom(address) >= limits_.max_connections_per_address) {
        Refuse(socket);
        continue;
      }
      ++connections_per_address_[address];
      Client& client = clients_[socket];
      client.last_received_ms = client.last_progress_ms = clock_.elapsed();
      client.address = std::move(address);
      // A client whose request is held sends into the system's buffers, not into our memory.
      socket->setReadBufferSize(static_cast<qint64>(limits_.max_head_bytes));
      connection_count_ = static_cast<int>(clients_.size());
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
      connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { Written(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Drop(socket); });
      if (socket->bytesAvailable() > 0) Read(socket);
    }
  }

  int ConnectionsFrom(const std::string& address) const {
    const auto it = connections_per_address_.find(address);
    return it == connections_per_address_.end() ? 0 : it->second;
  }

  // Takes the connection out of the clients; it holds no place any more.
  void Forget(QTcpSocket* socket) {
    const auto it = clients_.find(socket);
    if (it != clients_.end()) {
      const auto count = connections_per_address_.find(it->second.address);
      if (count != connections_per_address_.end() && --count->second <= 0) {
        connections_per_address_.erase(count);
      }
      clients_.erase(it);
    }
    connection_count_ = static_cast<int>(clients_.size());
  }

  // 503 when every place is taken, or every place one address may hold. A client refused again and
  // again (a script that asks in a loop) gets its refusals at the pace of its answers, at most as
  // many held at a time as there are places, so that it cannot keep the loop busy with thousands of
  // refusals a second.
  void Refuse(QTcpSocket* socket) {
    const std::string refusal = LiveResponder::Refuse(503).bytes;
    if (held_refusals_ >= limits_.max_connections) {
      Finish(socket, refusal);
      return;
    }
    const qint64 now = clock_.elapsed();
    const qint64 send_at = refusal_pacer_.Book(socket->peerAddress().toString().toStdString(), now);
    if (send_at <= now) {
      Finish(socket, refusal);
      return;
    }
    ++held_refusals_;
    QTimer::singleShot(static_cast<int>(send_at - now), Qt::PreciseTimer, socket,
                       [this, socket, refusal] {
                         --held_refusals_;
                         Finish(socket, refusal);
                       });
  }

  void Read(QTcpSocket* socket) {
    auto it = clients_.find(socket);
    if (it == clients_.end()) return;
    Client& client = it->second;
    const qint64 now = clock_.elapsed();
    client.last_received_ms = now;
    if (client.held) return;  // read once the held request is answered
    const QByteArray data = socket->readAll();
    // An event stream only sends; what its client sends is not read as requests.
    if (client.streaming) return;
    if (client.input.isEmpty() && !data.isEmpty()) client.head_started_ms = now;
    client.input.append(data);
    while (true) {
      const std::string_view buffer(client.input.constData(),
                                    static_cast<size_t>(client.input.size()));
      HeadParse parse = ParseRequestHead(buffer, limits_.max_head_bytes);
      if (parse.status == HeadStatus::Incomplete) {
        if (client.input.isEmpty()) client.head_started_ms = -1;
        return;
      }
      if (parse.status != HeadStatus::Complete) {
        Finish(socket,
               LiveResponder::Refuse(parse.status == HeadStatus::TooLarge ? 431 : 400).bytes);
        return;
      }
      client.input.remove(0, static_cast<qsizetype>(parse.consumed));
      client.head_started_ms = client.input.isEmpty() ? -1 : now;
      if (LiveResponder::CarriesRace(parse.request)) {
        const qint64 send_at = pacer_.Book(client.address, now);
        if (send_at > now) {
          client.held = std::move(parse.request);
          QTimer::singleShot(static_cast<int>(send_at - now), Qt::PreciseTimer, socket,
                             [this, socket] { AnswerHeld(socket); });
          return;
        }
      }
      if (!Answer(socket, parse.request)) return;
    }
  }

  // False when the connection takes no further request.
  bool Answer(QTcpSocket* socket, const HttpRequest& request) {
    HttpResponse response = responder_.Respond(request, ticks_.Now());
    if (response.close) {
      Finish(socket, response.bytes);
      return false;
    }
    Write(socket, response.bytes);
    auto it = clients_.find(socket);
    if (it == clients_.end()) return false;  // dropped: it reads nothing
    if (response.event_stream) {
      Client& client = it->second;
      client.streaming = true;
      client.input.clear();
      client.head_started_ms = -1;
      return false;
    }
    return true;
  }

  void AnswerHeld(QTcpSocket* socket) {
    auto it = clients_.find(socket);
    if (it == clients_.end() || !it->second.held) return;
    const HttpRequest request = std::move(*it->second.held);
    it->second.held.reset();
    // Then what came meanwhile: the rest of the input and what waits in the socket.
    if (Answer(socket, request)) Read(socket);
  }

  void Write(QTcpSocket* socket, const std::string& bytes) {
    // A copy: the socket keeps the array itself in its buffer until it is sent.
    Write(socket, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  void Write(QTcpSocket* socket, const QByteArray& bytes) {
    socket->write(bytes);
    const qint64 pending = socket->bytesToWrite();
    if (static_cast<size_t>(pending) > limits_.max_pending_output) {
      Drop(socket);
      return;
    }
    largest_pending_ = std::max<qint64>(largest_pending_.load(), pending);
  }

  // A stream gets a change at once when its last event has gone out. One still sending is
  // marked behind and gets the state as it then is once it has caught up: a slow phone costs
  // one event of memory, never a queue of them.
  void SendToStreams(const QByteArray& event, bool keep_alive = false) {
    last_event_ms_ = clock_.elapsed();
    std::vector<QTcpSocket*> streams;
    for (auto& [socket, client] : clients_) {
      if (!client.streaming) continue;
      if (socket->bytesToWrite() > 0) {
        if (!keep_alive) client.behind = true;
        continue;
      }
      client.last_progress_ms = last_event_ms_;
      streams.push_back(socket);
    }
    for (QTcpSocket* socket : streams) Write(socket, event);
  }

  void Written(QTcpSocket* socket) {
    auto it = clients_.find(socket);
    if (it == clients_.end()) return;
    Client& client = it->second;
    client.last_progress_ms = clock_.elapsed();
    if (client.behind && socket->bytesToWrite() == 0) {
      client.behind = false;
      const std::string event = responder_.StateEvent(ticks_.Now());
      Write(socket, QByteArray(event.data(), static_cast<qsizetype>(event.size())));
    }
  }

  // Closes idle connections, request heads that take too long and streams whose client has
  // stopped reading; keeps quiet streams open with a comment.
  void Sweep() {
    const qint64 now = clock_.elapsed();
    std::vector<QTcpSocket*> stale;
    for (const auto& [socket, client] : clients_) {
      // Idle: nothing asked and nothing left to send (a long answer still going out is not idle).
      const bool idle = !client.streaming && !client.held && socket->bytesToWrite() == 0 &&
                        now - client.last_received_ms >= limits_.idle_close_ms;
      const bool slow_head =
          client.head_started_ms >= 0 && now - client.head_started_ms >= limits_.idle_close_ms;
      const bool stalled =
          socket->bytesToWrite() > 0 && now - client.last_progress_ms >= limits_.idle_close_ms;
      if (idle || slow_head || stalled) stale.push_back(socket);
    }
    for (QTcpSocket* socket : stale) Drop(socket);
    while (!closing_.empty() && closing_.front().second <= now) {
      if (closing_.front().first) closing_.front().first->abort();
      closing_.pop_front();
    }
    pacer_.ForgetIdle(now);
    refusal_pacer_.ForgetIdle(now);
    if (now - last_event_ms_ >= limits_.event_keep_alive_ms) {
      SendToStreams(QByteArray::fromStdString(LiveResponder::KeepAliveEvent()), true);
    }
  }

  // Sends the last bytes, then closes; a client that does not take them is cut off by the sweep
  // after 5 s. A list in closing order, not a timer each: a client refused again and again
  // (503) would otherwise fill the loop with thousands of timers.
  void Finish(QTcpSocket* socket, const std::string& bytes) {
    Forget(socket);
    socket->disconnect(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState) {
      closing_.push_back({socket, clock_.elapsed() + kFinishCutOffMs});
    }
  }

  void Drop(QTcpSocket* socket) {
    Forget(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }

  const TickCounter& ticks_;
  HttpLimits limits_;
  std::shared_ptr<LiveSnapshotBox> box_;
  LiveResponder responder_;
  AnswerPacer pacer_;
  AnswerPacer refusal_pacer_;
  int held_refusals_ = 0;
  QTcpServer* server_ = nullptr;
  QTimer* sweep_ = nullptr;
  QElapsedTimer clock_;
  qint64 last_event_ms_ = 0;
  std::unordered_map<QTcpSocket*, Client> clients_;
  std::unordered_map<std::string, int> connections_per_address_;
  static constexpr qint64 kFinishCutOffMs = 5000;
  std::deque<std::pair<QPointer<QTcpSocket>, qint64>> closing_;  // with the time to cut them off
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
  thread_.quit();
  thread_.wait();
}

QString LiveResultsServer::Start(const QHostAddress& address, quint16 port) {
  QString error;
  quint16 bound = 0;
  QMetaObject::invokeMethod(
      worker_, [&] { bound = worker_->Listen(address, port, error); },
      Qt::BlockingQueuedConnection);
  port_ = bound;
  return error;
}

void LiveResultsServer::Stop() {
  if (port_ == 0) return;
  QMetaObject::invokeMethod(
      worker_, [this] { worker_->Close(); }, Qt::BlockingQueuedConnection);
  port_ = 0;
}

void LiveResultsServer::Publish(std::shared_ptr<const RaceSnapshot> snapshot) {
  {
    std::lock_guard lock(box_->mutex);
    box_->pending = std::move(snapshot);
  }
  if (box_->wake_posted.exchange(true)) return;
  LiveResultsWorker* worker = worker_;
  QMetaObject::invokeMethod(
      worker, [worker] { worker->TakePublished(); }, Qt::QueuedConnection);
}

int LiveResultsServer::ConnectionCount() const {
  return worker_->ConnectionCount();
}

qint64 LiveResultsServer::LargestPendingOutput() const {
  return worker_->LargestPendingOutput();
}

}  // namespace bz::app
