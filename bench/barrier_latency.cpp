// Delay from a change of the start barrier's line at the device interface to
// the moment the start command takes its tick, through the real Qt event loop,
// while the other lane's clock ticks every 10 ms. Prints median and 99th
// percentile over many starts, for the waiting worker and the polling one.
//
// Then the stamp error: runs timed by the barriers (start line, then finish
// line a known interval later, switched by a thread of their own) against the
// true interval (an error counts beyond the harness's own uncertainty about
// the moments of its edges), with an idle user interface and with a busy one (a protocol of
// 2,000 rows re-ranked and walked cell by cell as a repaint on every stop, and
// a 40 ms stall of the UI thread at random moments). Both edges are switched
// just after the millisecond tick moves, so the tick's own resolution adds no
// error and what is left is the stamping.
//
// LIVE_LOAD=1 runs the stamp error with the live results on: 50 clients following the event
// stream and 20 fetching the state (pausing POLL_PAUSE_MS, default 0, between requests) on
// threads of their own, a snapshot after every change.
//
// For comparison, the machine's own delay in waking a waiting thread (a bare pair of threads and
// a condition variable, at the priority the barrier worker asks for) is measured first, and before
// each stamp-error line stands how busy all cores were meanwhile: no stamp can be more timely than
// the machine wakes its worker.
#include <pthread.h>
#include <sched.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_serial_device.h"
#include "live_load.h"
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

// A race session on the real Qt seams, its barrier port on a fake device whose lines the
// benchmark switches.
struct BenchSession {
  explicit BenchSession(bool wait_supported = true) { line.SetWaitSupported(wait_supported); }

  bz::SteadyTickCounter ticks;
  bz::app::QtTimerService timers;
  bz::app::QtUiDispatcher ui;
  Silence sound;
  bz::RacerFieldValues racer;
  std::shared_ptr<bz::test::FakeSerialDeviceFactory> devices =
      std::make_shared<bz::test::FakeSerialDeviceFactory>();
  bz::test::FakeSerialLine& line = devices->Line(1);
  bz::RaceSession session{bz::RaceSessionSeams{ticks, timers, ui, sound, racer, devices}, {}};
};

// Jiffies of all cores: busy and total, from the first line of /proc/stat.
struct CpuJiffies {
  long long busy = 0;
  long long total = 0;
};

CpuJiffies ReadCpuJiffies() {
  std::ifstream stat("/proc/stat");
  std::string cpu;
  long long value = 0;
  CpuJiffies out;
  stat >> cpu;
  for (int field = 0; field < 8 && stat >> value; ++field) {
    out.total += value;
    if (field != 3 && field != 4) out.busy += value;  // idle and iowait are not busy
  }
  return out;
}

double BusyPercent(const CpuJiffies& before, const CpuJiffies& after) {
  const long long total = after.total - before.total;
  return total > 0 ? 100.0 * static_cast<double>(after.busy - before.busy) / total : 0.0;
}

void PrintPercentiles(const char* what, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[static_cast<size_t>(q * (ms.size() - 1))]; };
  std::printf("%s: median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n", what, at(0.5), at(0.99),
              ms.back());
}

// A thread blocked on a condition variable, woken every 15 to 25 ms: the delay from the notify
// to the moment it runs.
void MeasureBareWakeUps(int samples) {
  std::mutex mutex;
  std::condition_variable changed;
  int generation = 0;
  Clock::time_point notified;
  std::vector<double> delays_ms;
  const CpuJiffies before = ReadCpuJiffies();
  std::thread waiter([&] {
    sched_param param{};
    param.sched_priority = 10;  // as the barrier worker asks
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    std::unique_lock lock(mutex);
    for (int seen = 0; seen < samples;) {
      changed.wait(lock, [&] { return generation != seen; });
      seen = generation;
      delays_ms.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - notified).count());
    }
  });
  std::mt19937 gaps(5);
  for (int i = 0; i < samples; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + gaps() % 10));
    {
      std::lock_guard lock(mutex);
      notified = Clock::now();
      ++generation;
    }
    changed.notify_all();
  }
  waiter.join();
  char what[160];
  std::snprintf(what, sizeof what, "bare wake-up of a waiting thread (all cores %.0f %% busy)",
                BusyPercent(before, ReadCpuJiffies()));
  PrintPercentiles(what, delays_ms);
}

