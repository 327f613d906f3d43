#pragma once

// Clients for the live results figures: threads with plain blocking sockets that follow
// /api/events or fetch /api/state again and again, and the live results wired to a race session
// as the main window wires them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "session/race_session.h"
#include "web/live_results_server.h"
#include "web/race_snapshot.h"

namespace bz::bench {

using LoadClock = std::chrono::steady_clock;

// The live results of one race session: a snapshot after every command and protocol change.
class LiveRig {
 public:
  LiveRig(RaceSession& session, const TickCounter& ticks) : session_(session), server_(ticks) {
    session.Protocol().OnChanged += [this](ProtocolTable&) { Schedule(); };
    session.Race().OnCommandDone += [this](RaceControl&, const RaceCommandReport&) { Schedule(); };
    error_ = server_.Start(QHostAddress::LocalHost, 0);
    Publish();
  }
  quint16 Port() const { return server_.Port(); }
  const QString& Error() const { return error_; }
  app::LiveResultsServer& Server() { return server_; }

  // When each version was handed to the server.
  LoadClock::time_point PublishedAt(uint64_t version) {
    std::lock_guard lock(mutex_);
    auto it = published_.find(version);
    return it == published_.end() ? LoadClock::time_point{} : it->second;
  }

 private:
  void Schedule() {
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
          posted_ = false;
          Publish();
        },
        Qt::QueuedConnection);
  }
  void Publish() {
    auto snapshot = std::make_shared<const RaceSnapshot>(
        TakeRaceSnapshot(session_, "Figures", "Bergzeit2x", ++version_));
    {
      std::lock_guard lock(mutex_);
      published_[version_] = LoadClock::now();
    }
    server_.Publish(std::move(snapshot));
  }

  RaceSession& session_;
  app::LiveResultsServer server_;
  QObject context_;
  QString error_;
  bool posted_ = false;
  uint64_t version_ = 0;
  std::mutex mutex_;
  std::map<uint64_t, LoadClock::time_point> published_;
};

// 50 event-stream clients and 20 clients fetching /api/state, each on a thread of its own.
class LiveLoad {
 public:
  LiveLoad(LiveRig& rig, int streams, int pollers, int poll_pause_ms) : rig_(rig) {
    // Each stream is a phone of its own too, 127.0.1.1, .2, ...: one address holds only a few
    // of the server's places.
    for (int i = 0; i < streams; ++i) {
      const uint32_t from = (127u << 24) | (1u << 8) | static_cast<uint32_t>(1 + i);
      threads_.emplace_back([this, from] { FollowEvents(from); });
    }
    // Each state client is a phone of its own: 127.0.0.10, .11, ... (all of 127/8 is loopback).
    for (int i = 0; i < pollers; ++i) {
      const uint32_t from = (127u << 24) | static_cast<uint32_t>(10 + i);
      threads_.emplace_back([this, poll_pause_ms, from] { Poll(poll_pause_ms, from); });
    }
  }
  ~LiveLoad() { Stop(); }

  void Stop() {
    stop_ = true;
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }

  // Delays from handing a snapshot to the server to its event arriving, in ms, sorted.
  std::vector<double> EventDelays() {
    std::lock_guard lock(mutex_);
    std::vector<double> d = delays_ms_;
    std::sort(d.begin(), d.end());
    return d;
  }
  long StateResponses() const { return state_responses_; }
  long Failures() const { return failures_; }
  long Refused() const { return refused_; }

 private:
  // From `from` (an IPv4 address in host order), or 127.0.0.1 when 0.
  int Connect(uint32_t from = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (from != 0) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      local.sin_addr.s_addr = htonl(from);
      if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        ++failures_;
        return -1;
      }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(rig_.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      ++failures_;
      return -1;
    }
    return fd;
  }

  // Reads what is there within 100 ms; false when the connection ended.
  bool ReadSome(int fd, std::string& into) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) return true;
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }

  // Follows the stream as a browser does: a refused or closed stream is opened again.
  void FollowEvents(uint32_t from) {
    while (!stop_) {
      const int fd = Connect(from);
      if (fd < 0) continue;
      const std::string request = "GET /api/events HTTP/1.1\r\nHost: bench\r\n\r\n";
      static_cast<void>(::write(fd, request.data(), request.size()));
      std::string data;
      bool first = true;
      while (!stop_) {
        if (!ReadSome(fd, data)) {
          if (data.rfind("HTTP/1.1 503 ", 0) == 0) {
            ++refused_;
          } else {
            ++failures_;
          }
          break;
        }
        size_t end;
        while ((end = data.find("\n\n")) != std::string::npos) {
          const std::string event = data.substr(0, end);
          data.erase(0, end + 2);
          const size_t at = event.find("data: {\"version\":");
          if (at == std::string::npos) continue;
          const auto arrived = LoadClock::now();
          const uint64_t version = std::strtoull(event.c_str() + at + 17, nullptr, 10);
          // The first event is the state as it stood when the client came.
          if (first) {
            first = false;
            continue;
          }
          const auto published = rig_.PublishedAt(version);
          if (published == LoadClock::time_point{}) continue;
          std::lock_guard lock(mutex_);
          delays_ms_.push_back(
              std::chrono::duration<double, std::milli>(arrived - published).count());
        }
      }
      ::close(fd);
      if (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  // One connection per request, as a script fetching with curl in a loop: 50 streams and 20
  // pollers are more than the 64 connections the server keeps, so a poller that holds its
  // connection could be refused for good.
  void Poll(int pause_ms, uint32_t from) {
    const std::string request =
        "GET /api/state HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n";
    while (!stop_) {
      const int fd = Connect(from);
      if (fd < 0) continue;
      static_cast<void>(::write(fd, request.data(), request.size()));
      std::string data;
      while (!stop_ && ReadSome(fd, data)) {
      }
      ::close(fd);
      if (data.rfind("HTTP/1.1 200 ", 0) == 0) {
        ++state_responses_;
      } else if (data.rfind("HTTP/1.1 503 ", 0) == 0) {
        ++refused_;
      } else if (!stop_) {
        ++failures_;
      }
      if (pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    }
  }

  LiveRig& rig_;
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::vector<double> delays_ms_;
  std::atomic<long> state_responses_{0};
  std::atomic<long> failures_{0};
  std::atomic<long> refused_{0};
};

// CPU time a thread of this process has used, in ns (/proc/self/task/<id>/schedstat).
inline long long ThreadCpuNs(const std::string& thread_id) {
  std::ifstream stat("/proc/self/task/" + thread_id + "/schedstat");
  long long ns = 0;
  stat >> ns;
  return ns;
}

// The id of this process's thread named `name`, or an empty text.
inline std::string ThreadIdNamed(const std::string& name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string thread_name;
    std::getline(comm, thread_name);
    if (thread_name == name) return task.path().filename().string();
  }
  return {};
}

}  // namespace bz::bench
