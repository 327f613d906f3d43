#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/ui_dispatcher.h"

namespace bz::test {

// A UI loop owned by the test: posted calls queue up and run on whichever thread calls Run*()
// (the test's "UI thread"), one at a time, in the order they were posted.
class QueueUiDispatcher final : public UiDispatcher {
 public:
  using Clock = std::chrono::steady_clock;

  void Post(std::function<void()> call) override {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(call));
      ++posted_;
    }
    arrived_.notify_all();
  }

  // Runs queued calls, waiting for more, until `done()` holds (checked between calls) or
  // `timeout` has passed. Returns done().
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
      std::function<void()> call;
      {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_until(lock, end, [&] { return !queue_.empty() || stop_; })) break;
        if (stop_ && queue_.empty()) break;
        call = std::move(queue_.front());
        queue_.pop_front();
      }
      call();
    }
    return done();
  }

  // Runs queued calls for `time`.
  void RunFor(std::chrono::milliseconds time) {
    RunUntil([] { return false; }, time);
  }

  // Runs the calls queued now and those they queue, without waiting. Returns how many ran.
  int RunPending() {
    int ran = 0;
    for (;;) {
      std::function<void()> call;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return ran;
        call = std::move(queue_.front());
        queue_.pop_front();
      }
      call();
      ++ran;
    }
  }

  // Makes a RunUntil on another thread return once the queue is empty.
  void Quit() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    arrived_.notify_all();
  }

  // Waits (without running anything) until at least `count` calls were posted in all.
  bool AwaitPosted(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return posted_ >= count; });
  }

  int posted() const {
    std::lock_guard lock(mutex_);
    return posted_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> queue_;
  int posted_ = 0;
  bool stop_ = false;
};

}  // namespace bz::test
