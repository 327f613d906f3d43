#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/tick_counter.h"
#include "web/answer_pacer.h"
#include "web/http_request.h"
#include "web/live_responder.h"
#include "web/race_snapshot.h"

namespace bz {

using ConnectionId = uint64_t;

// What the network side does for one connection.
struct LiveAction {
  enum class Kind {
    Send,    // write `bytes`; the connection stays open
    Finish,  // write `bytes` as the last ones and close once they have gone out
    Close,   // cut the connection off at once, unsent bytes and all; its id is done with
    Read,    // it takes input again: hand what waits on it to Received
  };
  Kind kind;
  ConnectionId connection;
  // What Send and Finish write; one event for many streams is one text, shared.
  std::shared_ptr<const std::string> bytes;
};
using LiveActions = std::vector<LiveAction>;

// The live results server's connections and the rules that protect it, without a network: the
// network side reports what happens (a connection, bytes in, bytes gone out, a close, a new race,
// the time) and carries out the actions it gets back. Time is milliseconds of any monotonic
// clock, passed in with every event; Tick must run at NextTick at the latest.
//
// The rules (HttpLimits): at most `max_connections` connections and `max_connections_per_address`
// from one address, more are answered 503 and closed (refusals an address asks for again and
// again come at its answer rate, at most `max_connections` held at a time); a request head of at
// most `max_head_bytes` (431; a broken one 400). A connection that sends nothing, or whose request
// head is not complete, `idle_close_ms` after it began is closed, and so is one whose unsent
// bytes have not shrunk for as long or pass `max_pending_output`. The answers that carry the whole
// race are paced per address (`race_answers`): one past the rate is held, and nothing more is read
// from its connection, until its turn. An event stream is written a change only once its last
// event has gone out; one still sending gets the newest state when it has caught up, never a queue.
// Each accepted connection ends with exactly one Close action.
class LiveConnections {
 public:
  LiveConnections(const TickCounter& ticks, HttpLimits limits);

  // Serving begins (the sweep of stale connections runs from here) or ends; closing cuts off
  // every connection known.
  void Open(int64_t now_ms);
  LiveActions CloseAll();

  struct Accepted {
    ConnectionId connection;
    bool refused;  // answered 503, at once or in turn; it takes no place
    LiveActions actions;
  };
  Accepted Accept(const std::string& address, int64_t now_ms);

  // Whether the network side reads from the connection now; a connection whose request is held
  // is not read until a Read action says so.
  bool TakesInput(ConnectionId connection) const;
  // Input came (`bytes`: what was read, nothing when TakesInput was false).
  LiveActions Received(ConnectionId connection, std::string_view bytes, int64_t now_ms);
  // Output went out; `pending` bytes of it still wait.
  LiveActions Written(ConnectionId connection, size_t pending, int64_t now_ms);
  // The client went away.
  LiveActions Disconnected(ConnectionId connection);

  // The race as it stands; event streams get it.
  LiveActions Publish(std::shared_ptr<const RaceSnapshot> snapshot, int64_t now_ms);

  // Answers held requests and refusals whose turn has come and sweeps stale connections.
  LiveActions Tick(int64_t now_ms);
  // When Tick is due next; none while not serving.
  std::optional<int64_t> NextTick() const;

  // Open connections; refused and closing ones are not counted.
  int ConnectionCount() const { return static_cast<int>(clients_.size()); }
  // The most bytes ever waiting to go out to one client after a write.
  size_t LargestPendingOutput() const { return largest_pending_; }

 private:
  struct HeldRequest {
    HttpRequest request;
    int64_t due_ms;
    uint64_t order;  // held ones due at the same time go out in the order they were held
  };
  struct Client {
    std::string address;  // the key of its answer rate and of its places
    std::string input;
    bool streaming = false;
    int64_t last_received_ms = 0;
    int64_t head_started_ms = -1;  // when the unfinished request head began; -1: none
    int64_t last_progress_ms = 0;  // when unsent output last shrank
    size_t pending = 0;            // bytes written and not yet gone out
    bool behind = false;  // a stream that missed a change while its last event was still going out
    std::optional<HeldRequest> held;
  };
  struct HeldRefusal {
    ConnectionId connection;
    int64_t due_ms;
    bool gone = false;  // the client left before its turn
  };

  int ConnectionsFrom(const std::string& address) const;
  void Refuse(ConnectionId connection, const std::string& address, int64_t now_ms,
              LiveActions& actions);
  void ReadRequests(ConnectionId connection, int64_t now_ms, LiveActions& actions);
  bool Answer(ConnectionId connection, const HttpRequest& request, int64_t now_ms,
              LiveActions& actions);
  void Send(ConnectionId connection, std::shared_ptr<const std::string> bytes,
            LiveActions& actions);
  void SendToStreams(std::string event, bool keep_alive, int64_t now_ms, LiveActions& actions);
  void Sweep(int64_t now_ms, LiveActions& actions);
  void Finish(ConnectionId connection, std::string bytes, int64_t now_ms, LiveActions& actions);
  void Drop(ConnectionId connection, LiveActions& actions);
  void Forget(ConnectionId connection);
  int64_t SweepIntervalMs() const;

  const TickCounter& ticks_;
  HttpLimits limits_;
  LiveResponder responder_;
  AnswerPacer pacer_;
  AnswerPacer refusal_pacer_;
  bool open_ = false;
  ConnectionId next_id_ = 1;
  uint64_t next_hold_order_ = 0;
  int64_t next_sweep_ms_ = 0;
  int64_t last_event_ms_ = 0;
  std::map<ConnectionId, Client> clients_;
  std::unordered_map<std::string, int> connections_per_address_;
  std::vector<HeldRefusal> held_refusals_;
  // Connections sending their last bytes, cut off when they have not closed in time.
  static constexpr int64_t kFinishCutOffMs = 5000;
  std::deque<std::pair<ConnectionId, int64_t>> closing_order_;
  std::unordered_set<ConnectionId> closing_;
  size_t largest_pending_ = 0;
};

}  // namespace bz