void Measure(bool polling, int samples) {
  BenchSession bench(!polling);
  bz::test::FakeSerialLine& line = bench.line;
  bz::RaceSession& session = bench.session;
  bz::RaceControl& race = session.Race();
  bz::LightBarriers& barriers = session.Barriers();
  barriers.SetStartLockoutMs(1);
  if (const bz::IoResult opened = session.OpenBarrierPort(1); !opened) {
    std::fprintf(stderr, "%s\n", opened.error().Describe().c_str());
    return;
  }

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

// Waits until the millisecond tick has just moved.
void AlignToTick(const bz::SteadyTickCounter& ticks) {
  const uint32_t now = ticks.Now();
  while (ticks.Now() == now) {
  }
}

void MeasureStampError(bool busy, int runs) {
  BenchSession bench;
  const bz::SteadyTickCounter& ticks = bench.ticks;
  bz::app::QtUiDispatcher& ui = bench.ui;
  bz::test::FakeSerialLine& line = bench.line;
  bz::RaceSession& session = bench.session;
  bz::RaceControl& race = session.Race();
  bz::LightBarriers& barriers = session.Barriers();
  bz::ProtocolTable& protocol = session.Protocol();
  // The real lock-outs guard each run; the harness cuts them short once the run has stopped.
  size_t painted_chars = 0;
  if (busy) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 2000; ++i) {
      const int ms = 30000 + (i * 7919) % 60000;
      rows.push_back({std::to_string(5000 + i), "Name" + std::to_string(i), "Vorname", "1990", "",
                      "", "", std::to_string(ms / 1000) + "," + std::to_string(ms % 1000 / 10),
                      ""});
    }
    protocol.ReplaceDataRows(rows);
    // The repaint: every cell is read and measured, as the grid view does.
    protocol.OnChanged += [&protocol, &painted_chars](bz::ProtocolTable&) {
      for (const auto& row : protocol.AllRows()) {
        for (const auto& cell : row) painted_chars += cell.size();
      }
    };
  }
  if (const bz::IoResult opened = session.OpenBarrierPort(1); !opened) {
    std::fprintf(stderr, "%s\n", opened.error().Describe().c_str());
    return;
  }
  std::unique_ptr<bz::bench::LiveRig> live;
  std::unique_ptr<bz::bench::LiveLoad> live_load;
  if (std::getenv("LIVE_LOAD")) {
    const char* pause = std::getenv("POLL_PAUSE_MS");
    live = std::make_unique<bz::bench::LiveRig>(session, ticks);
    live_load = std::make_unique<bz::bench::LiveLoad>(*live, 50, 20, pause ? std::atoi(pause) : 0);
  }

  std::atomic<bool> ready{false};
  std::atomic<bool> done{false};
  std::vector<double> errors_ms;
  std::mutex runs_mutex;
  // The true interval of each run, by the tick at its start edge. The harness knows an edge's
  // moment only between the clock readings around the line switch (a thread can be preempted
  // in between), so it keeps the shortest and the longest interval the edges allow.
  struct TrueInterval {
    double shortest_ms = 0;
    double longest_ms = 0;
    bool complete = false;  // the stop edge has been switched and its reading taken
  };
  std::map<uint32_t, TrueInterval> true_ms;
  int lost_runs = 0;
  std::mt19937 random(busy ? 7 : 3);

  // Each stop: record the error, then make the barriers ready for the next run (the finish
  // lock-out is cut short so that a thousand runs take seconds, not minutes).
  int finished = 0;
  uint32_t counted_stop[2] = {0, 0};
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, [&] {
    for (bz::LaneId id : {bz::LaneId::One, bz::LaneId::Two}) {
      bz::LaneTimer& lane = session.Lane(id);
      uint32_t& counted = counted_stop[bz::LaneIndex(id)];
      if (!lane.Finished() || lane.StopTick() == counted) continue;
      const double recorded = bz::ElapsedMs(lane.StartTick(), lane.StopTick());
      {
        std::lock_guard lock(runs_mutex);
        // The racer thread has not taken its reading after the stop edge yet: next time.
        bool pending = false;
        for (const auto& entry : true_ms) pending = pending || !entry.second.complete;
        if (pending) continue;
        counted = lane.StopTick();
        // The run whose start edge lies nearest the start stamp.
        auto best = true_ms.end();
        for (auto it = true_ms.begin(); it != true_ms.end(); ++it) {
          if (best == true_ms.end() || std::abs(bz::ElapsedMs(it->first, lane.StartTick())) <
                                           std::abs(bz::ElapsedMs(best->first, lane.StartTick()))) {
            best = it;
          }
        }
        if (best != true_ms.end()) {
          const TrueInterval& truth = best->second;
          errors_ms.push_back(
              std::max({0.0, recorded - truth.longest_ms, truth.shortest_ms - recorded}));
          true_ms.erase(best);
        }
      }
      ++finished;
      race.reset_command.Trigger();
      barriers.OnLockoutElapsed(bz::Barrier::Start);
      barriers.OnLockoutElapsed(bz::Barrier::Finish);
      if (!barriers.Armed(bz::Barrier::Start)) barriers.ToggleArmed(bz::Barrier::Start);
      ready = true;
    }
    if (finished >= runs) QCoreApplication::quit();
  });
  check.start();
  QTimer stall;
  if (busy) {
    stall.setSingleShot(true);
    QObject::connect(&stall, &QTimer::timeout, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      stall.start(static_cast<int>(random() % 100));
    });
    stall.start(10);
  }

  barriers.ToggleArmed(bz::Barrier::Start);
  ready = true;
  const CpuJiffies cpu_before = ReadCpuJiffies();
  std::thread racer_thread([&] {
    std::mt19937 gaps(11);
    for (int i = 0; i < runs && !done; ++i) {
      const Clock::time_point give_up = Clock::now() + std::chrono::seconds(1);
      while (!ready && !done && Clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      if (!ready) {
        // A run that never stopped: start again from idle lanes.
        ui.Post([&] {
          ++lost_runs;
          // Whether the barrier edges were missed or only seen late: the journal's last lines.
          std::printf("(a run never stopped; the last impulses, tick and what they did:)\n");
          const auto& entries = session.Journal().Entries();
          for (size_t k = entries.size() > 8 ? entries.size() - 8 : 0; k < entries.size(); ++k) {
            std::printf("    %u %s: %s\n", entries[k].tick, bz::ChannelText(entries[k].channel),
                        entries[k].outcome.c_str());
          }
          while (race.stop_command.Trigger()) {
          }
          race.reset_command.Trigger();
          barriers.OnLockoutElapsed(bz::Barrier::Start);
          barriers.OnLockoutElapsed(bz::Barrier::Finish);
          if (!barriers.Armed(bz::Barrier::Start)) barriers.ToggleArmed(bz::Barrier::Start);
          ready = true;
        });
        while (!ready && !done) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      ready = false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      AlignToTick(ticks);
      const uint32_t start_tick = ticks.Now();
      const Clock::time_point start_before = Clock::now();
      line.SetLines(bz::modem_line::kDSR);
      const Clock::time_point start_after = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      line.SetLines(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(15 + gaps() % 10));
      AlignToTick(ticks);
      const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
      };
      {
        // Before the edge: the UI thread may see the stop before this thread runs again.
        std::lock_guard lock(runs_mutex);
        true_ms[start_tick] = TrueInterval{};
      }
      const Clock::time_point stop_before = Clock::now();
      line.SetLines(bz::modem_line::kCTS);
      const Clock::time_point stop_after = Clock::now();
      {
        std::lock_guard lock(runs_mutex);
        true_ms[start_tick] =
            TrueInterval{ms(stop_before - start_after), ms(stop_after - start_before), true};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      line.SetLines(0);
    }
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::quit(); });
  limit.start(runs * 200);
  QCoreApplication::exec();
  done = true;
  racer_thread.join();
  if (live_load) {
    live_load->Stop();
    std::printf("(live results on: %zu events, %ld state responses)\n",
                live_load->EventDelays().size(), live_load->StateResponses());
  }
  session.CloseBarrierPort();

  const double busy_percent = BusyPercent(cpu_before, ReadCpuJiffies());

  if (busy && painted_chars == 0) std::printf("(nothing was painted)\n");
  const char* which = busy ? "busy" : "idle";
  if (errors_ms.empty()) {
    std::printf("stamp error, %s interface: no run finished\n", which);
    return;
  }
  if (static_cast<int>(errors_ms.size()) < runs || lost_runs > 0) {
    std::printf("(%s: %zu of %d runs timed, %d never stopped)\n", which, errors_ms.size(), runs,
                lost_runs);
  }
  std::printf("(%s: all cores %.0f %% busy meanwhile)\n", which, busy_percent);
  PrintPercentiles((std::string("stamp error, ") + which + " interface").c_str(), errors_ms);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int samples = argc > 1 ? std::atoi(argv[1]) : 1000;
  MeasureBareWakeUps(samples);
  Measure(false, samples);
  Measure(true, samples);
  MeasureStampError(true, samples);
  MeasureStampError(false, samples);
  return 0;
}
