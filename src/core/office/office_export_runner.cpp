#include "office/office_export_runner.h"

namespace bz {

OfficeExportRunner::~OfficeExportRunner() {
  if (worker_.joinable()) worker_.join();
}

bool OfficeExportRunner::Start(std::function<void()> work, std::function<void()> done) {
  if (busy_->load()) return false;
  if (worker_.joinable()) worker_.join();  // the previous export has ended: its thread is done
  busy_->store(true);
  {
    std::lock_guard lock(work_mutex_);
    working_ = true;
  }
  worker_ = std::thread([this, busy = busy_, work = std::move(work), done = std::move(done)]() {
    try {
      work();
    } catch (...) {
      // The work reports its own outcome; nothing may leave the thread.
    }
    {
      std::lock_guard lock(work_mutex_);
      working_ = false;
    }
    work_returned_.notify_all();
    ui_.Post([busy, done] {
      busy->store(false);
      if (done) done();
    });
  });
  return true;
}

bool OfficeExportRunner::WaitForRunningWork(std::chrono::milliseconds limit) {
  std::unique_lock lock(work_mutex_);
  return work_returned_.wait_for(lock, limit, [this] { return !working_; });
}

}  // namespace bz
