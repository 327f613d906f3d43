// Figures of the live results under load: 50 clients follow /api/events (from 127.0.1.1 on) and
// 20 fetch /api/state (from 127.0.0.10 on), each from a loopback address of its own, as phones;
// each request goes on a new connection, pausing POLL_PAUSE_MS between requests (default 0: one
// after the other), while a race on a 1,000-row protocol starts and stops a lane every 250 ms.
// Prints the CPU use of the server thread and of the UI thread in percent of one core (the
// clients' threads not counted), the delay from a change being handed over to its event arriving
// (median, 99th percentile, max) and the state responses per second.
//   live_results_figures [seconds]
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "../bench/protocol_rows.h"
#include "live_load.h"
#include "platform/qt_timer_service.h"
#include "platform/qt_ui_dispatcher.h"
#include "platform/sound.h"
#include "starters/racer_fields.h"

namespace {

class Silence final : public bz::SoundPlayer {
 public:
  void Play(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  const char* pause_text = std::getenv("POLL_PAUSE_MS");
  const int poll_pause_ms = pause_text ? std::atoi(pause_text) : 0;

  bz::SteadyTickCounter ticks;
  bz::app::QtTimerService timers;
  bz::app::QtUiDispatcher ui;
  Silence sound;
  bz::RacerFieldValues racer;
  bz::RaceSession session(bz::RaceSessionSeams{ticks, timers, ui, sound, racer, nullptr}, {});
  session.SetCourseLengthM(1000);
  session.Protocol().ReplaceDataRows(bz::bench::ProtocolRows(1000, true));

  bz::bench::LiveRig rig(session, ticks);
  if (rig.Port() == 0) {
    std::printf("the server did not start: %s\n", rig.Error().toUtf8().constData());
    return 1;
  }
  bz::bench::LiveLoad load(rig, 50, 20, poll_pause_ms);

  // Start and stop in turn, one lane running at a time.
  QTimer race;
  QObject::connect(&race, &QTimer::timeout, [&] {
    bz::RaceControl& control = session.Race();
    if (session.Lane(bz::LaneId::One).Running() || session.Lane(bz::LaneId::Two).Running()) {
      control.stop_command.Trigger();
      control.ResetFinishedLanes();
    } else {
      control.start_command.Trigger();
    }
  });

  // Warm up 2 s (clients connect), then measure.
  const std::string ui_thread = std::to_string(::getpid());
  std::string server_thread;
  long long ui_start = 0, server_start = 0;
  long responses_start = 0;
  size_t delays_start = 0;
  QTimer::singleShot(2000, [&] {
    server_thread = bz::bench::ThreadIdNamed("LiveResults");
    ui_start = bz::bench::ThreadCpuNs(ui_thread);
    server_start = bz::bench::ThreadCpuNs(server_thread);
    responses_start = load.StateResponses();
    delays_start = load.EventDelays().size();
    race.start(250);
    QTimer::singleShot(seconds * 1000, [&] { QCoreApplication::quit(); });
  });
  QCoreApplication::exec();
  const long long ui_ns = bz::bench::ThreadCpuNs(ui_thread) - ui_start;
  const long long server_ns = bz::bench::ThreadCpuNs(server_thread) - server_start;
  const long responses = load.StateResponses() - responses_start;
  race.stop();
  load.Stop();

  const std::vector<double> delays = load.EventDelays();
  const double wall_ns = seconds * 1e9;
  std::printf(
      "live results, 1,000 rows, 50 event streams, 20 state clients from 20 addresses "
      "(pause %d ms), %d s\n",
      poll_pause_ms, seconds);
  std::printf("CPU: server thread %.1f %%, UI thread %.1f %%, together %.1f %% of one core\n",
              100.0 * server_ns / wall_ns, 100.0 * ui_ns / wall_ns,
              100.0 * (server_ns + ui_ns) / wall_ns);
  std::printf("state responses: %.0f per second; refused (503): %ld; failed: %ld\n",
              responses / 1.0 / seconds, load.Refused(), load.Failures());
  if (delays.size() <= delays_start) {
    std::printf("no events arrived\n");
    return 1;
  }
  const auto at = [&](double q) { return delays[static_cast<size_t>(q * (delays.size() - 1))]; };
  std::printf("event delay over %zu events: median %.2f ms, 99th percentile %.2f ms, max %.2f ms\n",
              delays.size(), at(0.5), at(0.99), delays.back());
  return 0;
}
