// The worker counts line changes and stamps them where they happen: no change is lost in a gap,
// in a short pulse or while the UI thread is busy, and a bouncing contact is one change.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "fakes/fake_serial_device.h"
#include "fakes/fake_tick_counter.h"
#include "fakes/queue_ui_dispatcher.h"
#include "serial/modem_line_monitor.h"
#include "serial/modem_line_watcher.h"

namespace bz {
namespace {

using namespace std::chrono_literals;
using test::FakeSerialLine;

constexpr uint32_t kCts = modem_line::kCTS;
constexpr uint32_t kDsr = modem_line::kDSR;

struct Seen {
  uint32_t status;
  uint32_t tick;
  friend bool operator==(const Seen&, const Seen&) = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{status 0x" << std::hex << s.status << std::dec << ", tick " << s.tick << "}";
}

// A port on a fake device whose CTS and DSR notifications record the event they dispatch.
class LineEventTest : public ::testing::Test {
 protected:
  LineEventTest() : port_(ui_, devices_, &ticks_) {
    line_ = &devices_->Line(1);
    port_.SetPort(1);
    port_.SetEvents({SerialEvent::kCts, SerialEvent::kDsr});
    port_.SetBounceHoldOff(0ms);  // every edge; the bounce test sets its own
    // Both lines in one event notify twice (CTS first); it is one change.
    auto record = [this](ModemLineMonitor& port, bool from_dsr) {
      const LineEvent* event = port.CurrentLineEvent();
      ASSERT_NE(event, nullptr);
      if (from_dsr && (event->events & com_event::kCTS)) return;
      seen_.push_back({event->status, event->tick});
      ++seen_count_;
    };
    port_.OnCTS += [record](ModemLineMonitor& port) { record(port, false); };
    port_.OnDSR += [record](ModemLineMonitor& port) { record(port, true); };
  }
  ~LineEventTest() override { line_->SetHook({}); }

  void Open() {
    port_.Open();
    ASSERT_TRUE(line_->AwaitWaiter());
  }
  bool RunUntilSeen(size_t n) {
    return ui_.RunUntil([&] { return seen_.size() >= n; });
  }
  std::vector<uint32_t> Statuses() const {
    std::vector<uint32_t> out;
    for (const Seen& s : seen_) out.push_back(s.status);
    return out;
  }

