#include "session/race_session.h"

#include <cerrno>
#include <utility>

#include "protocol/backup_copies.h"
#include "protocol/date_time_file_name.h"
#include "protocol/file_io.h"
#include "protocol/protocol_file.h"
#include "serial/com_port_names.h"
#include "serial/serial_errors.h"

namespace bz {

RaceSession::RaceSession(RaceSessionSeams seams, RaceSessionOptions options)
    : seams_(std::move(seams)),
      options_(std::move(options)),
      protocol_(options_.locale, ProtocolServices{
                                     .course_length_m = [this] { return course_length_m_; },
                                     .start_number_to_reselect =
                                         [this] { return race_.LastStoppedStartNumberText(); },
                                     .ask_yes_no = options_.ask_yes_no,
                                     .document_template_path = options_.document_template_path,
                                     .file_exists = options_.file_exists,
                                 }),
      lane1_(LaneId::One, seams_.ticks, seams_.timers, protocol_, seams_.racer_fields),
      lane2_(LaneId::Two, seams_.ticks, seams_.timers, protocol_, seams_.racer_fields),
      starters_(&seams_.racer_fields),
      // The barriers are constructed next; race control only keeps the reference.
      race_(lane1_, lane2_, protocol_, seams_.sound, barriers_, options_.sounds,
            [this](int start_number) { starters_.ShowRacerAtStart(start_number); }),
      barriers_(seams_.timers, race_.start_command, race_.stop_command),
      journal_(options_.local_time),
      recorder_(journal_, barriers_, race_, seams_.ticks),
      corrections_(journal_, recorder_, race_, seams_.ticks, options_.ask_yes_no),
      port_(seams_.ui, seams_.serial_devices, &seams_.ticks),
      reopen_timer_(
          seams_.timers.CreateTimer(kReopenIntervalMs, [this] { TryReopenBarrierPort(); })) {
  protocol_.WriteHeads();
  protocol_.OnChanged += [this](ProtocolTable&) { ScheduleBackup(); };
  protocol_.OnDiscarding += [this](ProtocolTable&) { KeepBackupCopy(); };
  protocol_.OnCleared += [this](ProtocolTable&) { journal_.StartSection(); };
  // The race state beside the backup follows the lanes, the commands and the starter list.
  for (LaneTimer* lane : {&lane1_, &lane2_}) {
    lane->OnStartNumbersChanged += [this](LaneTimer&) { ScheduleBackup(); };
    lane->OnStartNumberEditableChanged += [this](LaneTimer&) { ScheduleBackup(); };
    lane->OnRunStarted += [this](LaneTimer&) { ScheduleBackup(); };
  }
  race_.OnButtonChanged += [this](RaceControl&, CommandButton) { ScheduleBackup(); };
  race_.OnCommandDone += [this](RaceControl&, const RaceCommandReport&) { ScheduleBackup(); };
  starters_.OnChanged += [this](StarterList&) { ScheduleBackup(); };

  // A loaded starter list renames the protocol's heads and presets the lanes' start numbers.
  starters_.OnSetHead +=
      [this](StarterList&, int col, const std::string& text) { protocol_.SetHead(col, text); };
  starters_.OnLaneNumber += [this](StarterList&, int lane, bool next, int number) {
    LaneTimer& timer = Lane(LaneOfNumber(lane));
    if (next) {
      timer.SetNextStartNumber(number);
    } else {
      timer.SetCurrentStartNumber(number);
    }
  };
  ConfigureBarrierPort();
}

RaceSession::~RaceSession() {
  static_cast<void>(Finish());  // the program has ended: nobody is left to tell
}

// Start barrier DTR to DSR, finish barrier RTS to CTS; the port never reads or writes data.
void RaceSession::ConfigureBarrierPort() {
  port_.SetBaudRate(BaudRateSetting::k9600);
  port_.SetBaudRateUser(28800);
  port_.SetPort(0);
  port_.SetParity(ParitySetting::kNone);
  port_.SetStopBits(StopBitsSetting::kOne);
  port_.SetFlowControl(FlowControlSetting::kRtsCts);
  port_.SetDataBits(5);
  port_.SetEvents(SerialEvents{SerialEvent::kCts, SerialEvent::kDsr});
  port_.SetEnableDTR(true);
  port_.SetWriteBufSize(64);
  port_.SetReadBufSize(64);
  port_.SetDiscardInput(true);  // noise on the data line must never drop RTS

  // The barriers evaluate the status the port saw and time the run from when it saw it.
  auto lines_changed = [this](ModemLineMonitor& port) {
    if (const LineEvent* event = port.CurrentLineEvent()) {
      barriers_.OnModemLinesChanged(event->status, event->tick);
    } else {
      barriers_.OnModemLinesChanged(port.ModemStatus());
    }
  };
  port_.OnCTS += lines_changed;
  port_.OnDSR += lines_changed;
  port_.OnOpen += [this](ModemLineMonitor&) { barriers_.OnPortOpened(); };
  port_.OnClose += [this](ModemLineMonitor&) { barriers_.OnPortClosed(); };
  port_.OnDeviceLost += [this](ModemLineMonitor&, int) {
    if (finished_) return;
    SetBarrierPortLost(true);
    reopen_timer_->SetEnabled(true);
  };
}

void RaceSession::SetBarrierPortLost(bool lost) {
  if (lost == barrier_port_lost_) return;
  barrier_port_lost_ = lost;
  OnBarrierPortLostChanged(*this);
}

// Opening a missing device fails at once, so trying every second never holds up the UI thread.
void RaceSession::TryReopenBarrierPort() {
  if (!barrier_port_lost_ || port_.Connected()) {
    reopen_timer_->SetEnabled(false);
    return;
  }
  try {
    port_.Open();
  } catch (const SerialError&) {
    return;  // not back yet
  }
  reopen_timer_->SetEnabled(false);
  SetBarrierPortLost(false);
}

std::string RaceSession::BarrierPortName() const {
  return ComPortDisplayName(port_.Port());
}

void RaceSession::ApplySettings(const Settings& settings) {
  for (const SettingsRow& row : kSettingsTable) {
    if (row.effect != SettingsEffect::None) ApplySetting(row.effect, SettingsNumber(settings, row));
  }
}

void RaceSession::ApplySetting(SettingsEffect effect, int32_t value) {
  switch (effect) {
    case SettingsEffect::Sound:
      race_.SetSoundEnabled(value != 0);
      break;
    case SettingsEffect::TriggerRule:
      SetTriggerRule(value);
      break;
    case SettingsEffect::StartLockout:
      barriers_.SetStartLockoutMs(value);
      break;
    case SettingsEffect::CourseLength:
      course_length_m_ = value;
      break;
    default:
      break;  // the window's, not the race's
  }
}

void RaceSession::StoreSettings(Settings& settings) const {
  for (const SettingsRow& row : kSettingsTable) {
    if (const std::optional<int32_t> held = HeldSetting(row.effect)) {
      SetSettingsNumber(settings, row, *held);
    }
  }
}

std::optional<int32_t> RaceSession::HeldSetting(SettingsEffect effect) const {
  // Only these change while the race runs; the others are as they were applied.
  switch (effect) {
    case SettingsEffect::Sound:
      return race_.SoundEnabled() ? 1 : 0;
    case SettingsEffect::StartLockout:
      return static_cast<int32_t>(barriers_.StartLockoutMs());
    default:
      return std::nullopt;
  }
}

void RaceSession::SetTriggerRule(int32_t stored_rule) {
  barriers_.SetTriggerRule(TriggerRuleFromStored(stored_rule));
}

IoResult RaceSession::OpenBarrierPort(uint8_t port) {
  StopReopening();
  port_.SetPort(port);
  if (port == 0) return IoResult::Ok();
  try {
    port_.Open();
  } catch (const SerialError& error) {
    // The serial component's boundary: its exception's own text keeps the English form; the
    // operator reads German.
    IoError failure = error.Error();
    failure.reason = "Die Schnittstelle COM" + std::to_string(port) +
                     " kann nicht ge\xC3\xB6"
                     "ffnet werden: " +
                     failure.reason;
    return IoResult::Fail(std::move(failure));
  }
  return IoResult::Ok();
}

void RaceSession::StopReopening() {
  reopen_timer_->SetEnabled(false);
  SetBarrierPortLost(false);
}

void RaceSession::CloseBarrierPort() {
  StopReopening();
  try {
    port_.Close();
  } catch (const SerialError&) {
    // Closing releases the device whatever the driver says.
  }
}

BackupStart RaceSession::LoadBackup() {
  BackupStart start;
  if (options_.backup_path.empty() || backup_) return start;
  const std::string& path = options_.backup_path;
  backup_lock_ = std::make_unique<BackupLock>(path);
  if (backup_lock_->state() == BackupLock::State::kHeldElsewhere) {
    backup_lock_.reset();
    start.kind = BackupStart::Kind::kOtherInstance;
    return start;
  }
  // Under the backup's lock, so that one program writes the journal. A journal that cannot be
  // opened stays in memory; the race goes on.
  if (!options_.journal_path.empty()) {
    journal_file_result_ = journal_.OpenFile(options_.journal_path);
  }
  boot_id_ = options_.boot_id ? options_.boot_id() : ReadSystemBootId();

  // A protocol file is text; NUL bytes are what a file system leaves of a file it lost.
  const IoResultOf<ProtocolRows> rows = ReadProtocolFile(path, protocol_.Grid().ColCount());
  if (rows) {
    protocol_.ReplaceDataRows(*rows);
    start.kind = BackupStart::Kind::kLoaded;
  } else if (rows.error().error_number == ENOENT) {
    start.kind = BackupStart::Kind::kEmpty;
  } else {
    // Never overwrite what could not be read: it may hold the only copy of a race.
    start.error = rows.error();
    const IoResultOf<std::string> aside = SetUnreadableBackupAside(path, CurrentDateTimeFileName());
    if (!aside) {
      start.kind = BackupStart::Kind::kNotSetAside;
      start.error = aside.error();
      TakeBackupResult(IoResult::Fail(aside.error()));
      return start;
    }
    start.kind = BackupStart::Kind::kSetAside;
    start.set_aside_path = *aside;
  }

  const bool restored = RestoreRaceState();
  backup_ = std::make_unique<BackupWriter>(
      path, WriteFileAtomically,
      [this, alive = std::weak_ptr<bool>(alive_)](const IoResult& result) {
        // The writer's thread: the result goes to the session's thread.
        seams_.ui.Post([this, alive, result] {
          if (!alive.expired()) TakeBackupResult(result);
        });
      },
      BackupWriter::DefaultCopyKeeper(), RaceStatePath(path));
  // This boot's id, and what the restart made of the runs, go to the disk at once.
  if (restored) ScheduleBackup();
  return start;
}

void RaceSession::TakeBackupResult(const IoResult& result) {
  std::optional<IoError> failure;
  if (!result) failure = result.error();
  if (failure == backup_failure_) return;
  backup_failure_ = std::move(failure);
  OnBackupStateChanged(*this, result);
}

// Before a command throws runs away: the backup as it is, with what was pending before the
// command, is kept as a copy on the writer's thread.
void RaceSession::KeepBackupCopy() {
  if (!backup_ || finished_) return;
  if (backup_after_command_.Pending()) SubmitBackup();
  backup_->KeepCopy();
}

// A command changes the protocol several times; the table is handed to the backup writer once,
// after the command, and written on the writer's own thread.
void RaceSession::ScheduleBackup() {
  if (!backup_ || finished_) return;
  backup_after_command_.Schedule();
}

void RaceSession::SubmitBackup() {
  backup_->Submit(protocol_.AllRows(), FormatRaceState(CaptureRaceState()));
}

IoResult RaceSession::FlushBackup() {
  if (!backup_) return IoResult::Ok();
  SubmitBackup();
  return backup_->Flush();
}

IoResult RaceSession::Finish() {
  if (finished_) return IoResult::Ok();
  reopen_timer_->SetEnabled(false);
  barrier_port_lost_ = false;  // quietly: the windows are going away
  CloseBarrierPort();
  finished_ = true;
  static_cast<void>(journal_.CloseFile());  // the backup's result is what the program reports
  if (!backup_) return IoResult::Ok();
  SubmitBackup();
  return backup_->Flush();
}

}  // namespace bz
