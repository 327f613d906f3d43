#pragma once

#include <pthread.h>

#include <functional>
#include <mutex>

namespace bz {

// Runs a blocking system call that can be interrupted from another thread.
//
// Interrupt() marks the interrupter and sends the waiting thread WakeSignal(), whose handler does
// nothing and is installed without SA_RESTART, so the blocked call returns EINTR (closing the
// descriptor would not wake it). The mark is sticky: every later Run returns ECANCELED at once.
// A signal that lands between Run's check of the mark and the call blocking is lost; callers that
// wait for the thread repeat Interrupt() until it has come back.
class CallInterrupter {
 public:
  CallInterrupter();

  // Runs `call` (returns 0 or an errno value) on the calling thread. Returns its result, or
  // ECANCELED when the interrupter was marked before or while the call ran.
  int Run(const std::function<int()>& call);

  void Interrupt();
  bool Interrupted() const;

  // The signal used to wake a blocked call (a real-time signal). Its handler is installed once
  // per process, when the first interrupter is made.
  static int WakeSignal();

 private:
  mutable std::mutex mutex_;
  bool interrupted_ = false;
  bool running_ = false;
  pthread_t thread_{};
};

}  // namespace bz
