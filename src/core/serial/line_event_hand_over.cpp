/*
 * Implements the queue shared by the watcher thread and the UI thread, guarded by one mutex.
 * wake_pending_ keeps the UI callback to one outstanding call. Deliver sets it when it wakes the
 * UI, and only Take (on finding the queue empty) or WakeAgainIfPending clears it. The condition
 * variable serves only the stop and end waits, since the worker never waits for the UI.
 */
#include "serial/line_event_hand_over.h"

namespace bz {

bool LineEventHandOver::Deliver(std::vector<LineEvent> events) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (stop_) return false;
    queue_.insert(queue_.end(), events.begin(), events.end());
    // An empty batch with nothing queued wakes nobody.
    wake = !wake_pending_ && !queue_.empty();
    if (wake) wake_pending_ = true;
  }
  if (wake) wake_ui_();
  return true;
}

void LineEventHandOver::ReportLost(int error) {
  {
    std::lock_guard lock(mutex_);
    // Only the first loss is kept, and none after a stop. The wake ignores wake_pending_, so the
    // UI checks Lost even while a batch call is pending.
    if (stop_ || lost_) return;
    lost_ = error;
  }
  wake_ui_();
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

std::optional<LineEvent> LineEventHandOver::Take() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) {
    wake_pending_ = false;
    return std::nullopt;
  }
  LineEvent event = queue_.front();
  queue_.pop_front();
  return event;
}

void LineEventHandOver::WakeAgainIfPending() {
  {
    std::lock_guard lock(mutex_);
    wake_pending_ = !queue_.empty();
    if (!wake_pending_) return;
  }
  wake_ui_();
}

std::optional<int> LineEventHandOver::Lost() const {
  std::lock_guard lock(mutex_);
  return lost_;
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

void LineEventHandOver::AwaitEnd(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return ended_; });
}

}  // namespace bz
