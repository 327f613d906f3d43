#include "office/office_export_runner.h"

namespace bz {

OfficeExportRunner::~OfficeExportRunner() {
  if (worker_.joinable()) worker_.join();
}

bool OfficeExportRunner::Start(std::function<void()> work, std::function<void()> done) {
  if (busy_->load()) return false;
  if (worker_.joinable()) worker_.join();  // the previous export has ended: its thread is done
  busy_->store(true);
  worker_ = std::thread([this, busy = busy_, work = std::move(work), done = std::move(done)]() {
    try {
      work();
    } catch (...) {
      // The work reports its own outcome; nothing may leave the thread.
    }
    ui_.Post([busy, done] {
      busy->store(false);
      if (done) done();
    });
  });
  return true;
}

}  // namespace bz
