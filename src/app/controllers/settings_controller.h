#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/locale.h"
#include "platform/qt_settings_store.h"
#include "session/race_session.h"
#include "shell/settings.h"

class QWidget;

namespace bz::app {

class SettingsDialog;

// The settings: read at start, edited in the settings dialog (F2, the settings button), carried
// out and written back. It owns the settings and the dialog; the other controllers read the
// settings through Current() and follow the signals below, which MainWindow connects.
class SettingsController : public QObject {
  Q_OBJECT
 public:
  // `window` is the main window: its bounds are stored, and it is the dialogs' parent.
  // `race_panel` takes the keyboard focus back after the dialog.
  SettingsController(RaceSession& session, const Locale& locale, std::string app_title,
                     QWidget* window, QWidget* race_panel);
  ~SettingsController() override;

  Settings& Current() { return settings_; }
  const Settings& Current() const { return settings_; }

  // Reads the stored settings (under `store_title`) and hands the race's values to the session.
  SettingsReadResult ReadAtStart(const QString& store_title);
  // Creates the dialog once the ports are known; a course length never stored becomes 1 km.
  void CreateDialog(uint32_t com_port_mask);
  SettingsDialog* Dialog() const { return dialog_; }
  // F2, "Einstellungen", the settings button: shows the dialog and carries out what changed.
  void Command();
  // While another running program keeps the backup, the settings are left to it.
  void SetStoreWritable(bool writable) { store_writable_ = writable; }
  // Writes every setting, with the window's bounds, to the store and puts it on the disk.
  void WriteNow();
  // On the way out, after the last WriteNow.
  void CloseStore() { store_.reset(); }

 signals:
  // The title to show on the display window and the live page.
  void titleChanged();
  // The display window's monitor may have changed: place it again.
  void displayMonitorChanged();
  // The live results' port or interface changed: start them again.
  void liveResultsChanged();
  // Close the barrier port (OK closes it whatever was chosen)...
  void barrierPortClosing();
  // ... and open COM`port` after `delay_ms`, once the line has settled.
  void barrierPortChosen(int port, int delay_ms);
  // OK's steps are done; the settings go to the disk next.
  void confirmed();

 private:
  RaceSession& session_;
  Locale locale_;
  std::string app_title_;
  QWidget* window_;
  QWidget* race_panel_;
  Settings settings_;
  std::unique_ptr<QtSettingsStore> store_;
  bool store_writable_ = true;
  SettingsDialog* dialog_ = nullptr;  // a child of the window
};

}  // namespace bz::app
