// Delay from a modem-line change at the device interface to a notification handler on the UI
// thread, and the CPU the serial port uses while nothing happens. The device is the test fake
// (TIOCMIWAIT-like waits, or polling where a driver cannot wait); the UI thread is a queue loop.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "../tests/support/fakes/fake_serial_device.h"
#include "../tests/support/fakes/queue_ui_dispatcher.h"
#include "serial/modem_line_monitor.h"

namespace {

using Clock = std::chrono::steady_clock;
using bz::ModemLineMonitor;
using bz::test::FakeSerialDeviceFactory;
using bz::test::FakeSerialLine;
using bz::test::QueueUiDispatcher;

// A UI thread running a queue loop, and a port that lives on it.
class UiThreadPort {
 public:
  explicit UiThreadPort(bool polling) : devices_(std::make_shared<FakeSerialDeviceFactory>()) {
    line_ = &devices_->Line(1);
    line_->SetWaitSupported(!polling);
    thread_ = std::thread([this] { ui_.RunUntil([] { return false; }, std::chrono::hours(1)); });
    OnUi([this] {
      port_ = std::make_unique<ModemLineMonitor>(ui_, devices_);
      port_->SetEvents({bz::SerialEvent::kCts, bz::SerialEvent::kDsr});
      port_->OnCTS += [this](ModemLineMonitor&) {
        const Clock::time_point now = Clock::now();  // the handler takes its tick
        std::lock_guard lock(mutex_);
        handled_at_ = now;
        ++handled_;
        cv_.notify_all();
      };
      port_->Open();
    });
  }
  ~UiThreadPort() {
    OnUi([this] { port_.reset(); });
    ui_.Quit();
    thread_.join();
  }

  void OnUi(std::function<void()> call) {
    std::promise<void> done;
    ui_.Post([&] {
      call();
      done.set_value();
    });
    done.get_future().wait();
  }

  // Switches CTS and returns the delay until the handler ran.
  Clock::duration Toggle() {
    int before = 0;
    {
      std::lock_guard lock(mutex_);
      before = handled_;
    }
    lines_ ^= bz::modem_line::kCTS;
    const Clock::time_point start = Clock::now();
    line_->SetLines(lines_);
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return handled_ > before; });
    return handled_at_ - start;
  }

  FakeSerialLine& line() { return *line_; }

 private:
  std::shared_ptr<FakeSerialDeviceFactory> devices_;
  FakeSerialLine* line_;
  QueueUiDispatcher ui_;
  std::thread thread_;
  std::unique_ptr<ModemLineMonitor> port_;
  std::mutex mutex_;
  std::condition_variable cv_;
  int handled_ = 0;
  Clock::time_point handled_at_;
  uint32_t lines_ = 0;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

// Arg 0: the worker waits for changes; arg 1: it polls every millisecond.
void BM_LineChangeToUiHandler(benchmark::State& state) {
  const bool polling = state.range(0) != 0;
  UiThreadPort port(polling);
  std::vector<double> us;
  for (auto _ : state) {
    // Let the worker settle back into its wait, as between two racers.
    std::this_thread::sleep_for(std::chrono::microseconds(500 + us.size() % 7 * 100));
    if (!polling) port.line().AwaitWaiter();
    const Clock::duration delay = port.Toggle();
    const double seconds = std::chrono::duration<double>(delay).count();
    state.SetIterationTime(seconds);
    us.push_back(seconds * 1e6);
  }
  state.counters["p50_us"] = Percentile(us, 0.50);
  state.counters["p99_us"] = Percentile(us, 0.99);
  state.counters["max_us"] = Percentile(us, 1.0);
}
BENCHMARK(BM_LineChangeToUiHandler)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU time of the whole process (worker, UI loop, this thread asleep) over 3 s without events.
void BM_IdleCpu(benchmark::State& state) {
  const bool polling = state.range(0) != 0;
  UiThreadPort port(polling);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const double kSeconds = 3.0;
  double cpu = 0;
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    cpu = ProcessCpuSeconds() - start;
  }
  state.counters["cpu_ms"] = cpu * 1e3;
  state.counters["cpu_percent"] = cpu / kSeconds * 100;
}
BENCHMARK(BM_IdleCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
