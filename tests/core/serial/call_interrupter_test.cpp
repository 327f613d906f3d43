#include "serial/call_interrupter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace bz {
namespace {

// A blocking read of an empty pipe stands in for TIOCMIWAIT: both only return on a signal.
TEST(CallInterrupter, WakesABlockedSystemCall) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  CallInterrupter interrupter;
  std::atomic<int> result{-1};
  std::atomic<bool> entered{false};
  std::thread waiter([&] {
    result = interrupter.Run([&] {
      entered = true;
      char c;
      return ::read(fds[0], &c, 1) < 0 ? errno : 0;
    });
  });
  while (!entered) std::this_thread::yield();
  // Repeat until it is back: the first signal may land before read() blocks.
  while (result == -1) {
    interrupter.Interrupt();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  waiter.join();
  EXPECT_EQ(result, ECANCELED);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(CallInterrupter, RunAfterInterruptDoesNotCall) {
  CallInterrupter interrupter;
  interrupter.Interrupt();
  bool called = false;
  EXPECT_EQ(interrupter.Run([&] {
    called = true;
    return 0;
  }),
            ECANCELED);
  EXPECT_FALSE(called);
  EXPECT_TRUE(interrupter.Interrupted());
}

TEST(CallInterrupter, PassesTheResultThrough) {
  CallInterrupter interrupter;
  EXPECT_EQ(interrupter.Run([] { return ENOTTY; }), ENOTTY);
  EXPECT_EQ(interrupter.Run([] { return 0; }), 0);
}

}  // namespace
}  // namespace bz
