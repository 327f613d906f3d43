#pragma once

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

#include "controllers/barrier_port_controller.h"
#include "controllers/display_controller.h"
#include "controllers/live_results_controller.h"
#include "controllers/office_export_controller.h"
#include "controllers/protocol_files_controller.h"
#include "controllers/settings_controller.h"
#include "platform/automation.h"
#include "platform/locale.h"
#include "platform/qt_settings_store.h"
#include "platform/qt_sound_player.h"
#include "platform/qt_timer_service.h"
#include "platform/qt_ui_dispatcher.h"
#include "platform/tick_counter.h"
#include "serial/serial_device.h"
#include "session/race_session.h"
#include "shell/app_paths.h"
#include "shell/file_type_names.h"
#include "shell/settings.h"
#include "windows/widget_racer_fields.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace bz::app {

class BackupFailedMark;
class HelpWindow;
class JournalWindow;
class IndicatorImage;
class LaneFrame;
class SortGridView;
class SpeedButtonWidget;
class YesNoDialog;
class ResultsController;

// Where the program finds its files and keeps its settings; tests point these
// at temporary folders.
struct MainWindowOptions {
  QString executable_path;         // names the title, the settings and the backup
  QString settings_title;          // empty: the application title
  QString user_data_folder;        // for the backup when the program folder is read-only
  QString device_folder = "/dev";  // where the serial ports COM1..COM16 live
  // Opens the light barriers' serial devices; null: the devices in `device_folder`.
  std::shared_ptr<SerialDeviceFactory> serial_devices;
  // Drives the office for the exports; null: the LibreOffice module beside the executable.
  std::shared_ptr<AutomationProvider> office_automation;
};

