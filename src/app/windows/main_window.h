#pragma once

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include "office/document_export.h"
#include "office/office_export_runner.h"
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
class QPrinter;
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
class LiveResultsServer;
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

// The operator's window: it shows the race session (lanes, race control, light barriers,
// protocol, starter list) in widgets, keeps the settings and owns the other windows.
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
  Settings& CurrentSettings() { return settings_; }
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
  // Loads a starter list file as the open button does after its dialog.
  bool LoadStarterListFile(const QString& path);
  // Saves the protocol as text / opens a protocol file as the toolbar buttons do after their
  // dialogs; false (after telling the operator) when that fails.
  bool SaveProtocolText(const QString& path);
  // The office exports (main_window_office.cpp) run beside the UI thread on copies of the
  // protocol; false when one is still running.
  void ExportSpreadsheet();
  void ExportDocumentShown();
  void ExportDocument(DocumentExportMode mode, const QString& path);
  bool OfficeExportRunning() const { return office_exports_ && office_exports_->Busy(); }
  // On the way out: waits at most `limit` for an export the office is still working on; false
  // when it has not returned by then.
  bool OfficeExportEndsWithin(std::chrono::milliseconds limit) {
    return !office_exports_ || office_exports_->WaitForRunningWork(limit);
  }
  bool OpenProtocolFile(const QString& path);
  // Writes the web page and opens (tag 0) or prints (tag 1) it; false when it cannot be written.
  std::string WebPagePath() const;
  // The printout of the print button, after its dialog.
  void PrintProtocolTo(QPrinter& printer) const;
  ModemLineMonitor& ComPort() { return session_.BarrierPort(); }
  // The live results on the network while WebPort is set and the port could be taken; else null.
  LiveResultsServer* LiveResults() { return live_server_.get(); }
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
  void BuildActions();
  void ReadSettingsAtStart();
  // Centres the window on the primary screen, fitted, when it meets no screen.
  void FitOntoScreens();
  // Writes every setting to the store and puts it on the disk.
  void WriteSettingsNow();
  void LayOutCentral();
  void ApplyResizeRule(int grid_client_width);
  void UpdateDatePanel();
  void ApplyCommandButton(CommandButton button);
  void ApplyProtocolActions();
  void ApplyIndicator(Barrier barrier);
  void ShowHelp();
  void ShowJournal();
  // The last backup could not be written (main_window_files.cpp).
  void ReportFailedLastBackup(const IoError& error, EndMode mode);
  // Protocol files, web page and the starter list (main_window_files.cpp).
  void ConnectStarterList();
  void SaveProtocol();
  AutomationProvider& Automation(const QString& program_folder);
  bool RunOfficeExport(std::function<void()> work, std::function<void()> done);
  void OpenProtocol();
  // Where the protocol dialogs start.
  QString ProtocolFolder() const;
  void OpenWebPage();
  void PrintWebPage();
  // Writes the web page; false (after telling the operator) when it cannot be written.
  bool WriteWebPage(QString& written_path);
  void LoadStarterList();
  void RefreshStarterControls();
  void ReopenComPort(uint8_t port);
  // The settings dialog and the display window (main_window_display.cpp).
  void CreateSettingsDialog();
  void CreateDisplayWindow();
  void SettingsCommand();  // F2, "Einstellungen", the settings button
  void ToggleDisplay();    // Ctrl+M
  // Display window and settings dialog (main_window_display.cpp).
  void ShowDisplay();
  void PlaceDisplayWindow();
  // The monitor the display uses: the stored one while present, else monitor 0.
  int DisplayMonitor() const;
  // A monitor came or went: the display window and the monitor picture follow.
  void ScreensChanged();
  void ShowDisplayClicked();
  void HideDisplayClicked();
  // The live results on the network (main_window_web.cpp).
  void BuildLiveResultsPanel(QWidget* top_bar);
  void ConnectLiveResults();
  // Starts, restarts or stops the server after WebPort and WebLan; shows its address or why not.
  void StartLiveResults();
  // After a change of the race: one snapshot once the command is done.
  void ScheduleLivePublish();
  void PublishLiveResults();
  std::unique_ptr<LiveResultsServer> live_server_;
  QLabel* live_address_label_ = nullptr;
  QLabel* live_qr_label_ = nullptr;
  uint64_t live_version_ = 0;
  bool live_publish_posted_ = false;
  class SettingsDialog* settings_dialog_ = nullptr;
  class PublicDisplayWindow* display_ = nullptr;
  class TvImage* show_display_icon_ = nullptr;
  class TvImage* hide_display_icon_ = nullptr;
  // The display was closed because its monitor went away; it comes back with the monitor.
  bool display_waits_for_monitor_ = false;

  MainWindowOptions options_;
  Locale locale_;
  AppPaths paths_;
  Settings settings_;
  FileTypeNames file_type_names_;
  uint32_t com_port_mask_ = 0;
  std::unique_ptr<QtSettingsStore> store_;
  // The platform the race session runs on, then the session itself.
  SteadyTickCounter ticks_;
  QtTimerService timers_;
  QtSoundPlayer sound_;
  WidgetRacerFields racer_fields_;
  QtUiDispatcher ui_dispatcher_;
  RaceSession session_;
  bool shut_down_ = false;

  QWidget* race_panel_ = nullptr;
  LaneFrame* lane_frame1_ = nullptr;
  LaneFrame* lane_frame2_ = nullptr;
  std::array<SpeedButtonWidget*, 4> command_buttons_{};
  IndicatorImage* start_barrier_indicator_ = nullptr;
  IndicatorImage* finish_barrier_indicator_ = nullptr;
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
  SortGridView* grid_view_ = nullptr;
  YesNoDialog* yes_no_ = nullptr;
  QPointer<HelpWindow> help_window_;
  QPointer<JournalWindow> journal_window_;
  QString last_protocol_folder_;
  BackupFailedMark* backup_failed_mark_ = nullptr;
  BackupStart backup_start_;
  QList<QAction*> actions_;
  ResultsController* results_ = nullptr;
  // Last: destroyed first, so that an export still running ends while everything it uses lives.
  std::unique_ptr<OfficeExportRunner> office_exports_;
};

}  // namespace bz::app
