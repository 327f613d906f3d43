#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace bz {

// One change of the watched modem lines, as the worker saw it.
struct LineEvent {
  uint32_t tick = 0;    // the tick counter when the worker's wait returned
  uint32_t status = 0;  // the modem status word after the change (modem_line bits)
  uint32_t events = 0;  // the line events of the lines that changed (com_event bits)
  friend bool operator==(const LineEvent&, const LineEvent&) = default;
};

// The meeting point of a serial port's worker thread and the UI thread.
//
// The worker appends the events of each wake to a queue and wakes the UI thread, which takes them
// one by one and dispatches them. The worker never waits for the UI thread, so it is back at the
// device at once and no change is lost while the UI thread is busy; nothing overwrites an event
// not yet dispatched. The worker also reports here when its device has gone.
class LineEventHandOver {
 public:
  // `wake_ui` posts a call to the UI thread that serves the hand-over; it must not block. It is
  // called once per batch of events that finds no such call pending, and once for a lost device.
  explicit LineEventHandOver(std::function<void()> wake_ui) : wake_ui_(std::move(wake_ui)) {}

  // --- worker side
  // Queues `events` and wakes the UI thread unless a wake-up is pending. Returns false, queueing
  // nothing, once a stop was requested. Never waits for the UI thread.
  bool Deliver(std::vector<LineEvent> events);
  // The device has gone or fails (`error`, an errno value); the worker ends after this.
  void ReportLost(int error);
  // Sleeps for `time` or until a stop is requested; false when stopping.
  bool Sleep(std::chrono::microseconds time);
  bool StopRequested() const;
  // Blocks until a stop is requested.
  void AwaitStop();
  // The worker's last act: it touches nothing of the port afterwards.
  void MarkEnded();

  // --- UI side
  // The oldest event not yet taken. When none is left the next Deliver wakes the UI thread again.
  std::optional<LineEvent> Take();
  // After a notification threw in the middle of serving: wakes the UI thread again when events
  // are left, and lets the next Deliver wake it when none are.
  void WakeAgainIfPending();
  // The error the worker reported its device lost with; nothing while it was not.
  std::optional<int> Lost() const;
  void RequestStop();
  bool Ended() const;
  // Waits at most `timeout` for the worker's end.
  void AwaitEnd(std::chrono::milliseconds timeout);

 private:
  std::function<void()> wake_ui_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  bool ended_ = false;
  bool wake_pending_ = false;
  std::optional<int> lost_;
  std::deque<LineEvent> queue_;
};

}  // namespace bz
