/*
 * Tests HoverFadeTicker, a worker that, while resumed, sleeps kTickInterval and then posts its
 * callback to the UI thread through a poster. Also tests SpeedButton's slow fade, which this
 * ticker drives. FakeUiQueue stands in for the UI thread: the test thread runs each posted call
 * with RunNext, so every tick runs on the test thread. Stop must not wait for a queued tick, and a
 * stale tick left after stopping or destruction must do nothing.
 */
#include "controls/hover_fade_ticker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "controls/speed_button.h"
#include "fakes/fake_ui_queue.h"

namespace bz {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(HoverFadeTicker, TicksOnTheUiThreadOnlyWhileResumed) {
  test::FakeUiQueue ui;
  const auto ui_thread = std::this_thread::get_id();
  std::vector<Clock::time_point> ticks;
  // self is set before Resume, so the callback never sees it null.
  HoverFadeTicker* self = nullptr;
  // The callback suspends the ticker from inside its third tick, after which no further call is
  // posted.
  HoverFadeTicker ticker(
      [&] {
        EXPECT_EQ(std::this_thread::get_id(), ui_thread);
        ticks.push_back(Clock::now());
        if (ticks.size() == 3) self->Suspend();
      },
      ui.Poster());
  self = &ticker;
  EXPECT_TRUE(ticker.Suspended());
  EXPECT_FALSE(ui.RunNext(100ms));  // created suspended

  const auto resumed = Clock::now();
  ticker.Resume();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui.RunNext());
  EXPECT_TRUE(ticker.Suspended());
  EXPECT_FALSE(ui.RunNext(100ms));  // suspended from inside the third tick
  ASSERT_EQ(ticks.size(), 3u);
  // Each tick comes after a sleep of 30 ms.
  EXPECT_GE(ticks[0] - resumed, HoverFadeTicker::kTickInterval);
  EXPECT_GE(ticks[1] - ticks[0], HoverFadeTicker::kTickInterval);
  EXPECT_GE(ticks[2] - ticks[1], HoverFadeTicker::kTickInterval);

  ticker.Resume();
  ASSERT_TRUE(ui.RunNext());
  EXPECT_EQ(ticks.size(), 4u);
}

// WaitForCall returns once a tick is queued. Stop must return without running that tick, and the
// stale call, run after the ticker is gone, must not reach the callback.
TEST(HoverFadeTicker, StoppingDropsATickStillQueued) {
  test::FakeUiQueue ui;
  int ticks = 0;
  auto ticker = std::make_unique<HoverFadeTicker>([&] { ++ticks; }, ui.Poster());
  ticker->Resume();
  ASSERT_TRUE(ui.WaitForCall());  // the worker now waits for the UI thread
  ticker->Stop();                 // must not wait for the queued tick
  EXPECT_TRUE(ticker->Terminated());
  ticker.reset();
  ASSERT_TRUE(ui.RunNext());  // the stale call runs after the ticker is gone
  EXPECT_EQ(ticks, 0);
}

// A ticker destroyed while suspended posts nothing. A null poster throws invalid_argument.
TEST(HoverFadeTicker, StopsWhileSuspendedAndNeedsAPoster) {
  test::FakeUiQueue ui;
  {
    HoverFadeTicker ticker([] {}, ui.Poster());
  }  // destroyed while suspended
  EXPECT_EQ(ui.Size(), 0u);
  EXPECT_THROW(HoverFadeTicker([] {}, nullptr), std::invalid_argument);
}

// A button that fades slowly, its ticks run by the test as UI thread.
struct SlowFade : ::testing::Test {
  // The poster lets SetSlowDecease create a ticker. The face changes from 0,128,0 to 0,192,0 while
  // hot.
  SlowFade() {
    SpeedButtonContext ctx;
    ctx.post_to_ui = ui.Poster();
    button = std::make_unique<SpeedButton>(nullptr, ctx);
    button->SetColor(ColorRef::Rgb(0, 128, 0));
    button->SetHotTrackColor(ColorRef::Rgb(0, 192, 0));
    button->SetSlowDecease(true);
  }
  ColorRef Face() { return SpeedButtonFaceColor(button->FaceState(), DefaultSystemColor); }

