#pragma once

#include <QHostAddress>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/tick_counter.h"
#include "web/http_request.h"
#include "web/race_snapshot.h"

namespace bz::app {

class LiveResultsWorker;

// The snapshot handed from the UI thread to the server thread: the UI thread stores it under a
// short lock and posts one wake-up; it never waits for the server.
struct LiveSnapshotBox {
  std::mutex mutex;
  std::shared_ptr<const RaceSnapshot> pending;
  std::atomic<bool> wake_posted{false};
};

// The live results on the network: a small HTTP server on its own thread, one event loop for all
// connections, so that a slow or hostile client holds neither the UI thread nor a thread of its
// own. The rules are LiveConnections', the worker here only moves bytes and carries out its
// actions. It serves what LiveResponder answers, within HttpLimits: at most 64 connections (more
// get 503), 4 KiB of request head (431), a connection that sends nothing or stalls its request head
// for 60 s is closed. An event stream whose client reads slowly is sent the newest state once it
// has caught up, never a queue of changes; one that takes nothing for 60 s, and any client whose
// unsent data passes the output limit, is dropped.
class LiveResultsServer {
 public:
  explicit LiveResultsServer(const TickCounter& ticks, HttpLimits limits = {});
  ~LiveResultsServer();
  LiveResultsServer(const LiveResultsServer&) = delete;
  LiveResultsServer& operator=(const LiveResultsServer&) = delete;

  // Listens on `address`:`port` (0: any free port), after stopping a server that ran. Gives an
  // empty text, or the reason it cannot listen ("Port 8080 ist belegt"). Waits only for the
  // server thread to bind.
  QString Start(const QHostAddress& address, quint16 port);
  void Stop();
  bool Listening() const { return port_ != 0; }
  quint16 Port() const { return port_; }

  // Hands the race as it stands to the server; returns at once. Event streams get it at once.
  void Publish(std::shared_ptr<const RaceSnapshot> snapshot);

  // Open connections, refused ones not counted (for the tests and the figures).
  int ConnectionCount() const;
  // The most bytes ever waiting to go out to one client after a write.
  qint64 LargestPendingOutput() const;
  // The server thread, for the figures.
  QThread& Thread() { return thread_; }

 private:
  QThread thread_;
  LiveResultsWorker* worker_;  // lives on thread_, deleted when it ends
  std::shared_ptr<LiveSnapshotBox> box_;
  quint16 port_ = 0;
};

}  // namespace bz::app
