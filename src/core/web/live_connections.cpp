#include "web/live_connections.h"

#include <algorithm>

namespace bz {

LiveConnections::LiveConnections(const TickCounter& ticks, HttpLimits limits)
    : ticks_(ticks),
      limits_(limits),
      pacer_(limits.race_answers),
      refusal_pacer_(limits.race_answers) {}

int64_t LiveConnections::SweepIntervalMs() const {
  return std::clamp(limits_.idle_close_ms / 4, 50, 1000);
}

void LiveConnections::Open(int64_t now_ms) {
  open_ = true;
  next_sweep_ms_ = now_ms + SweepIntervalMs();
}

LiveActions LiveConnections::CloseAll() {
  open_ = false;
  LiveActions actions;
  std::vector<ConnectionId> open;
  for (const auto& [connection, client] : clients_) open.push_back(connection);
  for (ConnectionId connection : open) Drop(connection, actions);
  for (const auto& [connection, due_ms] : closing_order_) {
    if (closing_.erase(connection) > 0)
      actions.push_back({LiveAction::Kind::Close, connection, {}});
  }
  closing_order_.clear();
  for (const HeldRefusal& refusal : held_refusals_) {
    if (!refusal.gone) actions.push_back({LiveAction::Kind::Close, refusal.connection, {}});
  }
  held_refusals_.clear();
  return actions;
}

int LiveConnections::ConnectionsFrom(const std::string& address) const {
  const auto it = connections_per_address_.find(address);
  return it == connections_per_address_.end() ? 0 : it->second;
}

LiveConnections::Accepted LiveConnections::Accept(const std::string& address, int64_t now_ms) {
  Accepted accepted{next_id_++, false, {}};
  if (static_cast<int>(clients_.size()) >= limits_.max_connections ||
      ConnectionsFrom(address) >= limits_.max_connections_per_address) {
    accepted.refused = true;
    Refuse(accepted.connection, address, now_ms, accepted.actions);
    return accepted;
  }
  ++connections_per_address_[address];
  Client& client = clients_[accepted.connection];
  client.address = address;
  client.last_received_ms = client.last_progress_ms = now_ms;
  return accepted;
}

// 503 when every place is taken, or every place one address may hold. A client refused again and
// again (a script that asks in a loop) gets its refusals at the pace of its answers, at most as
// many held at a time as there are places, so that it cannot keep the loop busy with thousands of
// refusals a second.
void LiveConnections::Refuse(ConnectionId connection, const std::string& address, int64_t now_ms,
                             LiveActions& actions) {
  std::string refusal = LiveResponder::Refuse(503).bytes;
  if (static_cast<int>(held_refusals_.size()) >= limits_.max_connections) {
    Finish(connection, std::move(refusal), now_ms, actions);
    return;
  }
  const int64_t send_at = refusal_pacer_.Book(address, now_ms);
  if (send_at <= now_ms) {
    Finish(connection, std::move(refusal), now_ms, actions);
    return;
  }
  held_refusals_.push_back({connection, send_at});
}

bool LiveConnections::TakesInput(ConnectionId connection) const {
  const auto it = clients_.find(connection);
  return it != clients_.end() && !it->second.held;
}

LiveActions LiveConnections::Received(ConnectionId connection, std::string_view bytes,
                                      int64_t now_ms) {
  LiveActions actions;
  const auto it = clients_.find(connection);
  if (it == clients_.end()) return actions;
  Client& client = it->second;
  client.last_received_ms = now_ms;
  if (client.held) return actions;  // read once the held request is answered
  // An event stream only sends; what its client sends is not read as requests.
  if (client.streaming) return actions;
  if (client.input.empty() && !bytes.empty()) client.head_started_ms = now_ms;
  client.input.append(bytes);
  ReadRequests(connection, now_ms, actions);
  return actions;
}

void LiveConnections::ReadRequests(ConnectionId connection, int64_t now_ms, LiveActions& actions) {
  while (true) {
    const auto it = clients_.find(connection);
    if (it == clients_.end()) return;
    Client& client = it->second;
    HeadParse parse = ParseRequestHead(client.input, limits_.max_head_bytes);
    if (parse.status == HeadStatus::Incomplete) {
      if (client.input.empty()) client.head_started_ms = -1;
      return;
    }
    if (parse.status != HeadStatus::Complete) {
      Finish(connection,
             LiveResponder::Refuse(parse.status == HeadStatus::TooLarge ? 431 : 400).bytes, now_ms,
             actions);
      return;
    }
    client.input.erase(0, parse.consumed);
    client.head_started_ms = client.input.empty() ? -1 : now_ms;
    if (LiveResponder::CarriesRace(parse.request)) {
      const int64_t send_at = pacer_.Book(client.address, now_ms);
      if (send_at > now_ms) {
        client.held = HeldRequest{std::move(parse.request), send_at, next_hold_order_++};
        return;
      }
    }
    if (!Answer(connection, parse.request, now_ms, actions)) return;
  }
}

// False when the connection takes no further request.
bool LiveConnections::Answer(ConnectionId connection, const HttpRequest& request, int64_t now_ms,
                             LiveActions& actions) {
  HttpResponse response = responder_.Respond(request, ticks_.Now());
  if (response.close) {
    Finish(connection, std::move(response.bytes), now_ms, actions);
    return false;
  }
  Send(connection, std::make_shared<const std::string>(std::move(response.bytes)), actions);
  const auto it = clients_.find(connection);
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

void LiveConnections::Send(ConnectionId connection, std::shared_ptr<const std::string> bytes,
                           LiveActions& actions) {
  Client& client = clients_.at(connection);
  client.pending += bytes->size();
  if (client.pending > limits_.max_pending_output) {
    Drop(connection, actions);  // what was written goes with the connection
    return;
  }
  largest_pending_ = std::max(largest_pending_, client.pending);
  actions.push_back({LiveAction::Kind::Send, connection, std::move(bytes)});
}

// A stream gets a change at once when its last event has gone out. One still sending is marked
// behind and gets the state as it then is once it has caught up: a slow phone costs one event of
// memory, never a queue of them.
void LiveConnections::SendToStreams(std::string event, bool keep_alive, int64_t now_ms,
                                    LiveActions& actions) {
  last_event_ms_ = now_ms;
  std::vector<ConnectionId> streams;
  for (auto& [connection, client] : clients_) {
    if (!client.streaming) continue;
    if (client.pending > 0) {
      if (!keep_alive) client.behind = true;
      continue;
    }
    client.last_progress_ms = now_ms;
    streams.push_back(connection);
  }
  const auto shared = std::make_shared<const std::string>(std::move(event));
  for (ConnectionId connection : streams) Send(connection, shared, actions);
}

LiveActions LiveConnections::Written(ConnectionId connection, size_t pending, int64_t now_ms) {
  LiveActions actions;
  const auto it = clients_.find(connection);
  if (it == clients_.end()) return actions;
  Client& client = it->second;
  client.last_progress_ms = now_ms;
  client.pending = pending;
  if (client.behind && pending == 0) {
    client.behind = false;
    Send(connection, std::make_shared<const std::string>(responder_.StateEvent(ticks_.Now())),
         actions);
  }
  return actions;
}

LiveActions LiveConnections::Disconnected(ConnectionId connection) {
  LiveActions actions;
  if (clients_.contains(connection)) {
    Drop(connection, actions);
  } else if (closing_.erase(connection) > 0) {
    actions.push_back({LiveAction::Kind::Close, connection, {}});
  } else {
    for (HeldRefusal& refusal : held_refusals_) {
      if (refusal.connection != connection || refusal.gone) continue;
      // It keeps its turn, so that leaving does not let a looping client jump the pace.
      refusal.gone = true;
      actions.push_back({LiveAction::Kind::Close, connection, {}});
    }
  }
  return actions;
}

LiveActions LiveConnections::Publish(std::shared_ptr<const RaceSnapshot> snapshot, int64_t now_ms) {
  LiveActions actions;
  if (!snapshot || snapshot.get() == &responder_.Snapshot()) return actions;
  responder_.SetSnapshot(std::move(snapshot));
  if (!open_) return actions;
  SendToStreams(responder_.StateEvent(ticks_.Now()), false, now_ms, actions);
  return actions;
}

LiveActions LiveConnections::Tick(int64_t now_ms) {
  LiveActions actions;
  if (!open_) return actions;

  // Held requests whose turn has come; then what came meanwhile on their connections.
  std::vector<std::pair<const HeldRequest*, ConnectionId>> due;
  for (const auto& [connection, client] : clients_) {
    if (client.held && client.held->due_ms <= now_ms) due.push_back({&*client.held, connection});
  }
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return std::pair(a.first->due_ms, a.first->order) < std::pair(b.first->due_ms, b.first->order);
  });
  std::vector<ConnectionId> due_connections;
  for (const auto& [held, connection] : due) due_connections.push_back(connection);
  for (ConnectionId connection : due_connections) {
    const auto it = clients_.find(connection);
    if (it == clients_.end() || !it->second.held) continue;
    const HttpRequest request = std::move(it->second.held->request);
    it->second.held.reset();
    if (Answer(connection, request, now_ms, actions)) {
      actions.push_back({LiveAction::Kind::Read, connection, {}});
    }
  }

