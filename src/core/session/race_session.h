#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "journal/impulse_corrections.h"
#include "journal/impulse_journal.h"
#include "journal/impulse_recorder.h"
#include "platform/after_command.h"
#include "platform/io_result.h"
#include "platform/locale.h"
#include "platform/sound.h"
#include "platform/tick_counter.h"
#include "platform/timer_service.h"
#include "platform/ui_dispatcher.h"
#include "protocol/backup_lock.h"
#include "protocol/backup_writer.h"
#include "protocol/protocol_table.h"
#include "serial/modem_line_monitor.h"
#include "serial/serial_device.h"
#include "session/backup_start.h"
#include "session/race_state.h"
#include "shell/settings.h"
#include "starters/racer_fields.h"
#include "starters/starter_list.h"
#include "timing/lane_timer.h"
#include "timing/light_barriers.h"
#include "timing/race_control.h"

namespace bz {

// The system services a race session runs on. The program hands in the real ones; tests and
// benchmarks hand in fakes.
struct RaceSessionSeams {
  const TickCounter& ticks;
  TimerService& timers;
  UiDispatcher& ui;  // where the barrier port's worker and the backup scheduling post to
  SoundPlayer& sound;
  RacerFields& racer_fields;                            // the racer fields of the main window
  std::shared_ptr<SerialDeviceFactory> serial_devices;  // null: this machine's devices in /dev
};

// What a session needs to know of the program around it.
struct RaceSessionOptions {
  Locale locale = Locale::German();
  RaceSounds sounds;
  std::string document_template_path;
  std::function<bool(const std::string& path)> file_exists;
  std::function<bool(const std::string& question)> ask_yes_no;  // true only on "Ja"
  std::string backup_path;  // empty: no backup is read or written
  // The impulse journal's file, opened with the backup (empty: the journal stays in memory).
  std::string journal_path;
  LocalClock local_time = CurrentLocalTimestamp;  // the journal's time of day
  // Names this boot of the machine, whose monotonic clock the tick counter reads (empty: the
  // kernel's /proc/sys/kernel/random/boot_id). A run on course at the end of the program can be
  // resumed only within the same boot.
  std::function<std::string()> boot_id;
};

// One race day: the two lanes, race control, the light barriers on their serial port, the
// protocol with its backup, and the starter list, wired together. Everything runs on the thread
// that owns the session (the user-interface thread); only the barrier port's worker and the
// backup writer have threads of their own, and they reach the session through `seams.ui`.
//
// The path of a finish-barrier change: the port's worker sees CTS change, stamps it with the tick
// and queues it for the UI thread; the port calls OnCTS; the session hands the event's status and
// tick to LightBarriers, which triggers race control's stop command with that tick; the lane stops
// and writes its time into the protocol; the protocol's OnChanged schedules the backup, which the
// backup writer's thread writes.
class RaceSession {
 public:
  RaceSession(RaceSessionSeams seams, RaceSessionOptions options);
  // Finishes the session if Finish() has not run.
  ~RaceSession();
  RaceSession(const RaceSession&) = delete;
  RaceSession& operator=(const RaceSession&) = delete;

  LaneTimer& Lane(LaneId lane) { return lane == LaneId::One ? lane1_ : lane2_; }
  const LaneTimer& Lane(LaneId lane) const { return lane == LaneId::One ? lane1_ : lane2_; }
  RaceControl& Race() { return race_; }
  LightBarriers& Barriers() { return barriers_; }
  ProtocolTable& Protocol() { return protocol_; }
  const ProtocolTable& Protocol() const { return protocol_; }
  StarterList& Starters() { return starters_; }
  ModemLineMonitor& BarrierPort() { return port_; }
  ImpulseJournal& Journal() { return journal_; }
  ImpulseRecorder& Recorder() { return recorder_; }
  ImpulseCorrections& Corrections() { return corrections_; }

  // Takes over the values whose rows' effects belong to the race (sound, trigger rule, start
  // lock-out, course length; see ApplySetting) from the settings.
  void ApplySettings(const Settings& settings);
  // Carries out one effect with its row's value; the window's effects change nothing here.
  void ApplySetting(SettingsEffect effect, int32_t value);
  // Puts what the race may have changed itself (sound, start lock-out) back.
  void StoreSettings(Settings& settings) const;
  int CourseLengthM() const { return course_length_m_; }
  void SetCourseLengthM(int metres) { course_length_m_ = metres; }
  void SetTriggerRule(int32_t stored_rule);

