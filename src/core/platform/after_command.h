#pragma once

#include <functional>
#include <memory>

#include "platform/ui_dispatcher.h"

namespace bz {

// A task that runs once after the command that asked for it: a command changes the race many
// times, and each change calls Schedule(); the task is posted to the UI thread's queue on the
// first call and runs once when the command has returned, however often it was asked for.
// Later calls ask for the next run. Used on the UI thread only; a run still queued when this is
// destroyed does nothing.
class AfterCommand {
 public:
  AfterCommand(UiDispatcher& ui, std::function<void()> task);
  AfterCommand(const AfterCommand&) = delete;
  AfterCommand& operator=(const AfterCommand&) = delete;

  void Schedule();
  // Whether a run is queued and has not happened yet.
  bool Pending() const { return *pending_; }

 private:
  UiDispatcher& ui_;
  std::function<void()> task_;
  // Shared with the queued run, which finds it gone once this is destroyed.
  std::shared_ptr<bool> pending_ = std::make_shared<bool>(false);
};

}  // namespace bz
