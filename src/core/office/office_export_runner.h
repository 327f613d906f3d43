#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ui_dispatcher.h"

namespace bz {

// Runs one office export at a time beside the user-interface thread: the office answers in its
// own time, while keys, clocks and barriers keep working. The export works on copies of what it
// needs; its completion runs on the UI thread through the dispatcher.
class OfficeExportRunner {
 public:
  explicit OfficeExportRunner(UiDispatcher& ui) : ui_(ui) {}
  OfficeExportRunner(const OfficeExportRunner&) = delete;
  OfficeExportRunner& operator=(const OfficeExportRunner&) = delete;
  // Waits for an export still running (the office may hold a half-built document otherwise).
  ~OfficeExportRunner();

  // Starts `work` on a worker thread and posts `done` to the UI thread when it has returned.
  // Returns false, starting nothing, while an export runs. Called on the UI thread.
  bool Start(std::function<void()> work, std::function<void()> done);
  bool Busy() const { return busy_->load(); }
  // Waits at most `limit` for a running export's work to return, without needing the UI
  // thread's loop; true when no work runs any more. For the end of the program, which must not
  // be held open by an office that no longer answers.
  bool WaitForRunningWork(std::chrono::milliseconds limit);

 private:
  UiDispatcher& ui_;
  // Shared with the posted completion, which may run after this runner is gone.
  std::shared_ptr<std::atomic<bool>> busy_ = std::make_shared<std::atomic<bool>>(false);
  std::mutex work_mutex_;
  std::condition_variable work_returned_;
  bool working_ = false;
  std::thread worker_;
};

}  // namespace bz
