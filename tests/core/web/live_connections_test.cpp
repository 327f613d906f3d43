/*
 * Tests LiveConnections, the server's connection handling, without sockets: the fixture plays both
 * the clients and the socket adapter. It feeds accepts, received bytes, counts of untaken output
 * and disconnects to the server. It carries out the Send, Finish, Close and Read actions each call
 * returns against a Phone per connection. Virtual time moves only through AdvanceTo, which runs
 * every due tick at its time. The tests cover connection and head limits, the sweep of idle, slow
 * and stalled connections, event stream keep-alives and catching up, output limits, per-address
 * pacing of answers and refusals, and closing and reopening.
 */
#include "web/live_connections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_tick_counter.h"

namespace bz {
namespace {

// One client as the network side sees it.
struct Phone {
  std::string received;              // every byte written to it
  std::vector<int64_t> answered_ms;  // when each response (a status line) was written to it
  std::string unread;                // what it sent that the server has not read yet
  size_t unsent = 0;                 // bytes written to it that it has not taken
  // Accept turned it away; a refusal may be written its 503 at once or later.
  bool refused = false;
  bool finishing = false;  // it has been written its last bytes
  // Counted by Run; any action after the first close fails the test.
  int closes = 0;
};

// Counts matches of part, resuming one past the start of each, so overlapping matches count: "aa"
// in "aaa" gives 2.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A snapshot told apart only by its version; tests find it in a stream by the text "version":N
// followed by a comma.
std::shared_ptr<const RaceSnapshot> Snapshot(uint64_t version) {
  auto snapshot = std::make_shared<RaceSnapshot>();
  snapshot->version = version;
  snapshot->title = "Stand " + std::to_string(version);
  return snapshot;
}

// The network side on virtual time: it carries out the actions as the server's socket adapter does,
// and the test plays the clients. Every connection must end with exactly one close.
class LiveConnectionsTest : public ::testing::Test {
 protected:
  // Replaces any earlier server, so cases in a loop call TearDown and clear phones_ before the
  // next Start.
  void Start(HttpLimits limits = {}) {
    server_.emplace(ticks_, limits);
    server_->Open(now_);
  }

  // Closes whatever is still open, then expects no tick left scheduled and every phone, refused
  // ones included, closed exactly once; with no server started there is nothing to check.
  void TearDown() override {
    if (!server_) return;
    Run(server_->CloseAll());
    EXPECT_EQ(server_->NextTick(), std::nullopt);
    for (const auto& [id, phone] : phones_) EXPECT_EQ(phone.closes, 1) << "connection " << id;
  }

  ConnectionId Connect(const std::string& address = "10.0.0.1") {
    LiveConnections::Accepted accepted = server_->Accept(address, now_);
    // The refused flag is stored before the accept's actions run, since a refusal can carry its
    // 503 and Finish right away.
    phones_[accepted.connection].refused = accepted.refused;
    Run(accepted.actions);
    return accepted.connection;
  }

  // The client sends; the server reads what waits when it takes input.
  void Send(ConnectionId id, const std::string& bytes) {
    phones_.at(id).unread += bytes;
    Feed(id);
  }
  void Get(ConnectionId id, const std::string& target) {
    Send(id, "GET " + target + " HTTP/1.1\r\nHost: test\r\n\r\n");
  }
  void Feed(ConnectionId id) {
    std::string data;
    // Bytes reach the server only while it takes input; otherwise Received gets an empty string
    // and the bytes wait in unread until a Read action feeds them. std::exchange hands them over
    // and empties unread.
    if (server_->TakesInput(id)) data = std::exchange(phones_.at(id).unread, {});
    Run(server_->Received(id, data, now_));
  }
  // The client takes what was written to it, all but `left` bytes.
  void Take(ConnectionId id, size_t left = 0) {
    Phone& phone = phones_.at(id);
    // Caps what still waits at left, so Take(id, 1) leaves one byte outstanding; Written is told
    // the bytes still unsent, not the bytes taken.
    phone.unsent = std::min(phone.unsent, left);
    Run(server_->Written(id, phone.unsent, now_));
  }
  // The client goes away; the returned actions are expected to hold its close.
  void Leave(ConnectionId id) { Run(server_->Disconnected(id)); }

