#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace bz::test {

// A user-interface thread's call queue: worker threads post calls, the test
// thread runs them, acting as the user-interface thread.
class FakeUiQueue {
 public:
  // The poster to hand to components.
  std::function<void(std::function<void()>)> Poster() {
    return [this](std::function<void()> fn) { Post(std::move(fn)); };
  }

  void Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(fn));
    cv_.notify_all();
  }

  // Waits up to `timeout` for a call and runs it; false when none came.
  bool RunNext(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::function<void()> fn;
    {
      std::unique_lock lock(mutex_);
      if (!cv_.wait_for(lock, timeout, [this] { return !calls_.empty(); })) return false;
      fn = std::move(calls_.front());
      calls_.pop_front();
    }
    fn();
    return true;
  }

  // Waits up to `timeout` until a call is queued, without running it.
  bool WaitForCall(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [this] { return !calls_.empty(); });
  }

  size_t Size() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> calls_;
};

}  // namespace bz::test