// The operator's window: it builds and lays out the widgets that show the race session (lanes,
// race control, light barriers, protocol, starter list), and hands each flow to its controller
// (src/app/controllers), which it creates and connects:
//   SettingsController       the settings, the settings dialog, writing them back
//   ProtocolFilesController  save, open, web page, print, the starter list, the failed last backup
//   OfficeExportController   the spreadsheet and document exports
//   LiveResultsController    the live results server, its snapshots and its address
//   DisplayController        the display window on the audience's monitor
//   BarrierPortController    the light barriers' serial port and their indicators
// A new flow gets its own controller the same way: constructed in the constructor once the
// widgets it is given exist, connected in ConnectControllers(), reachable for tests by an
// accessor.
//
// Object names of its controls (tests find them by these):
//   raceKeysPanel      the left panel; it takes the focus for the race keys
//   lane1Frame, lane2Frame, startButton, stopButton, resetButton, accidentButton,
//   startBarrierIndicator, finishBarrierIndicator, showDisplayIcon, hideDisplayIcon
//   startNumberBox, familyNameEdit, firstNameEdit, birthYearBox, freeFieldEdit,
//   openStarterListButton, previousStarterButton, starterPositionLabel, nextStarterButton
//   protocolToolbar    with saveProtocolButton, openProtocolButton, spreadsheetButton,
//                      documentButton, webPageButton, printButton, clearProtocolButton,
//                      resultsButton
//   protocolGrid, dateLabel, helpButton, settingsButton, backupFailedMark
//   settingsDialog, displayWindow, confirmationDialog   the windows it owns
//   helpWindow         once the help was opened
//   journalButton      in the protocol toolbar; journalWindow once the journal was opened
//   liveAddressLabel, liveQrCode   the live results' address and its QR code (WebPort set)
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(const MainWindowOptions& options, QWidget* parent = nullptr);
  ~MainWindow() override;

  // How the program ends: closed by the operator, who is told of a failed last backup and may
  // save the protocol elsewhere; or by a termination signal, when nobody is asked and a failure
  // goes to stderr.
  enum class EndMode { kTellOperator, kQuiet };
  // Writes the backup and the settings and closes the port; runs once, on the
  // way out (normal close, or a termination signal).
  void Shutdown(EndMode mode = EndMode::kQuiet);

  // The settings and the race session, for the tests and the other windows.
  const AppPaths& Paths() const { return paths_; }
  Settings& CurrentSettings() { return settings_flow_->Current(); }
  RaceSession& Session() { return session_; }
  ProtocolTable& Protocol() { return session_.Protocol(); }
  RaceControl& Race() { return session_.Race(); }
  LightBarriers& Barriers() { return session_.Barriers(); }
  LaneTimer& Lane(int number) { return session_.Lane(LaneOfNumber(number)); }
  const QtTimerService& Timers() const { return timers_; }
  QAction* Action(const QString& caption) const;
  uint32_t ComPortMask() const { return com_port_mask_; }
  const std::string& BackupPath() const { return session_.BackupPath(); }
  // How the backup was found at start; the program tells the operator when it needs to, and
  // ends at once when another running program keeps the backup (nothing is written then).
  const BackupStart& BackupAtStart() const { return backup_start_; }
  StarterList& Starters() { return session_.Starters(); }
  ModemLineMonitor& ComPort() { return session_.BarrierPort(); }

  // The controllers of the flows.
  SettingsController& SettingsFlow() { return *settings_flow_; }
  ProtocolFilesController& ProtocolFiles() { return *protocol_files_; }
  OfficeExportController& OfficeExports() { return *office_exports_; }
  LiveResultsController& LiveResults() { return *live_results_; }
  DisplayController& Display() { return *display_; }
  BarrierPortController& BarrierPort() { return *barrier_port_; }
  // The results by class and their window "Ergebnisse" (Ctrl+E, resultsButton).
  ResultsController* Results() const { return results_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RaceSessionSeams SessionSeams();
  RaceSessionOptions SessionOptions();
  void ConnectSession();
  void BuildTopBar(QWidget* parent);
  void BuildLeftPanel(QWidget* parent);
  void BuildCommandButtons(QWidget* parent);
  void BuildRacerFields(QWidget* parent);
  void BuildProtocolToolbar(QWidget* parent);
  void BuildLiveResultsPanel(QWidget* top_bar);
  void BuildActions();
  // The controllers follow each other: the settings tell the display, the live results and the
  // barrier port what changed.
  void ConnectControllers();
  void ReadSettingsAtStart();
  // Centres the window on the primary screen, fitted, when it meets no screen.
  void FitOntoScreens();
  void LayOutCentral();
  void ApplyResizeRule(int grid_client_width);
  void UpdateDatePanel();
  void ApplyCommandButton(CommandButton button);
  void ApplyProtocolActions();
  void ShowHelp();
  void ShowJournal();

  MainWindowOptions options_;
  Locale locale_;
  AppPaths paths_;
  FileTypeNames file_type_names_;
  uint32_t com_port_mask_ = 0;
  // The platform the race session runs on, then the session itself.
  SteadyTickCounter ticks_;
  QtTimerService timers_;
  QtSoundPlayer sound_;
  WidgetRacerFields racer_fields_;
  QtUiDispatcher ui_dispatcher_;
  // The controllers, created once their widgets exist; destroyed after the session, whose
  // signals reach them.
  std::unique_ptr<SettingsController> settings_flow_;
  std::unique_ptr<BarrierPortController> barrier_port_;
  std::unique_ptr<ProtocolFilesController> protocol_files_;
  std::unique_ptr<DisplayController> display_;
  std::unique_ptr<LiveResultsController> live_results_;
  RaceSession session_;
  bool shut_down_ = false;

  QWidget* race_panel_ = nullptr;
  LaneFrame* lane_frame1_ = nullptr;
  LaneFrame* lane_frame2_ = nullptr;
  std::array<SpeedButtonWidget*, 4> command_buttons_{};
  IndicatorImage* start_barrier_indicator_ = nullptr;
  IndicatorImage* finish_barrier_indicator_ = nullptr;
  class TvImage* show_display_icon_ = nullptr;
  class TvImage* hide_display_icon_ = nullptr;
  QLabel* date_label_ = nullptr;
  QTimer* date_timer_ = nullptr;
  QComboBox* start_number_box_ = nullptr;
  QLineEdit* family_name_edit_ = nullptr;
  QLineEdit* first_name_edit_ = nullptr;
  QComboBox* birth_year_box_ = nullptr;
  QLineEdit* free_field_edit_ = nullptr;
  SpeedButtonWidget* save_button_ = nullptr;
  SpeedButtonWidget* open_button_ = nullptr;
  SpeedButtonWidget* spreadsheet_button_ = nullptr;
  SpeedButtonWidget* document_button_ = nullptr;
  SpeedButtonWidget* web_page_button_ = nullptr;
  SpeedButtonWidget* print_button_ = nullptr;
  SpeedButtonWidget* clear_button_ = nullptr;
  SpeedButtonWidget* open_starters_button_ = nullptr;
  SpeedButtonWidget* previous_starter_button_ = nullptr;
  SpeedButtonWidget* next_starter_button_ = nullptr;
  QLabel* starter_position_label_ = nullptr;
  QLabel* live_address_label_ = nullptr;
  QLabel* live_qr_label_ = nullptr;
  SortGridView* grid_view_ = nullptr;
  YesNoDialog* yes_no_ = nullptr;
  QPointer<HelpWindow> help_window_;
  QPointer<JournalWindow> journal_window_;
  BackupFailedMark* backup_failed_mark_ = nullptr;
  BackupStart backup_start_;
  QList<QAction*> actions_;
  ResultsController* results_ = nullptr;
  // Last: destroyed first, so that an export still running ends while everything it uses lives.
  std::unique_ptr<OfficeExportController> office_exports_;
};

}  // namespace bz::app
