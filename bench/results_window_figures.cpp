// The UI thread's CPU for one stop on a 5,000-row protocol, in the program's main window: without
// the results window, then with it open on 20 classes, in the same run. A stop is measured from the
// stop command to the end of the work it leaves for the event loop (the protocol's ranking, the
// results' one computation, the repaints), in the thread's own CPU time.
//   results_window_figures [stops]
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "../bench/protocol_rows.h"
#include "results/results_controller.h"
#include "results/results_window.h"
#include "windows/main_window.h"

namespace {

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the event loop until it has nothing left to do for a while.
void Drain() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

void Wait(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

struct Figures {
  double median = 0;
  double max = 0;
};

Figures MeasureStops(bz::app::MainWindow& window, int stops, int& next_number) {
  std::vector<double> costs;
  bz::RaceControl& race = window.Race();
  for (int i = 0; i < stops; ++i) {
    // Numbers that the protocol does not hold yet (at most 9999): each stop adds a racer.
    window.Lane(1).SetCurrentStartNumber(next_number++);
    window.Lane(2).SetCurrentStartNumber(next_number++);
    if (!race.start_command.Trigger()) std::printf("start %d refused\n", i);
    Drain();
    Wait(30);
    const double before = ThreadCpuMs();
    if (!race.stop_command.Trigger()) std::printf("stop %d refused\n", i);
    Drain();
    costs.push_back(ThreadCpuMs() - before);
    race.ResetFinishedLanes();
    Drain();
  }
  std::sort(costs.begin(), costs.end());
  return {costs[costs.size() / 2], costs.back()};
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir folder;
  // Settings and the class table go to a folder of the run's own.
  setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", folder.path().toLocal8Bit().constData(), 1);
  if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int stops = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

  bz::app::MainWindowOptions options;
  options.executable_path = folder.filePath("Bergzeit2x");
  options.settings_title = "Bergzeit2x-results-figures";
  options.user_data_folder = folder.filePath("data");
  options.device_folder = folder.filePath("dev");  // never the machine's serial devices
  QDir().mkpath(options.device_folder);
  bz::app::MainWindow window(options);
  window.show();
  Drain();

  window.Protocol().ReplaceDataRows(bz::bench::ProtocolRows(5000, true));
  bz::ClassTable classes;
  for (int i = 0; i < 20; ++i) {
    classes.push_back({"Klasse " + std::to_string(i + 1), 1950 + 3 * i, 1952 + 3 * i, "", ""});
  }
  window.Results()->SetClasses(classes);
  Drain();

  int next_number = 5001;                // the protocol holds 1 to 5,000
  MeasureStops(window, 3, next_number);  // warm up
  const Figures without = MeasureStops(window, stops, next_number);
  window.Results()->ShowWindow();
  Drain();
  MeasureStops(window, 3, next_number);
  const int computed = window.Results()->ComputeCount();
  const Figures with = MeasureStops(window, stops, next_number);
  const int per_stop = (window.Results()->ComputeCount() - computed) / stops;

  std::printf(
      "a stop on a 5,000-row protocol (%zu rows at the end), UI thread CPU over %d stops "
      "(%s):\n",
      window.Protocol().AllRows().size() - 1, stops,
      qgetenv("QT_QPA_PLATFORM").isEmpty() ? "X display" : "offscreen");
  std::printf("  without the results window:          median %6.2f ms, max %6.2f ms\n",
              without.median, without.max);
  std::printf(
      "  results window open, 20 classes:     median %6.2f ms, max %6.2f ms"
      " (%d computations a start and stop)\n",
      with.median, with.max, per_stop);
  window.Shutdown();
  return 0;
}
