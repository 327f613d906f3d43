#pragma once

#include <QObject>

#include "session/race_session.h"
#include "shell/settings.h"

class QWidget;

namespace bz::app {

class LaneFrame;
class PublicDisplayWindow;
class TvImage;

// The display window for the audience on a second monitor (or on this one, Ctrl+M): placed on
// the chosen monitor, shown and hidden with the marks on the lanes' strip, following monitors
// that come and go, and showing the event's title.
class DisplayController : public QObject {
  Q_OBJECT
 public:
  struct Widgets {
    QWidget* main_window;
    PublicDisplayWindow* display;
    TvImage* show_icon;  // "off": shown only with a second monitor
    TvImage* hide_icon;  // "on", at the same place while the display shows
    LaneFrame* lane1_frame;
    LaneFrame* lane2_frame;
  };
  DisplayController(RaceSession& session, const Settings& settings, Widgets widgets);

  void Toggle();  // Ctrl+M
  // Places the display on its monitor again (after the settings).
  void Place();
  // The title panel shows the settings' title.
  void ShowTitle();

 private:
  void Show();
  void ShowClicked();
  void HideClicked();
  // The monitor the display uses: the stored one while present, else monitor 0.
  int Monitor() const;
  // A monitor came or went: the display window and the monitor picture follow.
  void ScreensChanged();

  RaceSession& session_;
  const Settings& settings_;
  Widgets w_;
  // The display was closed because its monitor went away; it comes back with the monitor.
  bool waits_for_monitor_ = false;
};

}  // namespace bz::app
