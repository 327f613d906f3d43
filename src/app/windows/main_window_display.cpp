// The settings dialog and the second-monitor display, as the main window
// creates, shows and applies them.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "shell/display_layout.h"
#include "shell/settings_dialog_logic.h"
#include "widgets/tv_image.h"
#include "windows/lane_frame.h"
#include "windows/main_window.h"
#include "windows/public_display_window.h"
#include "windows/settings_dialog.h"

namespace bz::app {

void MainWindow::CreateSettingsDialog() {
  settings_dialog_ = new SettingsDialog(com_port_mask_, locale_, this);
  settings_dialog_->setObjectName("settingsDialog");
  // Creating the settings dialog gives the course length its default of one
  // kilometre when none was stored.
  ApplyDefaultLength(settings_);
  session_.SetCourseLengthM(settings_.course_length_m);
}

void MainWindow::CreateDisplayWindow() {
  display_ = new PublicDisplayWindow(this);
  display_->setObjectName("displayWindow");
  display_->SetTitle(QString::fromStdString(settings_.title));
  PlaceDisplayWindow();
  // From now on the lanes mirror digits, colours and start numbers into it,
  // shown or not.
  session_.Lane(LaneId::One).SetDisplayWindow(display_);
  session_.Lane(LaneId::Two).SetDisplayWindow(display_);
  // The race keys of the main window also work while the display has the
  // keyboard focus (after Ctrl+M on a single monitor).
  display_->addActions(actions());
  // A projector plugged in or pulled out while the program runs.
  const auto screens_changed = [this] {
    // Queued: the screen list is up to date only once the signal has been handled.
    QTimer::singleShot(0, this, [this] { ScreensChanged(); });
  };
  connect(qApp, &QGuiApplication::screenAdded, this, screens_changed);
  connect(qApp, &QGuiApplication::screenRemoved, this, screens_changed);
  connect(display_, &PublicDisplayWindow::visibilityChanged, this, [this](bool visible) {
    hide_display_icon_->setVisible(visible);
    // Closed while it had the keyboard focus: the main window takes it, so
    // that the race keys keep working.
    if (!visible) {
      QTimer::singleShot(0, this, [this] {
        if (isVisible() && QApplication::activeWindow() == nullptr) activateWindow();
      });
    }
  });
}

int MainWindow::DisplayMonitor() const {
  return ClampMonitor(settings_.monitor, static_cast<int>(QGuiApplication::screens().size()));
}

void MainWindow::PlaceDisplayWindow() {
  // The display scales the lane frames as they stand, not as designed.
  display_->PlaceDisplay(ScreenRects(), DisplayMonitor(), lane_frame1_->MeasuredGeometry(),
                         lane_frame2_->MeasuredGeometry());
}

void MainWindow::ScreensChanged() {
  show_display_icon_->setVisible(QGuiApplication::screens().size() > 1);
  const bool own_monitor_present = settings_.monitor != 0 && DisplayMonitor() == settings_.monitor;
  if (display_->isVisible() && settings_.monitor != 0 && !own_monitor_present) {
    // Its monitor is gone: the borderless window must not cover the operator's lanes.
    display_->close();
    display_waits_for_monitor_ = true;
  }
  PlaceDisplayWindow();
  if (display_waits_for_monitor_ && own_monitor_present) ShowDisplayClicked();
}

void MainWindow::ShowDisplay() {
  display_waits_for_monitor_ = false;
  PlaceDisplayWindow();
  display_->show();
  display_->raise();
  hide_display_icon_->setVisible(true);
  display_->SetStartCaption(LaneId::One,
                            StartNumberCaption(session_.Lane(LaneId::One).CurrentStartNumber()));
  display_->SetStartCaption(LaneId::Two,
                            StartNumberCaption(session_.Lane(LaneId::Two).CurrentStartNumber()));
  display_->SetNextCaption(LaneId::One,
                           NextNumberCaption(session_.Lane(LaneId::One).NextStartNumber()));
  display_->SetNextCaption(LaneId::Two,
                           NextNumberCaption(session_.Lane(LaneId::Two).NextStartNumber()));
}

void MainWindow::ToggleDisplay() {
  if (display_->isVisible()) {
    display_->close();
    return;
  }
  ShowDisplay();
  display_->activateWindow();
}

void MainWindow::ShowDisplayClicked() {
  // On a monitor of its own the display must not take the race keys away.
  const bool keep_focus = DisplayMonitor() != 0;
  display_->setAttribute(Qt::WA_ShowWithoutActivating, keep_focus);
  ShowDisplay();
  display_->setAttribute(Qt::WA_ShowWithoutActivating, false);
  if (keep_focus) {
    activateWindow();
  } else {
    display_->activateWindow();
  }
}

void MainWindow::HideDisplayClicked() {
  display_waits_for_monitor_ = false;
  display_->close();
}

void MainWindow::SettingsCommand() {
  settings_dialog_->SetFields(
      PrepareSettingsDialog(settings_, settings_dialog_->PortEntries(), locale_),
      settings_.monitor);
  const bool ok = settings_dialog_->exec() == QDialog::Accepted;
  const int monitor_count = static_cast<int>(QGuiApplication::screens().size());
  const SettingsDialogValues values = settings_dialog_->Values();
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

  for (const SettingsAction& action : result.actions) {
    switch (action.kind) {
      case SettingsAction::Kind::ApplyTitle:
        display_->SetTitle(QString::fromStdString(settings_.title));
        ScheduleLivePublish();
        break;
      case SettingsAction::Kind::RestartWebServer:
        StartLiveResults();
        break;
      case SettingsAction::Kind::PlaceDisplay:
        PlaceDisplayWindow();
        break;
      case SettingsAction::Kind::ShowError:
        QMessageBox::critical(this, QString::fromStdString(paths_.title),
                              QString::fromStdString(action.text));
        break;
      case SettingsAction::Kind::SetStartLockout:
        session_.Barriers().SetStartLockoutMs(settings_.start_lockout_ms);
        break;
      case SettingsAction::Kind::ApplyToRace:
        session_.ApplySettings(settings_);
        break;
      case SettingsAction::Kind::ClosePort:
        session_.CloseBarrierPort();
        break;
      case SettingsAction::Kind::OpenPort: {
        session_.SetTriggerRule(settings_.trigger_rule);
        const uint8_t port = settings_.port;
        // The line settles before the port opens again; the program keeps
        // running meanwhile.
        QTimer::singleShot(static_cast<int>(action.delay_ms), this,
                           [this, port] { ReopenComPort(port); });
        break;
      }
      case SettingsAction::Kind::FocusMainPanel:
        activateWindow();
        race_panel_->setFocus(Qt::OtherFocusReason);
        break;
    }
  }
  // The live results could not start before (a port in use): OK tries again.
  if (ok && settings_.web_port > 0 && !live_server_) StartLiveResults();
  // The day's settings survive a crash: they are on the disk as soon as OK was pressed.
  if (ok) WriteSettingsNow();
}

}  // namespace bz::app