  // Virtual time passes: every tick due on the way runs at its time.
  void AdvanceTo(int64_t ms) {
    // Ticks that schedule further ticks at or before ms run in the same loop; now_ never moves
    // backwards, so a tick due earlier than now_ runs at now_.
    for (auto next = server_->NextTick(); next && *next <= ms; next = server_->NextTick()) {
      now_ = std::max(now_, *next);
      Run(server_->Tick(now_));
    }
    now_ = std::max(now_, ms);
  }

  // Carries out the actions in order as the socket adapter would; a Read feeds the connection's
  // waiting input, which runs the server's further actions inside this loop.
  void Run(const LiveActions& actions) {
    for (const LiveAction& action : actions) {
      Phone& phone = phones_.at(action.connection);
      ASSERT_EQ(phone.closes, 0) << "an action after the close of " << action.connection;
      switch (action.kind) {
        case LiveAction::Kind::Send:
        case LiveAction::Kind::Finish:
          ASSERT_FALSE(phone.finishing) << "bytes after the last ones";
          // Only a write that begins with a status line counts as an answer, at the current
          // virtual time; Finish marks the phone's last bytes, after which any further write fails
          // the test.
          if (action.bytes->starts_with("HTTP/1.1 ")) phone.answered_ms.push_back(now_);
          phone.received += *action.bytes;
          phone.unsent += action.bytes->size();
          phone.finishing = action.kind == LiveAction::Kind::Finish;
          break;
        case LiveAction::Kind::Close:
          ++phone.closes;
          break;
        case LiveAction::Kind::Read:
          Feed(action.connection);
          break;
      }
    }
  }

  bool Closed(ConnectionId id) const { return phones_.at(id).closes > 0; }
  // Serving means open and not yet given its last bytes, so a connection that was finished before
  // its close no longer counts.
  bool Serving(ConnectionId id) const { return !Closed(id) && !phones_.at(id).finishing; }
  const std::string& Received(ConnectionId id) const { return phones_.at(id).received; }

