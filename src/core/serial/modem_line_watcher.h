#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/tick_counter.h"
#include "serial/line_event_hand_over.h"
#include "serial/serial_device.h"

namespace bz {

struct WatcherOptions {
  uint32_t event_mask = 0;  // com_event bits; their lines are watched
  // Changes of a line within this time after a reported change are one bounce of the contact:
  // they are not reported, and the level the line settles on is reported when the time is up.
  // Zero reports every edge.
  std::chrono::milliseconds bounce_hold_off{5};
  bool discard_input = false;  // purge received bytes on every wake
};

// The worker of an open serial port: waits for changes of the lines that `options.event_mask`
// asks for and hands each one to the UI thread as a LineEvent stamped with `ticks` the moment its
// wait returned.
//
// Changes are counted, not compared: after every wake it reads the lines' transition counters
// with their levels, so a pulse that is over before the worker reads is still two edges. The wait
// is given the counters of the last read and returns at once when they moved; a timed wake
// catches a change in what is left, between the device's last comparison and the kernel's start
// of the wait (about a microsecond in which the wait cannot see it): every kRecheckInterval, or,
// once the watched lines have been quiet for kQuietAfter with no hold-off running on a device with
// counters, every kQuietRecheckInterval. Such a change is then stamped up to that interval late;
// a quiet port costs 10 wakes a second instead of 200.
// Where the device keeps no counters it compares levels and, while a watched line is on, looks
// every millisecond; a device that cannot wait at all (ENOTTY, EINVAL) is polled every
// millisecond. A device that has gone (EIO, ENXIO, ENODEV) or fails otherwise is reported lost
// through the hand-over and ends the worker; one without modem lines (ENOTTY) leaves it idle until
// Stop(). After its loop it discards received data (PurgeInput).
class ModemLineWatcher {
 public:
  ModemLineWatcher(SerialDevice& device, const TickCounter& ticks, WatcherOptions options,
                   std::shared_ptr<LineEventHandOver> hand_over);
  // Stops the worker and waits for it. Events it queued stay in the hand-over.
  ~ModemLineWatcher();
  ModemLineWatcher(const ModemLineWatcher&) = delete;
  ModemLineWatcher& operator=(const ModemLineWatcher&) = delete;

  // Asks the worker to end and wakes it. Callable any number of times: a wake-up can be lost
  // when it lands just before the worker blocks, so whoever waits for the end repeats it.
  void Stop();

  static constexpr std::chrono::microseconds kPollInterval{1000};
  static constexpr std::chrono::milliseconds kRecheckInterval{5};
  static constexpr std::chrono::milliseconds kQuietRecheckInterval{100};
  static constexpr std::chrono::milliseconds kQuietAfter{1000};

 private:
  struct Snapshot {
    uint32_t levels = 0;
    LineCounters counters;
  };
  bool ChangedSince(const Snapshot& previous);
  // Whether a watched line's level or transition counter differs.
  static bool LinesChanged(uint32_t watched, const Snapshot& before, const Snapshot& after);
  struct HoldOff {
    bool active = false;
    uint32_t since = 0;  // tick of the reported edge
  };

  void Execute();
  // 0 or the error that ended the watch.
  int Watch(uint32_t watched, Snapshot previous);
  int ReadSnapshot(Snapshot* out);
  std::chrono::milliseconds NextTimeout(uint32_t watched, const Snapshot& now, uint32_t tick) const;
  // The events of the change from `before` to `after`, all stamped `tick`; `reported` holds the
  // levels reported so far and follows them.
  void CollectEvents(uint32_t watched, const Snapshot& before, const Snapshot& after, uint32_t tick,
                     uint32_t* reported, std::vector<LineEvent>* out);

  SerialDevice& device_;
  const TickCounter& ticks_;
  const WatcherOptions options_;
  std::shared_ptr<LineEventHandOver> hand_over_;
  bool has_counters_ = true;
  uint32_t last_change_ = 0;  // tick of the last change of a watched line (or of the start)
  HoldOff hold_[4];           // per modem line: CTS, DSR, ring, carrier detect
  std::thread thread_;
};

}  // namespace bz
