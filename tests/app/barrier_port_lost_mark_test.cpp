/*
 * Checks the mark that names a lost barrier device. With a fake serial line on port 5, the mark
 * stays hidden while the port is open and shows "COM5 (ttyUSB0)" once the line vanishes. It hides
 * again after the line reappears and one second of virtual time has passed.
 */
#include "widgets/barrier_port_lost_mark.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "fakes/fake_serial_device.h"
#include "fakes/fake_tick_counter.h"
#include "fakes/queue_ui_dispatcher.h"
#include "fakes/recording_sound_player.h"
#include "fakes/virtual_timer_service.h"
#include "find_widget.h"
#include "session/race_session.h"

namespace bz::app::test {
namespace {

TEST(BarrierPortLostMark, ShowsWhileTheBarrierDeviceIsGone) {
  bz::test::FakeTickCounter ticks;
  bz::test::VirtualTimerService timers{&ticks};
  bz::test::QueueUiDispatcher ui;
  bz::test::RecordingSoundPlayer sound;
  RacerFieldValues racer;
  auto devices = std::make_shared<bz::test::FakeSerialDeviceFactory>();
  bz::test::FakeSerialLine& line = devices->Line(5);
  QWidget window;
  RaceSession session(RaceSessionSeams{ticks, timers, ui, sound, racer, devices}, {});
  new BarrierPortLostMark(session, &window);
  window.show();
  auto* mark = FindWidget<QLabel>(window, "barrierPortLostMark");
  ASSERT_TRUE(session.OpenBarrierPort(5).ok());
  EXPECT_FALSE(mark->isVisible());

  line.Vanish();
  // The loss reaches the session as work queued on the fake UI dispatcher, and RunUntil runs that
  // queue until the session reports it.
  ASSERT_TRUE(ui.RunUntil([&] { return session.BarrierPortLost(); }));
  EXPECT_TRUE(mark->isVisible());
  EXPECT_EQ(mark->text(), "Lichtschranken getrennt: COM5 (ttyUSB0)");

  line.Reappear();
  timers.Advance(1000);
  EXPECT_FALSE(mark->isVisible());
  session.CloseBarrierPort();
}

}  // namespace
}  // namespace bz::app::test
