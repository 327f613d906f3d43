/*
 * Runs a background thread that, while resumed, waits the tick interval, posts the tick to the
 * user-interface thread and blocks until that posted call has run or the ticker is terminated,
 * then repeats. All flags live in one shared State guarded by its mutex and condition variable.
 * The posted closure holds its own reference to State, so a closure still queued after destruction
 * finds it terminated and does nothing.
 */
#include "controls/hover_fade_ticker.h"

#include <stdexcept>

namespace bz {

HoverFadeTicker::HoverFadeTicker(std::function<void()> tick, UiPoster post_to_ui)
    : state_(std::make_shared<State>()), post_(std::move(post_to_ui)) {
  // The check comes before the thread starts, so a throwing constructor leaves no thread behind.
  if (!post_) throw std::invalid_argument("HoverFadeTicker needs a user-interface poster");
  state_->tick = std::move(tick);
  // Started last: Run reads state_ and post_, which must be set by then.
  thread_ = std::thread([this] { Run(); });
}

HoverFadeTicker::~HoverFadeTicker() {
  Stop();
}

void HoverFadeTicker::Resume() {
  std::lock_guard lock(state_->mutex);
  state_->suspended = false;
  state_->cv.notify_all();
}

void HoverFadeTicker::Suspend() {
  std::lock_guard lock(state_->mutex);
  state_->suspended = true;
}

bool HoverFadeTicker::Suspended() const {
  std::lock_guard lock(state_->mutex);
  return state_->suspended;
}

void HoverFadeTicker::Terminate() {
  std::lock_guard lock(state_->mutex);
  state_->terminated = true;
  state_->cv.notify_all();
}

bool HoverFadeTicker::Terminated() const {
  std::lock_guard lock(state_->mutex);
  return state_->terminated;
}

void HoverFadeTicker::WaitFor() {
  // Joining from the ticker's own thread would throw, so that case is skipped.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void HoverFadeTicker::Stop() {
  Resume();
  Terminate();
  WaitFor();
}

void HoverFadeTicker::RunPending(const std::shared_ptr<State>& state) {
  {
    std::lock_guard lock(state->mutex);
    if (!state->pending || state->terminated) return;
  }
  // Only the user-interface thread terminates the ticker, so the tick cannot
  // be dropped while it runs here; it may call Suspend.
  state->tick();
  std::lock_guard lock(state->mutex);
  state->pending = false;
  state->cv.notify_all();
}

void HoverFadeTicker::Run() {
  const std::shared_ptr<State> s = state_;
  std::unique_lock lock(s->mutex);
  while (true) {
    s->cv.wait(lock, [&] { return !s->suspended || s->terminated; });
    if (s->terminated) break;
    // A true result means Terminate arrived during the interval; no tick is posted then.
    if (s->cv.wait_for(lock, kTickInterval, [&] { return s->terminated; })) break;
    s->pending = true;
    lock.unlock();
    post_([s] { RunPending(s); });
    lock.lock();
    // Waking on terminated lets Stop return without waiting for a tick still queued on the
    // user-interface thread.
    s->cv.wait(lock, [&] { return !s->pending || s->terminated; });
  }
  s->pending = false;
}

}  // namespace bz
