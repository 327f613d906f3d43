/*
 * Schedule posts at most one run at a time, and the run clears the shared flag before the task, so
 * the task may schedule the next run.
 */
#include "platform/after_command.h"

#include <utility>

namespace bz {

AfterCommand::AfterCommand(UiDispatcher& ui, std::function<void()> task)
    : ui_(ui), task_(std::move(task)) {}

void AfterCommand::Schedule() {
  if (*pending_) return;
  *pending_ = true;
  // The queued run holds only a weak pointer, which has expired once this object is destroyed.
  ui_.Post([this, pending = std::weak_ptr<bool>(pending_)] {
    const std::shared_ptr<bool> alive = pending.lock();
    if (!alive || !*alive) return;
    *alive = false;
    task_();
  });
}

}  // namespace bz