  test::FakeTickCounter ticks_{5000};
  test::QueueUiDispatcher ui_;
  std::shared_ptr<test::FakeSerialDeviceFactory> devices_ =
      std::make_shared<test::FakeSerialDeviceFactory>();
  std::vector<Seen> seen_;
  std::atomic<size_t> seen_count_{0};  // for threads other than the UI thread
  ModemLineMonitor port_;
  FakeSerialLine* line_ = nullptr;
};

// The old worker compared levels read at the end of a pass: a change before its next wait was
// never seen, and the next racer's whole interruption then compared equal.
TEST_F(LineEventTest, AnEdgeBetweenTheReadAndTheNextWaitIsCounted) {
  struct Case {
    bool counters;
    FakeSerialLine::Call last_read;  // the worker's last call before it waits again
  };
  for (const Case c : {Case{true, FakeSerialLine::Call::kReadCounters},
                       Case{false, FakeSerialLine::Call::kReadLines}}) {
    SCOPED_TRACE(c.counters ? "counters" : "levels only");
    seen_.clear();
    line_->SetLines(0);
    line_->SetCountersSupported(c.counters);
    Open();
    // After the worker read CTS on, the beam is free again before it waits.
    int reads = 0;
    line_->SetHook([&, c](FakeSerialLine& line, FakeSerialLine::Call call) {
      if (call != c.last_read) return;
      if (++reads == (c.counters ? 2 : 1)) line.SetLines(0);
    });
    line_->SetLines(kCts);
    ASSERT_TRUE(RunUntilSeen(2));
    line_->SetHook({});
    line_->SetLines(kCts);  // the next racer
    ASSERT_TRUE(RunUntilSeen(3));
    EXPECT_EQ(Statuses(), (std::vector<uint32_t>{kCts, 0, kCts}));
    port_.Close();
  }
}

// A change right after any of the worker's reads must be stamped at once: a change the next wait
// does not count would only be found, and stamped, at the timed re-check. Every re-check moves
// the clock on by 100 ms here, so a change found by one carries a stamp that shows it.
TEST_F(LineEventTest, AChangeRightAfterALookIsStampedWithoutWaitingForTheRecheck) {
  for (int at_read : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(at_read);
    seen_.clear();
    line_->SetLines(0);
    Open();
    std::atomic<int> reads{0};
    std::atomic<bool> changed{false};
    std::atomic<uint32_t> changed_at{0};
    line_->SetHook([&](FakeSerialLine& line, FakeSerialLine::Call call) {
      if (call == FakeSerialLine::Call::kReadCounters && !changed && ++reads == at_read) {
        changed_at = ticks_.Now();
        line.SetLines(kDsr | kCts);
        changed = true;
      } else if (call == FakeSerialLine::Call::kWaitReturned &&
                 line.last_wait_result() == ETIMEDOUT) {
        ticks_.Advance(100);
      }
    });
    line_->SetLines(kDsr);  // wakes the worker; the reads that follow are counted
    ASSERT_TRUE(
        ui_.RunUntil([&] { return !seen_.empty() && seen_.back().status == (kDsr | kCts); }));
    line_->SetHook({});
    EXPECT_EQ(seen_.back().tick, changed_at.load());
    port_.Close();
  }
}

// The old UI thread re-read the lines and found them back off.
TEST_F(LineEventTest, APulseOverBeforeTheWorkerReadsIsReportedAsItsTwoEdges) {
  Open();
  line_->Pulse(kCts);
  ASSERT_TRUE(RunUntilSeen(2));
  ui_.RunFor(20ms);
  EXPECT_EQ(seen_, (std::vector<Seen>{{kCts, 5000}, {0, 5000}}));
}

TEST_F(LineEventTest, APulseOnTheOtherLineDuringAPendingHandOverIsKept) {
  Open();
  line_->SetLines(kCts);
  ASSERT_TRUE(ui_.AwaitPosted(1));  // the UI thread has not served it yet
  ticks_.Advance(3);
  line_->Pulse(kDsr);
  ASSERT_TRUE(RunUntilSeen(3));
  ui_.RunFor(20ms);
  EXPECT_EQ(seen_, (std::vector<Seen>{{kCts, 5000}, {kCts | kDsr, 5003}, {kCts, 5003}}));
}

// Without a hold-off every edge is counted however the worker's wakes fall. With one, each
// 1 ms pulse ends inside its own hold-off and must still come out as two edges; the next racer
// then comes once the pulse is out and its hold-off is over, since a hold-off begun by a late
// wake takes an edge within it for the contact's bounce.
TEST_F(LineEventTest, TwentyPulsesOfOneMillisecondAreAllCounted) {
  struct Case {
    std::chrono::milliseconds hold_off;
    std::chrono::milliseconds gap;
  };
  for (const Case c : {Case{0ms, 1ms}, Case{5ms, 10ms}}) {
    SCOPED_TRACE(c.hold_off.count());
    seen_.clear();
    seen_count_ = 0;
    port_.SetBounceHoldOff(c.hold_off);
    Open();
    std::thread beam([&] {
      for (size_t i = 0; i < 20; ++i) {
        line_->SetLines(kCts);
        std::this_thread::sleep_for(1ms);
        ticks_.Advance(1);
        line_->SetLines(0);
        // The clock runs through the gap as real time does, so a hold-off can end inside it.
        for (auto left = c.gap; left > 0ms; left -= 1ms) {
          std::this_thread::sleep_for(1ms);
          ticks_.Advance(1);
        }
        for (int waited = 0; c.hold_off > 0ms && seen_count_ < 2 * (i + 1) && waited < 2000;
             ++waited) {
          std::this_thread::sleep_for(1ms);
        }
        // A worker that woke late began the pulse's hold-off as late; the clock stood still
        // while this thread waited, so let the hold-off run out before the next racer.
        for (auto left = c.hold_off; c.hold_off > 0ms && left >= 0ms; left -= 1ms) {
          std::this_thread::sleep_for(1ms);
          ticks_.Advance(1);
        }
      }
    });
    const bool all = RunUntilSeen(40);
    beam.join();
    ui_.RunFor(30ms);
    ASSERT_TRUE(all) << seen_.size();
    ASSERT_EQ(seen_.size(), 40u);
    for (size_t i = 0; i < seen_.size(); ++i) EXPECT_EQ(seen_[i].status, i % 2 ? 0u : kCts) << i;
    port_.Close();
  }
}

TEST_F(LineEventTest, ABouncingContactIsOneChangeStampedAtItsFirstEdge) {
  struct Case {
    const char* name;
    std::vector<uint32_t> chatter;  // the levels after the first edge, a millisecond apart
    std::vector<uint32_t> reported;
  };
  const Case cases[] = {
      {"settles on", {0, kCts, 0, kCts}, {kCts}},
      {"settles off", {0, kCts, 0}, {kCts, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_.clear();
    ticks_.Set(5000);
    port_.SetBounceHoldOff(5ms);
    Open();
    line_->SetLines(kCts);
    ASSERT_TRUE(RunUntilSeen(1));
    for (uint32_t level : c.chatter) {
      ticks_.Advance(1);
      const int reads = line_->line_reads();
      line_->SetLines(level);
      ASSERT_TRUE(line_->AwaitLineReads(reads + 2));  // the worker has seen it
    }
    ticks_.Advance(10);  // the hold-off is over
    ui_.RunFor(40ms);
    EXPECT_EQ(Statuses(), c.reported);
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_[0].tick, 5000u);
    port_.Close();
    line_->SetLines(0);
  }
}

// A short pulse settles off inside its hold-off; the next racer's pulse comes after the hold-off
// but before the worker wakes again. It must not be taken for the first pulse's settling.
TEST_F(LineEventTest, APulseAfterTheHoldOffIsCountedWhenTheWorkerWakesLate) {
  port_.SetBounceHoldOff(5ms);
  Open();
  line_->SetLines(kCts);
  ASSERT_TRUE(RunUntilSeen(1));
  ticks_.Advance(1);
  // Two reads of the line off: one of them was the stamped look, taken before the clock moves on.
  std::atomic<int> off_reads{0};
  line_->SetHook([&](FakeSerialLine& line, FakeSerialLine::Call call) {
    if (call == FakeSerialLine::Call::kReadLines && line.lines() == 0) ++off_reads;
  });
  line_->SetLines(0);
  for (int waited = 0; off_reads < 2 && waited < 5000; ++waited) std::this_thread::sleep_for(1ms);
  ASSERT_GE(off_reads, 2);
  ASSERT_TRUE(line_->AwaitWaiter());
  line_->SetHook({});
  ticks_.Advance(10);
  line_->Pulse(kCts);
  ticks_.Advance(10);  // any hold-off the pulse began is over too
  ui_.RunFor(40ms);
  EXPECT_EQ(Statuses(), (std::vector<uint32_t>{kCts, 0, kCts, 0}));
}

// A second after the last change the worker looks every 100 ms instead of every 5 ms; the next
// change makes it look closely again. A device without counters keeps looking every 5 ms: a pulse
// in the gap before its wait would be lost for good.
TEST_F(LineEventTest, AQuietPortIsLookedAtLessOften) {
  Open();
  EXPECT_EQ(line_->last_wait_timeout(), ModemLineWatcher::kRecheckInterval);
  ticks_.Advance(999);
  int waits = line_->waits();
  ASSERT_TRUE(line_->AwaitWaits(waits + 3));
  EXPECT_EQ(line_->last_wait_timeout(), ModemLineWatcher::kRecheckInterval);
  ticks_.Advance(1);  // a second without a change
  ASSERT_TRUE(line_->AwaitWaitWithTimeout(ModemLineWatcher::kQuietRecheckInterval));

  line_->SetLines(kCts);
  ASSERT_TRUE(RunUntilSeen(1));
  ASSERT_TRUE(line_->AwaitWaitWithTimeout(ModemLineWatcher::kRecheckInterval));
  ticks_.Advance(1000);
  ASSERT_TRUE(line_->AwaitWaitWithTimeout(ModemLineWatcher::kQuietRecheckInterval));
  port_.Close();

  line_->SetLines(0);
  line_->SetCountersSupported(false);
  Open();
  ticks_.Advance(5000);
  waits = line_->waits();
  ASSERT_TRUE(line_->AwaitWaits(waits + 3));
  EXPECT_EQ(line_->last_wait_timeout(), ModemLineWatcher::kRecheckInterval);
}

// Looking less often costs nothing in stamping: on a quiet port a change in the gap between the
// worker's last read and the start of its wait is still found at once, since the wait compares
// the counters of that read. Every timed look moves the clock on by 100 ms here, so a change found
// by one would carry a later stamp.
TEST_F(LineEventTest, AChangeRightBeforeAQuietWaitIsStampedAtOnce) {
  Open();
  ticks_.Advance(1000);
  ASSERT_TRUE(line_->AwaitWaitWithTimeout(ModemLineWatcher::kQuietRecheckInterval));
  // After a timed wake the worker reads counters, levels and counters, then waits: the change
  // comes right after that second counter read.
  std::atomic<bool> armed{true};
  std::atomic<int> counter_reads{0};
  std::atomic<uint32_t> changed_at{0};
  line_->SetHook([&](FakeSerialLine& line, FakeSerialLine::Call call) {
    if (call == FakeSerialLine::Call::kWaitReturned) {
      counter_reads = 0;
      if (line.last_wait_result() == ETIMEDOUT) ticks_.Advance(100);
    }
    if (armed && call == FakeSerialLine::Call::kReadCounters && ++counter_reads == 2) {
      armed = false;
      changed_at = ticks_.Now();
      line.SetLines(kCts);
    }
  });
  ASSERT_TRUE(ui_.RunUntil([&] { return !seen_.empty(); }, std::chrono::seconds(5)));
  line_->SetHook({});
  EXPECT_EQ(Statuses(), (std::vector<uint32_t>{kCts}));
  EXPECT_EQ(seen_[0].tick, changed_at.load());
  EXPECT_EQ(line_->last_wait_timeout(), ModemLineWatcher::kRecheckInterval);  // close again
}

TEST_F(LineEventTest, TheBarrierPortKeepsItsModemOutputsUpAndDropsInput) {
  port_.SetFlowControl(FlowControlSetting::kRtsCts);
  port_.SetEnableDTR(true);
  port_.SetDiscardInput(true);
  Open();
  EXPECT_TRUE(line_->dtr());
  EXPECT_TRUE(line_->rts());
  ASSERT_TRUE(line_->last_settings());
  EXPECT_TRUE(line_->last_settings()->discard_input);
  const int purges = line_->purges();
  ASSERT_TRUE(line_->AwaitPurges(purges + 2)) << "received bytes are dropped on every wake";
}

}  // namespace
}  // namespace bz