  test::FakeTickCounter ticks_;
  // Optional, so each case can start a fresh server with its own limits.
  std::optional<LiveConnections> server_;
  std::map<ConnectionId, Phone> phones_;
  // The virtual time in milliseconds handed to every server call.
  int64_t now_ = 0;
};

TEST_F(LiveConnectionsTest, TheLastPlaceIsGivenAndOneMoreIsRefusedAtOnce) {
  struct Case {
    const char* name;
    int max_connections;
    int max_per_address;
    std::vector<std::string> addresses;  // connecting in this order
    std::vector<bool> refused;
  };
  // A refused connection is answered at once with a 503 and Finish and is not counted; "a" filling
  // its two places leaves room for "b", whose third is refused too.
  const Case cases[] = {
      {"every place", 3, 8, {"a", "b", "c", "d", "e"}, {false, false, false, true, true}},
      {"one address's places, another address still gets in",
       64,
       2,
       {"a", "a", "a", "b", "b", "b"},
       {false, false, true, false, false, true}},
      {"the default: 8 from one address",
       64,
       8,
       std::vector<std::string>(9, "a"),
       {false, false, false, false, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpLimits limits;
    limits.max_connections = c.max_connections;
    limits.max_connections_per_address = c.max_per_address;
    Start(limits);
    int accepted = 0;
    for (size_t i = 0; i < c.addresses.size(); ++i) {
      const ConnectionId id = Connect(c.addresses[i]);
      EXPECT_EQ(phones_[id].refused, c.refused[i]) << i;
      if (c.refused[i]) {
        EXPECT_TRUE(Received(id).starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << i;
        EXPECT_TRUE(phones_[id].finishing) << i;
      } else {
        ++accepted;
        EXPECT_TRUE(Received(id).empty()) << i;
      }
      EXPECT_EQ(server_->ConnectionCount(), accepted) << i;
    }
    // Checks this case's closes, then clears the phones so the next Start begins empty.
    TearDown();
    phones_.clear();
  }
}

TEST_F(LiveConnectionsTest, APlaceFreedIsGivenAgain) {
  HttpLimits limits;
  limits.max_connections = 2;
  limits.max_connections_per_address = 1;
  Start(limits);
  // Two places, one per address: "c" is refused for want of a place, the second "a" for its
  // address; once the first "a" leaves, "a" is served again.
  const ConnectionId first = Connect("a");
  Connect("b");
  EXPECT_TRUE(phones_[Connect("c")].refused);
  EXPECT_TRUE(phones_[Connect("a")].refused);
  Leave(first);
  EXPECT_TRUE(Closed(first));
  EXPECT_EQ(server_->ConnectionCount(), 1);
  const ConnectionId again = Connect("a");
  EXPECT_FALSE(phones_[again].refused);
  Get(again, "/api/state");
  EXPECT_TRUE(Received(again).starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST_F(LiveConnectionsTest, ARequestHeadIsAnsweredUpToTheLimitAndRefusedPastIt) {
  const std::string line = "GET /api/state HTTP/1.1\r\nX: ";  // 28 bytes
  const auto head = [&](size_t size) {                        // a complete head of `size` bytes
    return line + std::string(size - line.size() - 4, 'a') + "\r\n\r\n";
  };
  // unfinished(size) is size bytes of head with no blank line yet.
  const auto unfinished = [&](size_t size) { return line + std::string(size - line.size(), 'a'); };
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // sent one after the other
    const char* answer;               // the start of what comes back; "" nothing yet
    bool closes;
  };
  // With a limit of 64, a 64-byte head is answered and a 65-byte one gets 431, even before its end
  // arrives and even when split; 64 bytes without an end wait with nothing written. A refused head
  // is finished and stops being counted.
  const Case cases[] = {
      {"a head of the limit", {head(64)}, "HTTP/1.1 200 OK\r\n", false},
      {"one byte past the limit",
       {head(65)},
       "HTTP/1.1 431 Request Header Fields Too Large\r\n",
       true},
      {"the limit without its end yet", {unfinished(64)}, "", false},
      {"one byte more without an end",
       {unfinished(65)},
       "HTTP/1.1 431 Request Header Fields Too Large\r\n",
       true},
      {"past the limit in two pieces",
       {unfinished(65).substr(0, 40), unfinished(65).substr(40)},
       "HTTP/1.1 431 Request Header Fields Too Large\r\n",
       true},
      {"a head in pieces within the limit",
       {head(64).substr(0, 10), head(64).substr(10, 30), head(64).substr(40)},
       "HTTP/1.1 200 OK\r\n",
       false},
      {"a broken request line", {"NONSENSE\r\n\r\n"}, "HTTP/1.1 400 Bad Request\r\n", true},
      {"a method that writes",
       {"POST /api/state HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd"},
       "HTTP/1.1 405 Method Not Allowed\r\n",
       true},
  };
  HttpLimits limits;
  limits.max_head_bytes = 64;
  Start(limits);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name serves as the address, so the cases share one server without meeting a
    // per-address limit.
    const ConnectionId id = Connect(c.name);
    for (const std::string& piece : c.pieces) Send(id, piece);
    EXPECT_TRUE(Received(id).starts_with(c.answer)) << Received(id).substr(0, 60);
    EXPECT_EQ(Received(id).empty(), std::string(c.answer).empty());
    EXPECT_EQ(phones_[id].finishing, c.closes);
    EXPECT_EQ(server_->ConnectionCount(), c.closes ? 0 : 1);
    // An open connection leaves, so the next case again starts from a count of zero.
    if (!c.closes) Leave(id);
  }
}

TEST_F(LiveConnectionsTest, TheSweepClosesIdleSlowAndStalledConnectionsAtTheirTime) {
  // The default limits: 60 s, swept once a second from the opening at 0.
  enum class Step { Send, Take, TakeAllButOne };
  struct Timed {
    int64_t at_ms;
    Step step;
    std::string bytes;
  };
  const std::string get = "GET /api/state HTTP/1.1\r\n\r\n";
  struct Case {
    const char* name;
    int64_t connect_ms;
    std::vector<Timed> steps;
    int64_t closed_ms;  // open until the ms before
  };
  // A connection made at 500 is due at 60500 and is closed by the sweep at 61000. Taking part of
  // an answer at 30 s moves the close to 90000, while a head begun at 5 s stays timed from 5 s
  // though bytes keep coming.
  const Case cases[] = {
      {"it sends nothing", 0, {}, 60000},
      {"it sends nothing, from between two sweeps", 500, {}, 61000},
      {"its last request answered and taken at 10 s",
       0,
       {{10000, Step::Send, get}, {10000, Step::Take, ""}},
       70000},
      {"a head a byte every 10 s, begun at 5 s",
       0,
       {{5000, Step::Send, "GET / HTTP/1.1\r\n"},
        {15000, Step::Send, "X"},
        {25000, Step::Send, "X"},
        {35000, Step::Send, "X"},
        {45000, Step::Send, "X"},
        {55000, Step::Send, "X"}},
       65000},
      {"a head begun at 5 s and ended just in time, its answer taken",
       0,
       {{5000, Step::Send, "GET /api/state HTTP/1.1\r\n"},
        {64999, Step::Send, "\r\n"},
        {64999, Step::Take, ""}},
       125000},
      {"an answer it never takes", 0, {{1000, Step::Send, get}}, 60000},
      {"an answer of which it takes some at 30 s",
       0,
       {{1000, Step::Send, get}, {30000, Step::TakeAllButOne, ""}},
       90000},
      {"an event stream that takes nothing",
       0,
       {{0, Step::Send, "GET /api/events HTTP/1.1\r\n\r\n"}},
       60000},
      {"an event stream that takes its first event, then nothing",
       0,
       {{0, Step::Send, "GET /api/events HTTP/1.1\r\n\r\n"}, {2000, Step::Take, ""}},
       // its keep-alive at 15 s is not taken
       75000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts its own server at virtual time 0.
    now_ = 0;
    Start();
    AdvanceTo(c.connect_ms);
    const ConnectionId id = Connect();
    for (const Timed& timed : c.steps) {
      AdvanceTo(timed.at_ms);
      // Every step must find the connection still open.
      ASSERT_FALSE(Closed(id)) << timed.at_ms;
      switch (timed.step) {
        case Step::Send:
          Send(id, timed.bytes);
          break;
        case Step::Take:
          Take(id);
          break;
        case Step::TakeAllButOne:
          Take(id, 1);
          break;
      }
    }
    AdvanceTo(c.closed_ms - 1);
    // Still serving a millisecond before: neither closed nor sent last bytes first.
    EXPECT_TRUE(Serving(id)) << "closed before " << c.closed_ms;
    AdvanceTo(c.closed_ms);
    EXPECT_TRUE(Closed(id)) << "open at " << c.closed_ms;
    EXPECT_EQ(server_->ConnectionCount(), 0);
    TearDown();
    phones_.clear();
  }
}

TEST_F(LiveConnectionsTest, AQuietStreamThatTakesItsEventsStaysOpenWithAKeepAlive) {
  Start();
  const ConnectionId stream = Connect();
  Get(stream, "/api/events");
  Take(stream);
  // stream has taken its first event; slow never takes its own, so its bytes stay untaken.
  const ConnectionId slow = Connect("10.0.0.2");
  Get(slow, "/api/events");
  const size_t slow_received = Received(slow).size();
  // 15 s without a change brings the taking stream a keep-alive comment block, and not a
  // millisecond before.
  AdvanceTo(14999);
  EXPECT_EQ(Count(Received(stream), ": -\n\n"), 0u);
  AdvanceTo(15000);
  EXPECT_TRUE(Received(stream).ends_with("\n\n: -\n\n"));
  // One still sending gets no comment and misses no change by it.
  EXPECT_EQ(Received(slow).size(), slow_received);
  Take(slow);
  // Taking its bytes later does not bring slow the skipped comment.
  EXPECT_EQ(Received(slow).size(), slow_received);
  Take(stream);
  // A change restarts the quiet time.
  AdvanceTo(20000);
  // The change at 20 s moves the next keep-alive to 35 s.
  Run(server_->Publish(Snapshot(1), now_));
  Take(stream);
  AdvanceTo(34999);
  EXPECT_EQ(Count(Received(stream), ": -\n\n"), 1u);
  AdvanceTo(35000);
  EXPECT_EQ(Count(Received(stream), ": -\n\n"), 2u);
  // The one takes what comes, the other nothing more.
  Take(slow);
  // The stream takes its bytes every second until 200 s, which keeps it open through its
  // keep-alives.
  for (int64_t ms = 36000; ms <= 200000; ms += 1000) {
    Take(stream);
    AdvanceTo(ms);
  }
  EXPECT_TRUE(Serving(stream));
  EXPECT_TRUE(Closed(slow));
}

TEST_F(LiveConnectionsTest, AStreamStillSendingGetsOnlyTheNewestStateOnceCaughtUp) {
  Start();
  const ConnectionId slow = Connect("10.0.0.1");
  const ConnectionId quick = Connect("10.0.0.2");
  Get(slow, "/api/events");
  Get(quick, "/api/events");
  Take(quick);
  // slow's first state event stays untaken, so from here on it is still sending.
  const size_t first = Received(slow).size();
  EXPECT_EQ(Count(Received(slow), "event: state\n"), 1u);

  // Each change goes to quick, which takes it; slow gets none queued.
  for (uint64_t version = 1; version <= 5; ++version) {
    Run(server_->Publish(Snapshot(version), now_));
    Take(quick);
  }
  EXPECT_EQ(Received(slow).size(), first);  // nothing queued behind its first event
  for (uint64_t version = 1; version <= 5; ++version) {
    EXPECT_EQ(Count(Received(quick), "\"version\":" + std::to_string(version) + ","), 1u)
        << version;
  }
  // Some of it goes out: still behind, nothing more yet.
  Take(slow, 10);
  EXPECT_EQ(Received(slow).size(), first);
  // Once slow has taken everything it gets one state event, the newest, version 5, and not the
  // four it missed.
  Take(slow);
  const std::string caught_up = Received(slow).substr(first);
  EXPECT_EQ(Count(caught_up, "event: state\n"), 1u) << caught_up;
  EXPECT_EQ(Count(caught_up, "\"version\":5,"), 1u) << caught_up;
  // Caught up and not behind any more: the next change goes out at once, and only it.
  Take(slow);
  EXPECT_EQ(Received(slow).size(), first + caught_up.size());
  // Caught up, slow gets version 6 at once as a whole event.
  Run(server_->Publish(Snapshot(6), now_));
  EXPECT_TRUE(Received(slow).ends_with("\n\n"));
  EXPECT_EQ(Count(Received(slow), "\"version\":6,"), 1u);
  // The same snapshot again is no change.
  const size_t before = Received(quick).size();
  const std::shared_ptr<const RaceSnapshot> seventh = Snapshot(7);
  Take(quick);
  // Publishing the same snapshot twice sends quick only one state event.
  Run(server_->Publish(seventh, now_));
  Take(quick);
  Run(server_->Publish(seventh, now_));
  EXPECT_EQ(Count(Received(quick).substr(before), "event: state\n"), 1u);
  EXPECT_EQ(server_->ConnectionCount(), 2);
}

TEST_F(LiveConnectionsTest, AClientWhoseUnsentBytesPassTheOutputLimitIsDropped) {
  // Every answer to /api/state has the same size while no lane runs.
  HttpRequest request;
  request.method = "GET";
  request.target = "/api/state";
  // The answer's size is measured by a LiveResponder on the same tick counter, outside the server.
  const size_t answer = LiveResponder().Respond(request, ticks_.Now()).bytes.size();
  std::string requests;
  for (int i = 0; i < 5; ++i) requests += "GET /api/state HTTP/1.1\r\n\r\n";
  struct Case {
    const char* name;
    size_t limit;
    size_t answers_kept;
  };
  // Five pipelined requests, unpaced: answers are written until the next would pass the limit, so
  // 2 * answer keeps two and one byte less keeps one. The connection is then closed, and the
  // largest untaken output equals the answers kept.
  const Case cases[] = {
      {"two answers just fit", 2 * answer, 2},
      {"two answers one byte past", 2 * answer - 1, 1},
      {"three answers just fit", 3 * answer, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpLimits limits;
    limits.max_pending_output = c.limit;
    limits.race_answers.per_second = 0;  // not paced: the answers pile up at once
    Start(limits);
    const ConnectionId id = Connect();
    Send(id, requests);
    EXPECT_EQ(phones_[id].answered_ms.size(), c.answers_kept);
    EXPECT_TRUE(Closed(id));
    EXPECT_EQ(server_->LargestPendingOutput(), c.answers_kept * answer);
    TearDown();
    phones_.clear();
  }
}

TEST_F(LiveConnectionsTest, AClientThatTakesItsAnswersIsNeverAtTheOutputLimit) {
  HttpLimits limits;
  limits.max_pending_output = 100 * 1024;
  limits.race_answers.per_second = 0;
  Start(limits);
  const ConnectionId id = Connect();
  // Taking each answer before the next request keeps untaken output from piling up over all 1000.
  for (int i = 0; i < 1000; ++i) {
    Get(id, "/api/state");
    Take(id);
  }
  EXPECT_EQ(phones_[id].answered_ms.size(), 1000u);
  EXPECT_TRUE(Serving(id));
}

TEST_F(LiveConnectionsTest, AnswersThatCarryTheRaceArePacedPerAddress) {
  struct Asked {
    int connection;  // the test's own number; each opens at its first request
    const char* address;
    int64_t at_ms;
    const char* target;
    int64_t answered_ms;
  };
  struct Case {
    const char* name;
    AnswerRate rate;
    std::vector<Asked> requests;
  };
  // /, /protokoll.html and /api/state draw from one bucket per address, while /api/events and /nix
  // are answered at once. With {10, 5}, five go at once, then one every 100 ms in the order asked,
  // so connection 6's second request comes after 7's, at 300. With {4, 2}: two at 0 and one at
  // 250; by 1000 the bucket is full again, so two go at 1000 and one at 1250.
  const Case cases[] = {
      {"a burst of five on one connection, then one every 100 ms",
       {10, 5},
       {{1, "a", 0, "/api/state", 0},
        {1, "a", 0, "/", 0},
        {1, "a", 0, "/protokoll.html", 0},
        {1, "a", 0, "/api/state", 0},
        {1, "a", 0, "/api/state", 0},
        {1, "a", 0, "/api/state", 100},
        {1, "a", 0, "/", 200}}},
      {"connections of one address share the pace, in the order they asked",
       {10, 5},
       {{1, "a", 0, "/api/state", 0},
        {2, "a", 0, "/api/state", 0},
        {3, "a", 0, "/api/state", 0},
        {4, "a", 0, "/api/state", 0},
        {5, "a", 0, "/api/state", 0},
        {6, "a", 0, "/api/state", 100},
        {7, "a", 0, "/api/state", 200},
        {6, "a", 0, "/api/state", 300}}},
      {"another address is answered at once",
       {10, 5},
       {{1, "a", 0, "/api/state", 0},
        {1, "a", 0, "/api/state", 0},
        {1, "a", 0, "/api/state", 0},
        {1, "a", 0, "/api/state", 0},
        {1, "a", 0, "/api/state", 0},
        {1, "a", 0, "/api/state", 100},
        {2, "b", 50, "/api/state", 50},
        {3, "b", 50, "/", 50}}},
      {"an event stream and an unknown path are not paced",
       {10, 1},
       {{1, "a", 0, "/api/state", 0},
        {2, "a", 0, "/api/state", 100},
        {3, "a", 0, "/api/events", 0},
        {4, "a", 0, "/nix", 0}}},
      {"the bucket fills again while the client is quiet",
       {4, 2},
       {{1, "a", 0, "/api/state", 0},
        {1, "a", 0, "/api/state", 0},
        {1, "a", 0, "/api/state", 250},
        {1, "a", 1000, "/api/state", 1000},
        {1, "a", 1000, "/api/state", 1000},
        {1, "a", 1000, "/api/state", 1250}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpLimits limits;
    limits.race_answers = c.rate;
    now_ = 0;
    Start(limits);
    std::map<int, ConnectionId> connections;
    std::map<int, std::vector<int64_t>> expected;
    for (const Asked& asked : c.requests) {
      AdvanceTo(asked.at_ms);
      // Each connection is opened at the time of its first request.
      if (!connections.contains(asked.connection)) {
        connections[asked.connection] = Connect(asked.address);
      }
      const ConnectionId id = connections[asked.connection];
      Get(id, asked.target);
      expected[asked.connection].push_back(asked.answered_ms);
    }
    // By 5000 every held answer has gone out.
    AdvanceTo(5000);
    for (const auto& [number, id] : connections) {
      EXPECT_EQ(phones_[id].answered_ms, expected[number]) << "connection " << number;
    }
    TearDown();
    phones_.clear();
  }
}

TEST_F(LiveConnectionsTest, AHeldRequestStopsTheReadingOfItsConnectionUntilItsTurn) {
  HttpLimits limits;
  limits.race_answers = {10, 1};
  Start(limits);
  const ConnectionId id = Connect();
  Get(id, "/api/state");
  Get(id, "/api/state");
  // With {10, 1} the second request is held until 100, and its connection stops taking input.
  EXPECT_EQ(phones_[id].answered_ms, std::vector<int64_t>{0});
  // What it sends meanwhile waits on the connection.
  EXPECT_FALSE(server_->TakesInput(id));
  Get(id, "/nix");
  EXPECT_FALSE(phones_[id].unread.empty());
  EXPECT_EQ(server_->NextTick(), 100);
  // At 100 the held answer goes, then a Read action feeds the waiting /nix, which is not paced and
  // is answered with 404 at the same time.
  AdvanceTo(100);
  // Its turn: the held one, then what waited, read at once.
  EXPECT_EQ(phones_[id].answered_ms, (std::vector<int64_t>{0, 100, 100}));
  EXPECT_TRUE(phones_[id].unread.empty());
  EXPECT_TRUE(Received(id).ends_with("404 Not Found\n"));
  EXPECT_TRUE(server_->TakesInput(id));

  // One that leaves while held is never answered.
  Get(id, "/api/state");
  EXPECT_FALSE(server_->TakesInput(id));
  // Leaving while held means no answer at any later time.
  Leave(id);
  AdvanceTo(1000);
  EXPECT_EQ(phones_[id].answered_ms.size(), 3u);
}

TEST_F(LiveConnectionsTest, AnAddressRefusedAgainAndAgainGetsItsRefusalsInTurn) {
  HttpLimits limits;
  limits.max_connections = 1;
  limits.race_answers = {2, 2};  // a burst of 2, then one every 500 ms
  Start(limits);
  Connect("holder");
  const ConnectionId first = Connect("a");
  const ConnectionId second = Connect("a");
  const ConnectionId third = Connect("a");
  const ConnectionId other = Connect("b");
  // Every one is refused, as "holder" takes the only place; refusals of "a" share its bucket of
  // two, so first and second get their 503 at once and third waits, while "b" has its own bucket.
  for (const ConnectionId id : {first, second, third, other}) EXPECT_TRUE(phones_[id].refused);
  EXPECT_EQ(phones_[first].answered_ms, std::vector<int64_t>{0});
  EXPECT_EQ(phones_[second].answered_ms, std::vector<int64_t>{0});
  EXPECT_TRUE(Received(third).empty());
  EXPECT_EQ(phones_[other].answered_ms, std::vector<int64_t>{0});
  // At most as many held as there are places: the next is refused at once.
  const ConnectionId fourth = Connect("a");
  EXPECT_EQ(phones_[fourth].answered_ms, std::vector<int64_t>{0});
  AdvanceTo(499);
  EXPECT_TRUE(Received(third).empty());
  // third's refusal goes at 500, when "a" has a token again; held refusals are not counted as
  // connections.
  AdvanceTo(500);
  EXPECT_TRUE(Received(third).starts_with("HTTP/1.1 503 "));
  EXPECT_TRUE(phones_[third].finishing);
  EXPECT_EQ(server_->ConnectionCount(), 1);

  // One that leaves before its turn is closed then and never written to.
  const ConnectionId leaving = Connect("a");
  EXPECT_TRUE(Received(leaving).empty());
  Leave(leaving);
  EXPECT_TRUE(Closed(leaving));
  AdvanceTo(2000);
  EXPECT_TRUE(Received(leaving).empty());
}

TEST_F(LiveConnectionsTest, AConnectionThatDoesNotCloseAfterItsLastBytesIsCutOff) {
  Start();
  AdvanceTo(300);
  const ConnectionId stays = Connect();
  const ConnectionId goes = Connect();
  // HTTP/1.0 asks to close, so each answer comes as the last bytes; goes then closes, stays does
  // not.
  for (const ConnectionId id : {stays, goes}) Send(id, "GET /api/state HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(phones_[stays].finishing);
  Leave(goes);
  EXPECT_TRUE(Closed(goes));
  // Cut off at the first sweep 5 s after its last bytes.
  AdvanceTo(5999);
  EXPECT_FALSE(Closed(stays));
  AdvanceTo(6000);
  EXPECT_TRUE(Closed(stays));
}

TEST_F(LiveConnectionsTest, ClosingCutsOffEveryConnectionAndOpeningAgainServes) {
  HttpLimits limits;
  limits.max_connections = 2;
  limits.race_answers = {10, 1};
  Start(limits);
  const ConnectionId stream = Connect("a");
  Get(stream, "/api/events");
  const ConnectionId held = Connect("b");
  Get(held, "/api/state");
  Get(held, "/api/state");
  Connect("c");  // refused at once
  const ConnectionId held_refusal = Connect("c");
  // held has a request waiting for its turn and held_refusal a refusal waiting for one, so
  // CloseAll must close what is queued too.
  EXPECT_TRUE(Received(held_refusal).empty());
  Run(server_->CloseAll());
  for (const auto& [id, phone] : phones_) EXPECT_EQ(phone.closes, 1) << id;
  EXPECT_EQ(server_->ConnectionCount(), 0);
  EXPECT_EQ(server_->NextTick(), std::nullopt);
  // Once closed, the server keeps no tick, and a tick does nothing.
  EXPECT_TRUE(server_->Tick(10000).empty());
  // Changes while closed reach the next stream.
  Run(server_->Publish(Snapshot(3), now_));
  // The old phones are all closed; clearing keeps them apart from the next connections and from
  // TearDown.
  phones_.clear();
  server_->Open(now_);
  const ConnectionId next = Connect("a");
  Get(next, "/api/events");
  // The stream opened after reopening starts with the state published while closed.
  EXPECT_EQ(Count(Received(next), "\"version\":3,"), 1u);
}

}  // namespace
}  // namespace bz