  std::vector<HeldRefusal> refusals_due;
  std::erase_if(held_refusals_, [&](const HeldRefusal& refusal) {
    if (refusal.due_ms > now_ms) return false;
    refusals_due.push_back(refusal);
    return true;
  });
  std::stable_sort(refusals_due.begin(), refusals_due.end(),
                   [](const auto& a, const auto& b) { return a.due_ms < b.due_ms; });
  for (const HeldRefusal& refusal : refusals_due) {
    if (!refusal.gone) {
      Finish(refusal.connection, LiveResponder::Refuse(503).bytes, now_ms, actions);
    }
  }

  if (now_ms >= next_sweep_ms_) {
    Sweep(now_ms, actions);
    next_sweep_ms_ = now_ms + SweepIntervalMs();
  }
  return actions;
}

// Closes idle connections, request heads that take too long and connections whose client has
// stopped reading; keeps quiet streams open with a comment.
void LiveConnections::Sweep(int64_t now_ms, LiveActions& actions) {
  std::vector<ConnectionId> stale;
  for (const auto& [connection, client] : clients_) {
    // Idle: nothing asked and nothing left to send (a long answer still going out is not idle).
    const bool idle = !client.streaming && !client.held && client.pending == 0 &&
                      now_ms - client.last_received_ms >= limits_.idle_close_ms;
    const bool slow_head =
        client.head_started_ms >= 0 && now_ms - client.head_started_ms >= limits_.idle_close_ms;
    const bool stalled =
        client.pending > 0 && now_ms - client.last_progress_ms >= limits_.idle_close_ms;
    if (idle || slow_head || stalled) stale.push_back(connection);
  }
  for (ConnectionId connection : stale) Drop(connection, actions);
  while (!closing_order_.empty() && closing_order_.front().second <= now_ms) {
    const ConnectionId connection = closing_order_.front().first;
    closing_order_.pop_front();
    if (closing_.erase(connection) > 0)
      actions.push_back({LiveAction::Kind::Close, connection, {}});
  }
  pacer_.ForgetIdle(now_ms);
  refusal_pacer_.ForgetIdle(now_ms);
  if (now_ms - last_event_ms_ >= limits_.event_keep_alive_ms) {
    SendToStreams(LiveResponder::KeepAliveEvent(), true, now_ms, actions);
  }
}