  test::FakeUiQueue ui;
  std::unique_ptr<SpeedButton> button;
};

// Leaving keeps the level at 8, and each tick lowers it by one. Level f shows green 128 + 8·f, so
// level 4 is 160. The ticker suspends itself on reaching 0.
TEST_F(SlowFade, LeavingFadesBackToTheFaceColourInEightSteps) {
  ASSERT_NE(button->Ticker(), nullptr);
  button->MouseEnter();
  EXPECT_EQ(Face(), ColorRef::Rgb(0, 192, 0));
  const auto left = Clock::now();
  button->MouseLeave();
  EXPECT_EQ(button->FadeLevel(), 8);  // still fully hot
  std::vector<int> levels;
  std::vector<ColorRef> faces;
  while (button->FadeLevel() > 0) {
    ASSERT_TRUE(ui.RunNext());
    levels.push_back(button->FadeLevel());
    faces.push_back(Face());
  }
  EXPECT_GE(Clock::now() - left, 8 * HoverFadeTicker::kTickInterval);
  EXPECT_EQ(levels, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
  std::vector<ColorRef> expected;
  for (int f = 7; f >= 0; --f) expected.push_back(ColorRef::Rgb(0, 128 + 8 * f, 0));
  EXPECT_EQ(faces, expected);
  EXPECT_TRUE(button->Ticker()->Suspended());
  EXPECT_FALSE(ui.RunNext(100ms));
}

// Coming back mid-fade resets the level to 8 without stopping the ticks, so the next tick gives 7
// while the mouse is still inside.
TEST_F(SlowFade, AFadeUnderWayContinuesWhenTheMouseComesBack) {
  button->MouseEnter();
  button->MouseLeave();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui.RunNext());
  EXPECT_EQ(button->FadeLevel(), 5);
  button->MouseEnter();
  EXPECT_EQ(button->FadeLevel(), 8);
  ASSERT_TRUE(ui.RunNext());
  EXPECT_EQ(button->FadeLevel(), 7);
  EXPECT_TRUE(button->MouseInside());
}

// Switching slow fading off drops the ticker and resets the level to 0. A tick queued before
// leaves the level at 0, and later leaves fall back at once. Destroying the button with a tick
// queued must leave the queue safe to drain.
TEST_F(SlowFade, SwitchingOffOrDestroyingStopsTheTicker) {
  button->MouseEnter();
  button->MouseLeave();
  ASSERT_TRUE(ui.WaitForCall());
  button->SetSlowDecease(false);
  EXPECT_EQ(button->Ticker(), nullptr);
  EXPECT_EQ(button->FadeLevel(), 0);
  EXPECT_TRUE(ui.RunNext());  // a tick queued before does nothing
  EXPECT_EQ(button->FadeLevel(), 0);
  button->MouseEnter();
  button->MouseLeave();  // without the ticker the face falls back at once
  EXPECT_EQ(button->FadeLevel(), 0);

  button->SetSlowDecease(true);
  button->MouseEnter();
  button->MouseLeave();
  ASSERT_TRUE(ui.WaitForCall());
  button.reset();
  while (ui.RunNext(50ms)) {
  }
}

// A default SpeedButton has no poster, so slow fading creates no ticker and a leave returns the
// level to 0 at once.
TEST(SpeedButton, SlowDeceaseWithoutAPosterFadesAtOnce) {
  SpeedButton b;
  b.SetSlowDecease(true);
  EXPECT_EQ(b.Ticker(), nullptr);
  b.MouseEnter();
  b.MouseLeave();
  EXPECT_EQ(b.FadeLevel(), 0);
}

}  // namespace
}  // namespace bz
