#include "serial/line_event_hand_over.h"

namespace bz {

bool LineEventHandOver::Deliver(uint32_t events) {
  uint64_t sequence = 0;
  {
    std::lock_guard lock(mutex_);
    if (stop_) return false;
    sequence = ++last_sequence_;
    parked_ = Parked{events, sequence};
  }
  changed_.notify_all();
  wake_ui_();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_sequence_ >= sequence || stop_; });
  return !stop_;
}

bool LineEventHandOver::Sleep(std::chrono::microseconds time) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, time, [&] { return stop_; });
  return !stop_;
}

bool LineEventHandOver::StopRequested() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

void LineEventHandOver::AwaitStop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stop_; });
}

void LineEventHandOver::MarkEnded() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

std::optional<LineEventHandOver::Parked> LineEventHandOver::Take() {
  std::lock_guard lock(mutex_);
  std::optional<Parked> parked = parked_;
  parked_.reset();
  return parked;
}

void LineEventHandOver::Done(uint64_t sequence) {
  {
    std::lock_guard lock(mutex_);
    if (sequence > done_sequence_) done_sequence_ = sequence;
  }
  changed_.notify_all();
}

void LineEventHandOver::RequestStop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
}

bool LineEventHandOver::Ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

void LineEventHandOver::AwaitParkedOrEnd(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return parked_.has_value() || ended_; });
}

void LineEventHandOver::AwaitEnd(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return ended_; });
}

}  // namespace bz