std::optional<int64_t> LiveConnections::NextTick() const {
  if (!open_) return std::nullopt;
  int64_t next = next_sweep_ms_;
  for (const auto& [connection, client] : clients_) {
    if (client.held) next = std::min(next, client.held->due_ms);
  }
  for (const HeldRefusal& refusal : held_refusals_) next = std::min(next, refusal.due_ms);
  return next;
}

// Sends the last bytes, then closes; a client that does not take them is cut off by the sweep
// after 5 s. A list in closing order, not a timer each: a client refused again and again (503)
// would otherwise fill the loop with thousands of timers.
void LiveConnections::Finish(ConnectionId connection, std::string bytes, int64_t now_ms,
                             LiveActions& actions) {
  Forget(connection);
  actions.push_back({LiveAction::Kind::Finish, connection,
                     std::make_shared<const std::string>(std::move(bytes))});
  closing_.insert(connection);
  closing_order_.push_back({connection, now_ms + kFinishCutOffMs});
}

void LiveConnections::Drop(ConnectionId connection, LiveActions& actions) {
  Forget(connection);
  actions.push_back({LiveAction::Kind::Close, connection, {}});
}

// Takes the connection out of the clients; it holds no place any more.
void LiveConnections::Forget(ConnectionId connection) {
  const auto it = clients_.find(connection);
  if (it == clients_.end()) return;
  const auto count = connections_per_address_.find(it->second.address);
  if (count != connections_per_address_.end() && --count->second <= 0) {
    connections_per_address_.erase(count);
  }
  clients_.erase(it);
}

}  // namespace bz
