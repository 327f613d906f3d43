/*
 * Each timer's state is a shared State: the returned VirtualTimer holds the strong reference and
 * the service only a weak one, so destroying a timer removes it from later scans. Advance
 * repeatedly scans for the earliest due enabled timer inside its window, moves time there,
 * reschedules it and runs its handler. The scan is redone after every handler, so timers a handler
 * creates, changes or destroys count within the same Advance.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fakes/fake_tick_counter.h"
#include "platform/timer_service.h"

namespace bz::test {

// Timers in virtual time. Advance(ms) fires every due timer in the order of
// its due time (creation order breaks ties), moving the linked tick counter
// along so handlers read the time at which they fire.
class VirtualTimerService final : public TimerService {
 public:
  explicit VirtualTimerService(FakeTickCounter* ticks = nullptr) : ticks_(ticks) {}

  std::unique_ptr<Timer> CreateTimer(uint32_t interval_ms, std::function<void()> handler) override {
    auto state = std::make_shared<State>();
    state->interval = interval_ms;
    state->handler = std::move(handler);
    state->order = next_order_++;
    states_.push_back(state);
    return std::make_unique<VirtualTimer>(this, state);
  }

  uint64_t Now() const { return now_; }

  void Advance(uint64_t ms) {
    const uint64_t end = now_ + ms;
    while (true) {
      std::shared_ptr<State> next;
      for (auto& weak : states_) {
        auto s = weak.lock();
        // A zero interval never fires, and timers due after `end` wait for a later Advance.
        if (!s || !s->enabled || s->interval == 0 || s->due > end) continue;
        if (!next || s->due < next->due || (s->due == next->due && s->order < next->order)) {
          next = s;
        }
      }
      if (!next) break;
      MoveTo(next->due);
      // The next due time counts from the scheduled time, not from when the handler runs: with
      // interval 100 and due 100, Advance(250) fires at 100 and 200 and leaves due at 300.
      next->due += next->interval;
      ++next->fired;
      next->handler();
    }
    MoveTo(end);
    // Expired entries are dropped only after the loop, never while `states_` is being scanned.
    std::erase_if(states_, [](const std::weak_ptr<State>& w) { return w.expired(); });
  }

 private:
  struct State {
    uint32_t interval = 0;
    bool enabled = false;
    uint64_t due = 0;
    uint64_t order = 0;
    int fired = 0;
    std::function<void()> handler;
  };

  class VirtualTimer final : public Timer {
   public:
    VirtualTimer(VirtualTimerService* service, std::shared_ptr<State> state)
        : service_(service), state_(std::move(state)) {}
    void SetInterval(uint32_t ms) override {
      state_->interval = ms;
      if (state_->enabled) state_->due = service_->now_ + ms;
    }
    uint32_t Interval() const override { return state_->interval; }
    void SetEnabled(bool enabled) override {
      // Enabling restarts the countdown from now, while enabling an already enabled timer keeps
      // its due time.
      if (enabled && !state_->enabled) state_->due = service_->now_ + state_->interval;
      state_->enabled = enabled;
    }
    bool Enabled() const override { return state_->enabled; }

   private:
    VirtualTimerService* service_;
    std::shared_ptr<State> state_;
  };

  void MoveTo(uint64_t t) {
    // Only the difference reaches the tick counter, cut to 32 bits, so the counter wraps as a real
    // one would.
    if (ticks_) ticks_->Advance(static_cast<uint32_t>(t - now_));
    now_ = t;
  }

  FakeTickCounter* ticks_;
  uint64_t now_ = 0;
  uint64_t next_order_ = 0;
  std::vector<std::weak_ptr<State>> states_;
};

}  // namespace bz::test