  // Opens COM`port` for the light barriers (0: none). A port that cannot be opened leaves the
  // keys and buttons working; the failure names the device and the reason in German.
  IoResult OpenBarrierPort(uint8_t port);
  void CloseBarrierPort();

  // True while the barrier port's device has gone: from its loss until it is open again. The
  // session tries to reopen the same port every second (kReopenIntervalMs) meanwhile.
  bool BarrierPortLost() const { return barrier_port_lost_; }
  // The barrier port as port lists name it: "COM5 (ttyUSB0)".
  std::string BarrierPortName() const;
  Signal<RaceSession&> OnBarrierPortLostChanged;
  static constexpr uint32_t kReopenIntervalMs = 1000;

  // Takes the backup's lock, opens the impulse journal's file (continuing it), reads the backup
  // into the protocol, carries on with the race state kept beside it (lanes, runs on course,
  // starter list, heads; see RestoreRaceState) and starts keeping both up to date: after every
  // change of the protocol, once the command has ended; before a command throws runs away, the
  // backup as it was is kept as a copy (KeepBackupCopy). Only a missing backup is an empty start;
  // one that cannot be read is moved aside first. When another running program holds the lock,
  // nothing is read or written (kOtherInstance) and the program must end.
  BackupStart LoadBackup();
  const std::string& BackupPath() const { return options_.backup_path; }
  // Why the last backup write failed; empty while the backup is written.
  const std::optional<IoError>& BackupFailure() const { return backup_failure_; }
  // The backup has started failing, fails for another reason, or is written again (the result).
  // On the thread that owns the session.
  Signal<RaceSession&, const IoResult&> OnBackupStateChanged;
  // Whether the impulse journal's file could be opened by LoadBackup.
  const IoResult& JournalFileResult() const { return journal_file_result_; }
  // Waits until the backup holds the protocol as it is now; the write's result.
  IoResult FlushBackup();
  // The race as the state file beside the backup keeps it (RaceStatePath).
  RaceState CaptureRaceState() const;

  // The end of the program: closes the barrier port (a change it still dispatches reaches the
  // protocol), then writes the last backup and waits for it. Runs once; later calls return Ok.
  IoResult Finish();

 private:
  // The race's own value of an effect it may change; nullopt for the others.
  std::optional<int32_t> HeldSetting(SettingsEffect effect) const;
  void ConfigureBarrierPort();
  void ScheduleBackup();
  void SubmitBackup();
  void KeepBackupCopy();
  // LoadBackup: the race as the state file left it; false without a readable state file.
  bool RestoreRaceState();
  // A run that was on course when the program ended: resumed (the operator's choice, same boot
  // only) or marked. True when it runs on.
  bool ContinueOrMarkRun(LaneTimer& lane, const LaneRaceState& run, bool same_boot);
  void TakeBackupResult(const IoResult& result);
  void SetBarrierPortLost(bool lost);
  void TryReopenBarrierPort();
  void StopReopening();

  RaceSessionSeams seams_;
  RaceSessionOptions options_;
  int course_length_m_ = 0;
  ProtocolTable protocol_;
  LaneTimer lane1_;
  LaneTimer lane2_;
  StarterList starters_;
  RaceControl race_;
  LightBarriers barriers_;
  ImpulseJournal journal_;
  ImpulseRecorder recorder_;
  ImpulseCorrections corrections_;
  ModemLineMonitor port_;
  std::unique_ptr<BackupLock> backup_lock_;
  std::unique_ptr<Timer> reopen_timer_;
  bool barrier_port_lost_ = false;
  std::unique_ptr<BackupWriter> backup_;
  std::optional<IoError> backup_failure_;
  // The backup once the command that changed the race has returned (ScheduleBackup).
  AfterCommand backup_after_command_{seams_.ui, [this] {
                                       if (backup_ && !finished_) SubmitBackup();
                                     }};
  IoResult journal_file_result_ = IoResult::Ok();
  bool finished_ = false;
  std::string boot_id_;  // this boot's, read by LoadBackup
  // Posted calls check it: the session may be gone when they run.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bz
