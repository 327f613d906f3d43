#pragma once

#include "platform/tick_counter.h"

namespace bz::test {

// A tick counter the test sets and advances, including across the 2^32 wrap.
class FakeTickCounter final : public TickCounter {
 public:
  explicit FakeTickCounter(uint32_t start = 1000) : now_(start) {}
  uint32_t Now() const override { return now_; }
  void Set(uint32_t ms) { now_ = ms; }
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  uint32_t now_;
};

}  // namespace bz::test
