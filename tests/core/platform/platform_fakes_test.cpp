/*
 * Checks ElapsedMs across the wrap of the 32-bit tick counter. Also checks that
 * VirtualTimerService fires enabled timers in time order while moving a FakeTickCounter forward.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fakes/fake_tick_counter.h"
#include "fakes/virtual_timer_service.h"
#include "platform/tick_counter.h"

namespace bz {
namespace {

TEST(ElapsedMs, MeasuresAcrossTheWrapOfTheCounter) {
  struct Case {
    uint32_t start, stop;
    int32_t elapsed;
  };
  // The difference is taken modulo 2^32: from 0xFFFFFF00 to 0x100 is 0x100 + 0x100 = 0x200 ms.
  const Case cases[] = {
      {1000, 1000, 0},
      {1000, 84450, 83450},
      {0xFFFFFF00u, 0x00000100u, 0x200},
      {0xFFFFFFFFu, 0u, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ElapsedMs(c.start, c.stop), c.elapsed) << c.start << " -> " << c.stop;
  }
}

TEST(VirtualTimerService, FiresDueTimersInTimeOrderAndMovesTheTicks) {
  // Starting 16 ticks before the wrap makes the fired timers cross it.
  test::FakeTickCounter ticks(0xFFFFFFF0u);
  test::VirtualTimerService timers(&ticks);
  std::vector<std::pair<char, uint32_t>> log;
  auto a = timers.CreateTimer(10, [&] { log.push_back({'a', ticks.Now()}); });
  auto b = timers.CreateTimer(25, [&] { log.push_back({'b', ticks.Now()}); });
  a->SetEnabled(true);
  b->SetEnabled(true);
  timers.Advance(30);
  const std::vector<std::pair<char, uint32_t>> expected = {
      {'a', 0xFFFFFFFAu}, {'a', 4u}, {'b', 9u}, {'a', 14u}};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(ticks.Now(), 14u);
}

TEST(VirtualTimerService, OneShotUseAndReEnablingRestartsTheCount) {
  test::VirtualTimerService timers;
  int fired = 0;
  std::unique_ptr<Timer> t;
  t = timers.CreateTimer(500, [&] {
    ++fired;
    t->SetEnabled(false);
  });
  t->SetEnabled(true);
  timers.Advance(400);
  // Enabling an already enabled timer keeps its start, so 400 + 100 reaches 500 and it fires.
  t->SetEnabled(true);  // already running: keeps its earlier start
  timers.Advance(100);
  EXPECT_EQ(fired, 1);
  timers.Advance(1000);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(t->Enabled());
  // Enabling a stopped timer counts from now: 499 ms later it has not fired, and at 500 it has.
  t->SetEnabled(true);
  timers.Advance(499);
  EXPECT_EQ(fired, 1);
  timers.Advance(1);
  EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace bz
