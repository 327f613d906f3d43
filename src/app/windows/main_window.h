#pragma once

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

#include "platform/locale.h"
#include "platform/qt_settings_store.h"
#include "platform/qt_sound_player.h"
#include "platform/qt_timer_service.h"
#include "platform/qt_ui_dispatcher.h"
#include "platform/tick_counter.h"
#include "protocol/backup_writer.h"
#include "protocol/protocol_table.h"
#include "serial/modem_line_monitor.h"
#include "shell/app_paths.h"
#include "shell/file_type_names.h"
#include "shell/settings.h"
#include "starters/starter_list.h"
#include "timing/lane_timer.h"
#include "timing/light_barriers.h"
#include "timing/race_control.h"
#include "windows/widget_racer_fields.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace bz::app {

class HelpWindow;
class IndicatorImage;
class LaneFrame;
class SortGridView;
class SpeedButtonWidget;
class TFDlgYesNo;

// Where the program finds its files and keeps its settings; tests point these
// at temporary folders.
struct MainWindowOptions {
  QString executable_path;         // names the title, the settings and the backup
  QString settings_title;          // empty: the application title
  QString user_data_folder;        // for the backup when the program folder is read-only
  QString device_folder = "/dev";  // where the serial ports COM1..COM16 live
};

// TFormMain: the lanes, race control, the protocol, the light barriers, the
// settings and every control of the operator's window.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(const MainWindowOptions& options, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Writes the backup and the settings and closes the port; runs once, on the
  // way out (normal close, or a termination signal).
  void Shutdown();

  // Parts tests and the other windows use.
  const AppPaths& Paths() const { return paths_; }
  TSettings& Settings() { return settings_; }
  ProtocolTable& Protocol() { return protocol_; }
  RaceControl& Race() { return *race_; }
  LightBarriers& Barriers() { return *barriers_; }
  LaneTimer& Lane(int number) { return number == 1 ? *lane1_ : *lane2_; }
  LaneFrame* FrameT(int number) const { return number == 1 ? frame_t1_ : frame_t2_; }
  SpeedButtonWidget* CommandButtonWidget(CommandButton button) const {
    return command_buttons_[static_cast<int>(button)];
  }
  TFDlgYesNo* YesNoDialog() const { return yes_no_; }
  QAction* Action(const QString& caption) const;
  QWidget* PanelLeft() const { return panel_left_; }
  QLabel* PanelDate() const { return panel_date_; }
  SortGridView* GridView() const { return grid_view_; }
  uint32_t ComPortMask() const { return com_port_mask_; }
  const std::string& BackupPath() const { return backup_path_; }
  StarterList& Starters() { return *starters_; }
  // Loads a starter list file as the open button does after its dialog.
  bool LoadStarterListFile(const QString& path);
  // Writes the web page and opens (tag 0) or prints (tag 1) it; false when it cannot be written.
  std::string WebPagePath() const;
  ModemLineMonitor& ComPort() { return *com_port_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateCore();
  void BuildTopBar(QWidget* parent);
  void BuildLeftPanel(QWidget* parent);
  void BuildCommandButtons(QWidget* parent);
  void BuildRacerFields(QWidget* parent);
  void BuildProtocolToolbar(QWidget* parent);
  void BuildActions();
  void ReadSettingsAtStart();
  void LayOutCentral();
  void ApplyResizeRule(int grid_client_width);
  void UpdateDatePanel();
  void ApplyCommandButton(CommandButton button);
  void ApplyProtocolActions();
  void ApplyIndicator(Barrier barrier);
  void ShowHelp();
  // Protocol files, backup, web page and the starter list (main_window_files.cpp).
  void CreateStarterList();
  void LoadBackupAtStart();
  void ScheduleBackup();
  void sbSaveClick();
  void sbLoadClick();
  void sbInetClick(int tag);
  void LoadStarterList();
  void RefreshStarterControls();
  // The light barriers' serial port (main_window_serial.cpp).
  void CreateComPort();
  void OpenComPortAtStart();
  void CloseComPort();
  void ReopenComPort(uint8_t port);
  // The settings dialog and the display window (main_window_display.cpp).
  void CreateSettingsDialog();
  void CreateDisplayWindow();
  void SettingsCommand();  // F2, "Einstellungen", the settings button
  void ToggleDisplay();    // Ctrl+M
  // Display window and settings dialog (main_window_display.cpp).
  void ShowDisplay();
  void PlaceDisplayWindow();
  void ImageTVAusClick();
  void ImageTVEinClick();
  class TCfgDialog* cfg_dialog_ = nullptr;
  class TFormMonitor2* display_ = nullptr;
  class TvImage* image_tv_aus_ = nullptr;
  class TvImage* image_tv_ein_ = nullptr;

 public:
  TCfgDialog* CfgDialog() const { return cfg_dialog_; }
  TFormMonitor2* DisplayWindow() const { return display_; }
  TvImage* ImageTVAus() const { return image_tv_aus_; }
  TvImage* ImageTVEin() const { return image_tv_ein_; }

 private:
  // End of display window and settings dialog.

  MainWindowOptions options_;
  Locale locale_;
  AppPaths paths_;
  TSettings settings_;
  FileTypeNames file_type_names_;
  uint32_t com_port_mask_ = 0;
  std::unique_ptr<QtSettingsStore> store_;
  SteadyTickCounter ticks_;
  QtTimerService timers_;
  QtSoundPlayer sound_;
  WidgetRacerFields racer_fields_;
  ProtocolTable protocol_;
  std::unique_ptr<LaneTimer> lane1_;
  std::unique_ptr<LaneTimer> lane2_;
  std::unique_ptr<RaceControl> race_;
  std::unique_ptr<LightBarriers> barriers_;
  QtUiDispatcher ui_dispatcher_;
  std::unique_ptr<ModemLineMonitor> com_port_;
  std::unique_ptr<StarterList> starters_;
  std::string backup_path_;
  std::unique_ptr<BackupWriter> backup_;
  bool backup_scheduled_ = false;
  bool shut_down_ = false;

  QWidget* panel_left_ = nullptr;
  LaneFrame* frame_t1_ = nullptr;
  LaneFrame* frame_t2_ = nullptr;
  std::array<SpeedButtonWidget*, 4> command_buttons_{};
  IndicatorImage* image_ls_start_ = nullptr;
  IndicatorImage* image_ls_stop_ = nullptr;
  QLabel* panel_date_ = nullptr;
  QTimer* date_timer_ = nullptr;
  QComboBox* cb_start_n_ = nullptr;
  QLineEdit* e_name_ = nullptr;
  QLineEdit* e_vorname_ = nullptr;
  QComboBox* cb_vozrast_ = nullptr;
  QLineEdit* e_reserve_ = nullptr;
  SpeedButtonWidget* sb_save_ = nullptr;
  SpeedButtonWidget* sb_load_ = nullptr;
  SpeedButtonWidget* sb_excel_ = nullptr;
  SpeedButtonWidget* sb_word_ = nullptr;
  SpeedButtonWidget* sb_inet_ = nullptr;
  SpeedButtonWidget* sb_print_ = nullptr;
  SpeedButtonWidget* sb_cls_ = nullptr;
  SpeedButtonWidget* starter_open_ = nullptr;
  SpeedButtonWidget* sb_1m_ = nullptr;
  SpeedButtonWidget* sb_1p_ = nullptr;
  QLabel* label_base_ = nullptr;
  SortGridView* grid_view_ = nullptr;
  TFDlgYesNo* yes_no_ = nullptr;
  QPointer<HelpWindow> help_window_;
  QList<QAction*> actions_;
};

}  // namespace bz::app
