#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/qt_timer_service.h"

namespace bz::app::test {
namespace {

// Runs the event loop until `done` or the time is up.
template <typename Done>
bool RunUntil(Done done, int ms = 2000) {
  return QTest::qWaitFor(done, ms);
}

// Two refresh timers of 10 ms, enabled a few milliseconds apart, fire in the same pass of the
// event loop: a call posted by the first one's handler has not run yet when the second one's
// handler runs.
TEST(QtTimerServiceTest, RefreshTimersOfOneIntervalFireInOnePass) {
  QObject context;  // a call still queued at the end is dropped with it
  QtTimerService service;
  int first_fired = 0;
  int second_fired = 0;
  int second_in_first_pass = 0;
  bool first_pass_open = false;
  auto first = service.CreateRefreshTimer(10, [&] {
    ++first_fired;
    first_pass_open = true;
    QMetaObject::invokeMethod(
        &context, [&] { first_pass_open = false; }, Qt::QueuedConnection);
  });
  auto second = service.CreateRefreshTimer(10, [&] {
    ++second_fired;
    if (first_pass_open) ++second_in_first_pass;
  });
  first->SetEnabled(true);
  QTest::qWait(3);
  second->SetEnabled(true);
  EXPECT_EQ(service.RunningBeats(), 1);
  EXPECT_EQ(service.RefreshTimersOnBeat(10), 2u);

  ASSERT_TRUE(RunUntil([&] { return second_fired >= 10; }));
  EXPECT_EQ(second_in_first_pass, second_fired);
  EXPECT_GE(first_fired, second_fired);
}

// A refresh timer's first tick comes on the running beat, within one interval, and it keeps
// its interval.
TEST(QtTimerServiceTest, ARefreshTimerKeepsItsInterval) {
  QtTimerService service;
  int fired = 0;
  auto timer = service.CreateRefreshTimer(10, [&] { ++fired; });
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 10u);
  QElapsedTimer clock;
  clock.start();
  timer->SetEnabled(true);
  EXPECT_TRUE(timer->Enabled());
  ASSERT_TRUE(RunUntil([&] { return fired >= 20; }));
  // 20 ticks of 10 ms: not faster than the interval, and not far slower on a loaded machine.
  EXPECT_GE(clock.elapsed(), 190);
  EXPECT_LT(clock.elapsed(), 1500);
}

// The beat runs only while a timer of its interval is enabled: nothing wakes the program for a
// clock that stands still.
TEST(QtTimerServiceTest, TheBeatStopsWithItsLastTimer) {
  QtTimerService service;
  auto a = service.CreateRefreshTimer(10, [] {});
  auto b = service.CreateRefreshTimer(10, [] {});
  EXPECT_EQ(service.RunningBeats(), 0);
  a->SetEnabled(true);
  b->SetEnabled(true);
  EXPECT_EQ(service.RunningBeats(), 1);
  a->SetEnabled(false);
  EXPECT_EQ(service.RunningBeats(), 1);
  EXPECT_EQ(service.RefreshTimersOnBeat(10), 1u);
  b.reset();  // destroying an enabled timer takes it off its beat
  EXPECT_EQ(service.RunningBeats(), 0);
  EXPECT_EQ(service.RefreshTimersOnBeat(10), 0u);
}

// Timers of other intervals have beats of their own; changing the interval of an enabled timer
// moves it to the other beat.
TEST(QtTimerServiceTest, EachIntervalHasABeatOfItsOwn) {
  QtTimerService service;
  int ten = 0, thirty = 0;
  auto a = service.CreateRefreshTimer(10, [&] { ++ten; });
  auto b = service.CreateRefreshTimer(30, [&] { ++thirty; });
  a->SetEnabled(true);
  b->SetEnabled(true);
  EXPECT_EQ(service.RunningBeats(), 2);
  ASSERT_TRUE(RunUntil([&] { return thirty >= 3; }));
  EXPECT_GT(ten, thirty);

  b->SetInterval(10);
  EXPECT_TRUE(b->Enabled());
  EXPECT_EQ(b->Interval(), 10u);
  EXPECT_EQ(service.RunningBeats(), 1);
  EXPECT_EQ(service.RefreshTimersOnBeat(10), 2u);
}

// Handlers may disable, enable and destroy timers of their own beat: a timer disabled or
// destroyed earlier in the pass does not fire, one enabled during it first fires on the next
// beat.
TEST(QtTimerServiceTest, HandlersMayChangeTheTimersOfTheirBeat) {
  QtTimerService service;
  std::vector<char> log;
  std::unique_ptr<Timer> b, c, d;
  bool changed = false;
  auto a = service.CreateRefreshTimer(10, [&] {
    log.push_back('a');
    if (changed) return;
    changed = true;
    b->SetEnabled(false);
    c.reset();
    d->SetEnabled(true);
  });
  b = service.CreateRefreshTimer(10, [&] { log.push_back('b'); });
  c = service.CreateRefreshTimer(10, [&] { log.push_back('c'); });
  d = service.CreateRefreshTimer(10, [&] { log.push_back('d'); });
  a->SetEnabled(true);
  b->SetEnabled(true);
  c->SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return log.size() >= 3; }));
  EXPECT_EQ(log, (std::vector<char>{'a', 'a', 'd'}));
}

// A handler that destroys its own timer finishes its run.
TEST(QtTimerServiceTest, AHandlerMayDestroyItsOwnTimer) {
  QtTimerService service;
  std::unique_ptr<Timer> timer;
  int fired = 0;
  auto text = std::make_shared<int>(7);
  timer = service.CreateRefreshTimer(10, [&, text] {
    timer.reset();
    fired += *text;  // the handler's own captures are still there
  });
  timer->SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return fired > 0; }));
  QTest::qWait(30);
  EXPECT_EQ(fired, 7);
  EXPECT_EQ(service.RunningBeats(), 0);
}

// Plain timers keep counting from the moment they are enabled and share nothing.
TEST(QtTimerServiceTest, PlainTimersCountFromTheirEnabling) {
  QtTimerService service;
  QElapsedTimer clock;
  qint64 fired_at = -1;
  auto timer = service.CreateTimer(60, [&] {
    if (fired_at < 0) fired_at = clock.elapsed();
  });
  auto refresh = service.CreateRefreshTimer(60, [] {});
  refresh->SetEnabled(true);
  QTest::qWait(40);
  clock.start();
  timer->SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return fired_at >= 0; }));
  EXPECT_GE(fired_at, 55);  // not on the refresh timers' beat 20 ms later
  EXPECT_EQ(service.RefreshTimersOnBeat(60), 1u);
}

}  // namespace
}  // namespace bz::app::test
