#pragma once

#include <atomic>

#include "platform/tick_counter.h"

namespace bz::test {

// A tick counter the test sets and advances, including across the 2^32 wrap. Readable from any
// thread (the serial port's worker stamps its events with it).
class FakeTickCounter final : public TickCounter {
 public:
  explicit FakeTickCounter(uint32_t start = 1000) : now_(start) {}
  uint32_t Now() const override { return now_.load(); }
  void Set(uint32_t ms) { now_.store(ms); }
  void Advance(uint32_t ms) { now_.fetch_add(ms); }

 private:
  std::atomic<uint32_t> now_;
};

}  // namespace bz::test
