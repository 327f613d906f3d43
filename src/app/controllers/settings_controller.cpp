/*
 * The controller holds the program's one Settings value. ReadAtStart creates the store and fills
 * the settings, and CreateDialog builds the dialog; Command must come after both, because it uses
 * dialog_ unchecked. Command folds the dialog's values in through ApplySettingsDialog and turns
 * each resulting action into a session call, a message or a signal. WriteNow adds the window's
 * bounds and writes everything, but only once ReadAtStart has made the store.
 */
#include "controllers/settings_controller.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include "shell/settings_dialog_logic.h"
#include "windows/settings_dialog.h"

namespace bz::app {

SettingsController::SettingsController(RaceSession& session, const Locale& locale,
                                       std::string app_title, QWidget* window, QWidget* race_panel)
    : session_(session),
      locale_(locale),
      app_title_(std::move(app_title)),
      window_(window),
      race_panel_(race_panel) {}

SettingsController::~SettingsController() = default;

SettingsReadResult SettingsController::ReadAtStart(const QString& store_title) {
  // Before this call store_ is null, and WriteNow then writes nothing to disk.
  store_ = std::make_unique<QtSettingsStore>(store_title);
  const SettingsReadResult read = ReadSettings(*store_, settings_);
  session_.ApplySettings(settings_);
  return read;
}

void SettingsController::CreateDialog(uint32_t com_port_mask) {
  dialog_ = new SettingsDialog(com_port_mask, locale_, window_);
  dialog_->setObjectName("settingsDialog");
  // Creating the settings dialog gives the course length its default of one
  // kilometre when none was stored.
  ApplyDefaultLength(settings_);
  session_.SetCourseLengthM(settings_.course_length_m);
}

void SettingsController::Command() {
  dialog_->SetFields(PrepareSettingsDialog(settings_, dialog_->PortEntries(), locale_),
                     settings_.monitor);
  // The values are read and applied even when the dialog was cancelled; ApplySettingsDialog
  // receives ok and decides what a cancel keeps.
  const bool ok = dialog_->exec() == QDialog::Accepted;
  const int monitor_count = static_cast<int>(QGuiApplication::screens().size());
  const SettingsDialogValues values = dialog_->Values();
  const int32_t stored_monitor = settings_.monitor;
  const SettingsApplyResult result =
      ApplySettingsDialog(settings_, ok, values, monitor_count, locale_);
  settings_ = result.settings;
  // A stored monitor that is missing today and was not replaced by a choice stays stored.
  if (ClampMonitor(stored_monitor, monitor_count) != stored_monitor &&
      (monitor_count <= 1 || values.monitor_index < 0)) {
    settings_.monitor = stored_monitor;
  }
  session_.SetCourseLengthM(settings_.course_length_m);

  // Actions run in the order ApplySettingsDialog returned them, so a port close comes before the
  // port opens again when both are listed.
  for (const SettingsAction& action : result.actions) {
    switch (action.kind) {
      case SettingsAction::Kind::ApplyTitle:
        emit titleChanged();
        break;
      case SettingsAction::Kind::RestartWebServer:
        emit liveResultsChanged();
        break;
      case SettingsAction::Kind::PlaceDisplay:
        emit displayMonitorChanged();
        break;
      case SettingsAction::Kind::ShowError:
        QMessageBox::critical(window_, QString::fromStdString(app_title_),
                              QString::fromStdString(action.text));
        break;
      case SettingsAction::Kind::SetStartLockout:
        session_.Barriers().SetStartLockoutMs(settings_.start_lockout_ms);
        break;
      case SettingsAction::Kind::ApplyToRace:
        session_.ApplySettings(settings_);
        break;
      case SettingsAction::Kind::ClosePort:
        emit barrierPortClosing();
        break;
      case SettingsAction::Kind::OpenPort:
        session_.SetTriggerRule(settings_.trigger_rule);
        // The line settles before the port opens again; the program keeps running meanwhile.
        emit barrierPortChosen(settings_.port, static_cast<int>(action.delay_ms));
        break;
      case SettingsAction::Kind::FocusMainPanel:
        window_->activateWindow();
        race_panel_->setFocus(Qt::OtherFocusReason);
        break;
    }
  }
  // A cancel emits nothing more and writes nothing.
  if (!ok) return;
  emit confirmed();
  // The day's settings survive a crash: they are on the disk as soon as OK was pressed.
  WriteNow();
}

void SettingsController::WriteNow() {
  // The main window's bounds are taken at every write, so the stored position follows the last
  // move.
  const QRect bounds = window_->geometry();
  settings_.left = bounds.left();
  settings_.top = bounds.top();
  settings_.width = bounds.width();
  settings_.height = bounds.height();
  session_.StoreSettings(settings_);
  // Sync runs only after a successful write, and its result is ignored.
  if (store_ && store_writable_ && WriteSettings(*store_, settings_)) {
    static_cast<void>(store_->Sync());
  }
}

}  // namespace bz::app
