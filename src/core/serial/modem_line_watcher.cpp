#include "serial/modem_line_watcher.h"

#include <pthread.h>
#include <sched.h>
#include <algorithm>

#include <cerrno>

#include "serial/serial_types.h"

namespace bz {

namespace {

constexpr uint32_t kLines[] = {modem_line::kCTS, modem_line::kDSR, modem_line::kRing,
                               modem_line::kRLSD};

// More edges than this in one wake are noise; the parity is kept.
constexpr uint32_t kMostEdgesPerWake = 256;

// The worker's stamp is only as good as its wake-up: on a laptop busy with other programs an
// ordinary thread can wait milliseconds for a core. A low real-time priority is granted where
// the system allows it (root, or an rtprio limit for the user); elsewhere the thread stays as it
// is. It sleeps in its wait almost all the time, so it takes nothing from the others.
void AskForTimelyWakes() {
  sched_param param{};
  param.sched_priority = 10;
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

bool NoModemLines(int error) {
  return error == ENOTTY || error == EINVAL;
}

}  // namespace

ModemLineWatcher::ModemLineWatcher(SerialDevice& device, const TickCounter& ticks,
                                   WatcherOptions options,
                                   std::shared_ptr<LineEventHandOver> hand_over)
    : device_(device), ticks_(ticks), options_(options), hand_over_(std::move(hand_over)) {
  thread_ = std::thread([this] { Execute(); });
}

ModemLineWatcher::~ModemLineWatcher() {
  if (!thread_.joinable()) return;
  while (!hand_over_->Ended()) {
    Stop();
    hand_over_->AwaitEnd(std::chrono::milliseconds(2));
  }
  thread_.join();
}

void ModemLineWatcher::Stop() {
  hand_over_->RequestStop();
  device_.CancelWait();
}

void ModemLineWatcher::Execute() {
  AskForTimelyWakes();
  const uint32_t watched = WatchedLines(options_.event_mask);
  Snapshot first;
  const int error = watched != 0 ? ReadSnapshot(&first) : ENOTTY;
  if (NoModemLines(error)) {
    // No lines asked for, or a device without modem lines: nothing will ever be reported.
    hand_over_->AwaitStop();
  } else if (error != 0) {
    hand_over_->ReportLost(error);
  } else if (const int lost = Watch(watched, first)) {
    hand_over_->ReportLost(lost);
  }
  device_.PurgeInput();
  hand_over_->MarkEnded();
}

int ModemLineWatcher::Watch(uint32_t watched, Snapshot previous) {
  bool poll = false;
  uint32_t reported = previous.levels;
  std::vector<LineEvent> events;
  uint32_t tick = ticks_.Now();
  last_change_ = tick;
  while (!hand_over_->StopRequested()) {
    if (poll) {
      if (!hand_over_->Sleep(kPollInterval)) break;
    } else if (has_counters_ || !ChangedSince(previous)) {
      // A change while the last events were handed over must be seen at once, not at the next
      // timed re-check: the device compares its counters with the last snapshot right before it
      // blocks; without counters the levels are compared here.
      const int error =
          device_.WaitForLineChange(watched, NextTimeout(watched, previous, ticks_.Now()),
                                    has_counters_ ? &previous.counters : nullptr);
      if (NoModemLines(error)) {
        poll = true;
        continue;
      }
      if (error != 0 && error != EINTR && error != ETIMEDOUT) return error;
    }
    tick = ticks_.Now();  // before anything else: this is when the change was seen
    Snapshot now;
    if (const int error = ReadSnapshot(&now)) return error;
    if (options_.discard_input) device_.PurgeInput();
    if (LinesChanged(watched, previous, now)) {
      last_change_ = tick;
    } else if (ElapsedMs(last_change_, tick) > static_cast<int32_t>(kQuietAfter.count())) {
      // Quiet, and it stays so however long: the difference never grows past 2^31 ms.
      last_change_ = tick - static_cast<uint32_t>(kQuietAfter.count());
    }
    events.clear();
    CollectEvents(watched, previous, now, tick, &reported, &events);
    previous = now;
    if (!events.empty() && !hand_over_->Deliver(events)) break;
  }
  return 0;
}

bool ModemLineWatcher::LinesChanged(uint32_t watched, const Snapshot& before,
                                    const Snapshot& after) {
  if (((before.levels ^ after.levels) & watched) != 0) return true;
  for (const uint32_t line : kLines) {
    if ((watched & line) && before.counters.Of(line) != after.counters.Of(line)) return true;
  }
  return false;
}

bool ModemLineWatcher::ChangedSince(const Snapshot& previous) {
  Snapshot now;
  if (ReadSnapshot(&now) != 0) return true;  // the next read reports the failure
  return now.levels != previous.levels || !(now.counters == previous.counters);
}

// Counters, levels, counters: a change in between is read again, so levels and counters agree.
int ModemLineWatcher::ReadSnapshot(Snapshot* out) {
  for (int attempt = 0;; ++attempt) {
    LineCounters before;
    if (has_counters_) {
      const int error = device_.GetLineCounters(&before);
      if (NoModemLines(error)) {
        has_counters_ = false;
      } else if (error != 0) {
        return error;
      }
    }
    if (const int error = device_.GetModemLines(&out->levels)) return error;
    if (!has_counters_) return 0;
    if (const int error = device_.GetLineCounters(&out->counters)) return error;
    if (out->counters == before || attempt == 3) return 0;
  }
}

std::chrono::milliseconds ModemLineWatcher::NextTimeout(uint32_t watched, const Snapshot& now,
                                                        uint32_t tick) const {
  using std::chrono::milliseconds;
  milliseconds timeout = kRecheckInterval;
  if (!has_counters_) {
    // Without counters a line that is on is watched closely: its end must not slip by. A pulse
    // in the gap before a wait would be lost for good, so such a device never looks less often.
    if ((now.levels & watched) != 0) timeout = milliseconds(1);
  } else if (ElapsedMs(last_change_, tick) >= static_cast<int32_t>(kQuietAfter.count())) {
    // Quiet lines: the kernel counts every edge and wakes the wait for it; only a change in the
    // gap before the wait waits for this look, and is stamped that much later.
    timeout = kQuietRecheckInterval;
  }
  // A running hold-off shortens the wait to what is left of it, so that it ends on time.
  for (const HoldOff& hold : hold_) {
    if (!hold.active) continue;
    const int32_t left =
        static_cast<int32_t>(options_.bounce_hold_off.count()) - ElapsedMs(hold.since, tick);
    timeout = std::min(timeout, milliseconds(std::max<int32_t>(left, 1)));
  }
  return timeout;
}

void ModemLineWatcher::CollectEvents(uint32_t watched, const Snapshot& before,
                                     const Snapshot& after, uint32_t tick, uint32_t* reported,
                                     std::vector<LineEvent>* out) {
  const int32_t hold_off = static_cast<int32_t>(options_.bounce_hold_off.count());
  uint32_t edges[4] = {};
  uint32_t most = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t line = kLines[i];
    if (!(watched & line)) continue;
    const bool level_changed = ((before.levels ^ after.levels) & line) != 0;
    uint32_t n = level_changed ? 1 : 0;
    if (has_counters_) {
      n = after.counters.Of(line) - before.counters.Of(line);
      // A driver that missed an edge: the levels decide the parity.
      if (((n & 1) != 0) != level_changed) ++n;
      if (n > kMostEdgesPerWake) n = kMostEdgesPerWake - (level_changed ? 1 : 0);
    }
    HoldOff& hold = hold_[i];
    if (hold.active && ElapsedMs(hold.since, tick) < hold_off) continue;  // still bouncing
    uint32_t count = 0;
    if (hold.active) {
      // The contact settled where it was last seen while bouncing. Edges since that look are
      // new changes: a racer right after a short pulse must not vanish into its settling when
      // the worker wakes late.
      hold.active = false;
      count = ((*reported ^ before.levels) & line) != 0 ? 1 : 0;
    }
    if (n > 0) count += hold_off > 0 ? 2 - (n & 1) : n;  // a bounce or a pulse, or every edge
    if (n > 0 && hold_off > 0) hold = HoldOff{true, tick};
    edges[i] = count;
    most = std::max(most, count);
  }
  for (uint32_t step = 0; step < most; ++step) {
    uint32_t changed = 0;
    for (int i = 0; i < 4; ++i) {
      if (edges[i] > step) changed |= kLines[i];
    }
    *reported ^= changed;
    const uint32_t status = (*reported & watched) | (after.levels & ~watched);
    out->push_back(LineEvent{tick, status, LineChangeEvents(0, changed, options_.event_mask)});
  }
}

}  // namespace bz
