#include "serial/call_interrupter.h"

#include <signal.h>

#include <cerrno>

namespace bz {

namespace {

void IgnoreWake(int) {}

void InstallWakeHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = IgnoreWake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the blocked call returns EINTR
    sigaction(CallInterrupter::WakeSignal(), &action, nullptr);
  });
}

}  // namespace

CallInterrupter::CallInterrupter() {
  InstallWakeHandler();
}

int CallInterrupter::WakeSignal() {
  return SIGRTMIN + 4;
}

int CallInterrupter::Run(const std::function<int()>& call) {
  {
    std::lock_guard lock(mutex_);
    if (interrupted_) return ECANCELED;
    running_ = true;
    thread_ = pthread_self();
  }
  // The signal may be blocked in threads that inherited a mask; it must reach this one.
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, WakeSignal());
  pthread_sigmask(SIG_UNBLOCK, &wake, nullptr);

  const int result = call();

  std::lock_guard lock(mutex_);
  running_ = false;
  return interrupted_ ? ECANCELED : result;
}

void CallInterrupter::Interrupt() {
  std::lock_guard lock(mutex_);
  interrupted_ = true;
  // The thread is inside Run while running_ is set, so its handle is valid.
  if (running_) pthread_kill(thread_, WakeSignal());
}

bool CallInterrupter::Interrupted() const {
  std::lock_guard lock(mutex_);
  return interrupted_;
}

}  // namespace bz
