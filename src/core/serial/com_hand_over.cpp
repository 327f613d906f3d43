/*
 * Lets a worker thread park one event word for the UI thread and then wait until the UI side has
 * handled it; either side can request or await a stop. Deliver stamps the parked word with a
 * rising sequence number, wakes the UI and blocks until Done reports that number or a later one.
 * Take hands the parked word over and clears it. The worker calls MarkEnded last, and AwaitEnd and
 * AwaitParkedOrEnd watch for that. One mutex and one condition variable guard and signal all of
 * this state.
 */
#include "serial/com_hand_over.h"

namespace bz {

bool ComHandOver::Deliver(uint32_t events) {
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
  // Done(n) also releases any earlier delivery, since the wait only needs done_sequence_ to reach
  // its own number.
  changed_.wait(lock, [&] { return done_sequence_ >= sequence || stop_; });
  return !stop_;
}

bool ComHandOver::Sleep(std::chrono::microseconds time) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, time, [&] { return stop_; });
  return !stop_;
}

bool ComHandOver::StopRequested() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

void ComHandOver::AwaitStop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stop_; });
}

void ComHandOver::MarkEnded() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

std::optional<ComHandOver::Parked> ComHandOver::Take() {
  std::lock_guard lock(mutex_);
  std::optional<Parked> parked = parked_;
  parked_.reset();
  return parked;
}

void ComHandOver::Done(uint64_t sequence) {
  {
    std::lock_guard lock(mutex_);
    if (sequence > done_sequence_) done_sequence_ = sequence;
  }
  changed_.notify_all();
}

void ComHandOver::RequestStop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
}

bool ComHandOver::Ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

void ComHandOver::AwaitParkedOrEnd(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return parked_.has_value() || ended_; });
}

void ComHandOver::AwaitEnd(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return ended_; });
}

}  // namespace bz
