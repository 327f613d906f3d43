#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace bz {

// The meeting point of a serial port's worker thread and the UI thread.
//
// The worker parks the events of one completed wait here, wakes the UI thread and blocks until
// the UI thread has dispatched them, or until it is asked to stop. Whoever serves on the UI thread
// takes the parked events, dispatches them and reports them done. Because the events are parked
// here and not inside a call queued on the UI thread, the port's Close() can take them itself
// while it waits for the worker to end, so the two threads never wait for each other.
class LineEventHandOver {
 public:
  // `wake_ui` is called on the worker thread after events were parked; it must not block
  // (it posts a call to the UI thread that serves the hand-over).
  explicit LineEventHandOver(std::function<void()> wake_ui) : wake_ui_(std::move(wake_ui)) {}

  // --- worker side
  // Parks `events`, wakes the UI thread and waits until they were dispatched. Returns false,
  // without parking or waiting any further, once a stop was requested.
  bool Deliver(uint32_t events);
  // Sleeps for `time` or until a stop is requested; false when stopping.
  bool Sleep(std::chrono::microseconds time);
  bool StopRequested() const;
  // Blocks until a stop is requested.
  void AwaitStop();
  // The worker's last act: it touches nothing of the port afterwards.
  void MarkEnded();

  // --- UI side
  struct Parked {
    uint32_t events;
    uint64_t sequence;
  };
  std::optional<Parked> Take();
  void Done(uint64_t sequence);
  void RequestStop();
  bool Ended() const;
  // Waits at most `timeout` for parked events or the worker's end.
  void AwaitParkedOrEnd(std::chrono::milliseconds timeout);
  // Waits at most `timeout` for the worker's end.
  void AwaitEnd(std::chrono::milliseconds timeout);

 private:
  std::function<void()> wake_ui_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  bool ended_ = false;
  std::optional<Parked> parked_;
  uint64_t last_sequence_ = 0;
  uint64_t done_sequence_ = 0;
};

}  // namespace bz
