#include "serial/modem_line_watcher.h"

#include <cerrno>

namespace bz {

ModemLineWatcher::ModemLineWatcher(SerialDevice& device, uint32_t event_mask,
                                   std::shared_ptr<LineEventHandOver> hand_over)
    : device_(device), event_mask_(event_mask), hand_over_(std::move(hand_over)) {
  thread_ = std::thread([this] { Execute(); });
}

ModemLineWatcher::~ModemLineWatcher() {
  if (!thread_.joinable()) return;
  while (!hand_over_->Ended()) {
    Stop();
    hand_over_->AwaitEnd(std::chrono::milliseconds(2));
  }
  thread_.join();
}

void ModemLineWatcher::Stop() {
  hand_over_->RequestStop();
  device_.CancelWait();
}

void ModemLineWatcher::Execute() {
  const uint32_t watched = WatchedLines(event_mask_);
  uint32_t lines = 0;
  const int error = watched != 0 ? device_.GetModemLines(&lines) : ENOTTY;
  if (error == ENOTTY || error == EINVAL) {
    // No lines asked for, or a device without modem lines: nothing will ever be reported.
    hand_over_->AwaitStop();
  } else if (error == 0) {
    bool poll = false;
    bool reread = false;  // after a hand-over the lines are read again before waiting
    while (!hand_over_->StopRequested()) {
      if (!reread) {
        if (poll) {
          if (!hand_over_->Sleep(kPollInterval)) break;
        } else {
          const int error = device_.WaitForLineChange(watched);
          if (error == ENOTTY || error == EINVAL) {
            poll = true;
            continue;
          }
          if (error != 0 && error != EINTR) break;  // gone or failing: end quietly
        }
      }
      uint32_t now = 0;
      if (device_.GetModemLines(&now) != 0) break;
      const uint32_t events = LineChangeEvents(lines, now, event_mask_);
      lines = now;
      reread = events != 0;
      if (events != 0 && !hand_over_->Deliver(events)) break;
    }
  }
  device_.PurgeInput();
  hand_over_->MarkEnded();
}

}  // namespace bz
