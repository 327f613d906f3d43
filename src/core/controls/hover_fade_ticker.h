#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace bz {

// Queues a call to run on the user-interface thread soon; never blocks.
using UiPoster = std::function<void(std::function<void()>)>;

// The fade ticker of a speed button: while resumed, it sleeps 30 ms, hands
// the tick to the user-interface thread and waits until it has run there,
// over and over. It is created suspended. Suspend, Resume, Terminate and Stop
// are called on the user-interface thread (Suspend typically from inside the
// tick). A tick that is still queued when the ticker is terminated is
// dropped, so that stopping never waits for the user-interface thread.
class HoverFadeTicker {
 public:
  static constexpr std::chrono::milliseconds kTickInterval{30};

  HoverFadeTicker(std::function<void()> tick, UiPoster post_to_ui);
  ~HoverFadeTicker();
  HoverFadeTicker(const HoverFadeTicker&) = delete;
  HoverFadeTicker& operator=(const HoverFadeTicker&) = delete;

  void Resume();
  void Suspend();
  bool Suspended() const;
  void Terminate();
  bool Terminated() const;
  // Waits until the thread has ended (after Terminate).
  void WaitFor();
  // Resume, Terminate, WaitFor.
  void Stop();

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable cv;
    bool suspended = true;
    bool terminated = false;
    bool pending = false;  // a tick is queued on the user-interface thread
    std::function<void()> tick;
  };
  static void RunPending(const std::shared_ptr<State>& state);
  void Run();

  std::shared_ptr<State> state_;
  UiPoster post_;
  std::thread thread_;
};

}  // namespace bz
