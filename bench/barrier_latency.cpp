// Delay from a change of the start barrier's line at the device interface to
// the moment the start command takes its tick, through the real Qt event loop,
// while the other lane's clock ticks every 10 ms. Prints median and 99th
// percentile over many starts, for the waiting worker and the polling one.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "fakes/fake_serial_device.h"
#include "platform/qt_timer_service.h"
#include "platform/qt_ui_dispatcher.h"
#include "platform/sound.h"
#include "session/race_session.h"

namespace {

using Clock = std::chrono::steady_clock;

class Silence final : public bz::SoundPlayer {
 public:
  void Play(const std::string&) override {}
};

void Measure(bool polling, int samples) {
  bz::SteadyTickCounter ticks;
  bz::app::QtTimerService timers;
  bz::app::QtUiDispatcher ui;
  Silence sound;
  bz::RacerFieldValues racer;
  auto devices = std::make_shared<bz::test::FakeSerialDeviceFactory>();
  bz::test::FakeSerialLine& line = devices->Line(1);
  line.SetWaitSupported(!polling);
  bz::RaceSession session(bz::RaceSessionSeams{ticks, timers, ui, sound, racer, devices}, {});
  bz::RaceControl& race = session.Race();
  bz::LightBarriers& barriers = session.Barriers();
  barriers.SetStartLockoutMs(1);
  session.OpenBarrierPort(1);

  Clock::time_point started_at;
  bool started = false;
  // The lane has just taken its start tick.
  for (bz::LaneId lane : {bz::LaneId::One, bz::LaneId::Two}) {
    session.Lane(lane).OnRunStarted += [&](bz::LaneTimer&) {
      started_at = Clock::now();
      started = true;
    };
  }

  auto spin = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };

  barriers.ToggleArmed(bz::Barrier::Start);  // arm the start barrier
  race.start_command.Trigger();  // lane 1 runs: its clock ticks during every measurement
  std::vector<double> delays_ms;
  for (int i = 0; i < samples; ++i) {
    spin(4);  // the 1 ms start lock-out ends and the barrier is armed again
    started = false;
    const Clock::time_point changed_at = Clock::now();
    line.SetLines(bz::modem_line::kDSR);
    QEventLoop loop;
    QTimer guard;
    guard.setInterval(1);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
      if (started) loop.quit();
    });
    guard.start();
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (!started && Clock::now() < deadline) loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (started) {
      delays_ms.push_back(
          std::chrono::duration<double, std::milli>(started_at - changed_at).count());
    }
    line.SetLines(0);
    spin(2);
    race.stop_command.Trigger();  // the lane that ran longer stops; the other keeps ticking
  }
  session.CloseBarrierPort();
  std::sort(delays_ms.begin(), delays_ms.end());
  if (delays_ms.empty()) {
    std::printf("%s: no start arrived\n", polling ? "polling" : "waiting");
    return;
  }
  const auto at = [&](double q) {
    return delays_ms[static_cast<size_t>(q * (delays_ms.size() - 1))];
  };
  std::printf("%-8s %zu starts: median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
              polling ? "polling" : "waiting", delays_ms.size(), at(0.5), at(0.99),
              delays_ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int samples = argc > 1 ? std::atoi(argv[1]) : 1000;
  Measure(false, samples);
  Measure(true, samples);
  return 0;
}
