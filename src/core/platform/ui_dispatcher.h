#pragma once

#include <functional>

namespace bz {

// The way into the user-interface thread for worker threads.
//
// Post() queues `call` to run on the UI thread, after the calls queued before it, and returns at
// once. It may be called from any thread. It never runs the call inline on the calling thread and
// never waits for the UI thread. Calls still queued when the UI loop has ended may be dropped.
//
// A worker that must wait until the UI thread has handled something (the serial port's event
// thread does) keeps the data and the waiting on its own side and posts only a wake-up; the owner
// on the UI thread can therefore also serve the waiting worker itself (for example while it waits
// for that worker to end), and the two threads never wait for each other.
//
// The Qt program implements Post() with
//   QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
// where `context` is an object of the UI thread that lives as long as the program's components
// (a blocking or direct connection would break the rules above).
class UiDispatcher {
 public:
  virtual ~UiDispatcher() = default;
  virtual void Post(std::function<void()> call) = 0;
};

}  // namespace bz
