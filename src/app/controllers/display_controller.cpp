#include "controllers/display_controller.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "shell/display_layout.h"
#include "widgets/tv_image.h"
#include "windows/lane_frame.h"
#include "windows/public_display_window.h"
#include "windows/settings_dialog.h"

namespace bz::app {

DisplayController::DisplayController(RaceSession& session, const Settings& settings,
                                     Widgets widgets)
    : session_(session), settings_(settings), w_(widgets) {
  ShowTitle();
  Place();
  // From now on the lanes mirror digits, colours and start numbers into it, shown or not.
  session_.Lane(LaneId::One).SetDisplayWindow(w_.display);
  session_.Lane(LaneId::Two).SetDisplayWindow(w_.display);
  // A projector plugged in or pulled out while the program runs.
  const auto screens_changed = [this] {
    // Queued: the screen list is up to date only once the signal has been handled.
    QTimer::singleShot(0, this, [this] { ScreensChanged(); });
  };
  connect(qApp, &QGuiApplication::screenAdded, this, screens_changed);
  connect(qApp, &QGuiApplication::screenRemoved, this, screens_changed);
  connect(w_.display, &PublicDisplayWindow::visibilityChanged, this, [this](bool visible) {
    w_.hide_icon->setVisible(visible);
    // Closed while it had the keyboard focus: the main window takes it, so that the race keys
    // keep working.
    if (!visible) {
      QTimer::singleShot(0, this, [this] {
        if (w_.main_window->isVisible() && QApplication::activeWindow() == nullptr) {
          w_.main_window->activateWindow();
        }
      });
    }
  });
  connect(w_.show_icon, &TvImage::clicked, this, [this] { ShowClicked(); });
  connect(w_.hide_icon, &TvImage::clicked, this, [this] { HideClicked(); });
}

void DisplayController::ShowTitle() {
  w_.display->SetTitle(QString::fromStdString(settings_.title));
}

int DisplayController::Monitor() const {
  return ClampMonitor(settings_.monitor, static_cast<int>(QGuiApplication::screens().size()));
}

void DisplayController::Place() {
  // The display scales the lane frames as they stand, not as designed.
  w_.display->PlaceDisplay(ScreenRects(), Monitor(), w_.lane1_frame->MeasuredGeometry(),
                           w_.lane2_frame->MeasuredGeometry());
}

void DisplayController::ScreensChanged() {
  w_.show_icon->setVisible(QGuiApplication::screens().size() > 1);
  const bool own_monitor_present = settings_.monitor != 0 && Monitor() == settings_.monitor;
  if (w_.display->isVisible() && settings_.monitor != 0 && !own_monitor_present) {
    // Its monitor is gone: the borderless window must not cover the operator's lanes.
    w_.display->close();
    waits_for_monitor_ = true;
  }
  Place();
  if (waits_for_monitor_ && own_monitor_present) ShowClicked();
}

void DisplayController::Show() {
  waits_for_monitor_ = false;
  Place();
  w_.display->show();
  w_.display->raise();
  w_.hide_icon->setVisible(true);
  for (LaneId lane : {LaneId::One, LaneId::Two}) {
    w_.display->SetStartCaption(lane, StartNumberCaption(session_.Lane(lane).CurrentStartNumber()));
    w_.display->SetNextCaption(lane, NextNumberCaption(session_.Lane(lane).NextStartNumber()));
  }
}

void DisplayController::Toggle() {
  if (w_.display->isVisible()) {
    w_.display->close();
    return;
  }
  Show();
  w_.display->activateWindow();
}

void DisplayController::ShowClicked() {
  // On a monitor of its own the display must not take the race keys away.
  const bool keep_focus = Monitor() != 0;
  w_.display->setAttribute(Qt::WA_ShowWithoutActivating, keep_focus);
  Show();
  w_.display->setAttribute(Qt::WA_ShowWithoutActivating, false);
  if (keep_focus) {
    w_.main_window->activateWindow();
  } else {
    w_.display->activateWindow();
  }
}

void DisplayController::HideClicked() {
  waits_for_monitor_ = false;
  w_.display->close();
}

}  // namespace bz::app
