#include "windows/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeDatabase>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <ctime>

#include "platform/qt_locale.h"
#include "results/results_controller.h"
#include "serial/posix_serial_device.h"
#include "shell/confirmation.h"
#include "shell/date_panel.h"
#include "shell/port_scan.h"
#include "shell/resize_rule.h"
#include "widgets/backup_failed_mark.h"
#include "widgets/indicator_image.h"
#include "widgets/sort_grid_view.h"
#include "widgets/speed_button_widget.h"
#include "windows/help_window.h"
#include "windows/journal_window.h"
#include "windows/lane_frame.h"
#include "windows/public_display_window.h"
#include "windows/yes_no_dialog.h"

namespace bz::app {

namespace {

constexpr QColor kSkyBlue(166, 202, 240);

bool FileExists(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).isFile();
}

}  // namespace

MainWindow::MainWindow(const MainWindowOptions& options, QWidget* parent)
    : QMainWindow(parent),
      options_(options),
      locale_(SystemLocale()),
      // Application title, settings key, word template, caption, sound paths.
      paths_(DeriveAppPaths(options_.executable_path.toStdString(), FileExists)),
      session_(SessionSeams(), SessionOptions()) {
  const QString title = QString::fromStdString(paths_.title);
  setWindowTitle(QString::fromStdString(paths_.caption));

  ConnectSession();

  setMinimumSize(Settings::kMinWidth, Settings::kMinHeight);
  auto* central = new QWidget(this);
  central->setAutoFillBackground(true);
  QPalette palette = central->palette();
  palette.setColor(QPalette::Window, kSkyBlue);
  central->setPalette(palette);
  setCentralWidget(central);
  QFont font("Liberation Sans");
  font.setPixelSize(11);
  setFont(font);

  BuildTopBar(central);
  BuildLeftPanel(central);
  grid_view_ = new SortGridView(session_.Protocol().Grid(), central);
  grid_view_->setObjectName("protocolGrid");
  connect(grid_view_, &SortGridView::popupRequested, this, [this](const QPoint& at) {
    session_.Protocol().UpdateProtocolActions();
    QMenu menu(this);
    QAction* erase = menu.addAction("Zeile entfernen (Strg+0)");
    if (menu.exec(at) == erase) session_.Protocol().DeleteProtocolRow();
  });
  connect(grid_view_, &SortGridView::viewportResized, this, &MainWindow::ApplyResizeRule);
  connect(grid_view_, &SortGridView::cellEdited, this,
          [this](int col, int row, const std::string& text) {
            session_.Protocol().SetEditedCell(col, row, text);
          });

  // The flows whose widgets exist now; each connects the widgets it is given.
  settings_flow_ =
      std::make_unique<SettingsController>(session_, locale_, paths_.title, this, race_panel_);
  barrier_port_ = std::make_unique<BarrierPortController>(session_, start_barrier_indicator_,
                                                          finish_barrier_indicator_);
  office_exports_ = std::make_unique<OfficeExportController>(
      session_, settings_flow_->Current(), paths_.document_template_path,
      options_.office_automation, ui_dispatcher_,
      OfficeExportController::Widgets{.main_window = this,
                                      .spreadsheet_button = spreadsheet_button_,
                                      .document_button = document_button_});
  protocol_files_ = std::make_unique<ProtocolFilesController>(
      session_, settings_flow_->Current(), paths_, file_type_names_, options_.executable_path,
      options_.user_data_folder, *office_exports_,
      ProtocolFilesController::Widgets{
          .main_window = this,
          .save_button = save_button_,
          .open_button = open_button_,
          .web_page_button = web_page_button_,
          .print_button = print_button_,
          .open_starters_button = open_starters_button_,
          .previous_starter_button = previous_starter_button_,
          .next_starter_button = next_starter_button_,
          .starter_position_label = starter_position_label_,
          .start_number_box = start_number_box_,
      });

  file_type_names_ =
      DetermineFileTypeNames([](const std::string& mime) -> std::optional<std::string> {
        const QMimeType type = QMimeDatabase().mimeTypeForName(QString::fromStdString(mime));
        if (!type.isValid()) return std::nullopt;
        return type.comment().toStdString();
      });
  ReadSettingsAtStart();

  date_timer_ = new QTimer(this);
  date_timer_->setInterval(kDatePanelIntervalMs);
  connect(date_timer_, &QTimer::timeout, this, &MainWindow::UpdateDatePanel);
  date_timer_->start();
  UpdateDatePanel();

  com_port_mask_ = ScanComPorts(options_.device_folder.toStdString());
  for (int year = 16; year <= 50; ++year) birth_year_box_->addItem(QString::number(year));
  birth_year_box_->setEditText("");

  session_.Protocol().UpdateProtocolActions();
  // The yes/no dialog before the backup: a run that was on course when the program ended is
  // offered to go on while the backup is read.
  yes_no_ = new YesNoDialog(title, this);
  yes_no_->setObjectName("confirmationDialog");
  // The backup first: a second running program must end before it touches a port or a file.
  backup_start_ = session_.LoadBackup();
  // A second running program leaves the settings to the first.
  const bool first_program = backup_start_.kind != BackupStart::Kind::kOtherInstance;
  settings_flow_->SetStoreWritable(first_program);
  // A barrier port that cannot be opened leaves the keys and buttons working.
  if (first_program) barrier_port_->Open(CurrentSettings().port);

  // Stop and reset are as the race left them (disabled on a fresh start); the accident waits
  // until the operator selects a row.
  session_.Race().SetCommandButton(CommandButton::Accident, false);
  for (int b = 0; b < 4; ++b) ApplyCommandButton(static_cast<CommandButton>(b));
  barrier_port_->ShowIndicators();

  const QString settings_title =
      options_.settings_title.isEmpty() ? title : options_.settings_title;
  results_ = new ResultsController(
      {this, &session_.Protocol(), [this] { return CurrentSettings().title; }, paths_.title,
       ClassTableFilePath(settings_title), &session_.Starters(), &ui_dispatcher_});
  BuildActions();
  central->installEventFilter(this);

  // The windows that live as long as the main window, in their order.
  settings_flow_->CreateDialog(com_port_mask_);
  auto* display = new PublicDisplayWindow(this);
  display->setObjectName("displayWindow");
  // The race keys of the main window also work while the display has the keyboard focus (after
  // Ctrl+M on a single monitor).
  display->addActions(actions());
  display_ = std::make_unique<DisplayController>(
      session_, CurrentSettings(),
      DisplayController::Widgets{.main_window = this,
                                 .display = display,
                                 .show_icon = show_display_icon_,
                                 .hide_icon = hide_display_icon_,
                                 .lane1_frame = lane_frame1_,
                                 .lane2_frame = lane_frame2_});
  BuildLiveResultsPanel(central);
  live_results_ =
      std::make_unique<LiveResultsController>(session_, CurrentSettings(), paths_.title, ticks_,
                                              ui_dispatcher_, live_address_label_, live_qr_label_);
  ConnectControllers();
  live_results_->Start();
  LayOutCentral();
  grid_view_->Refresh();
}

void MainWindow::ConnectControllers() {
  SettingsController* settings = settings_flow_.get();
  live_results_->SetSnapshotAddition(
      [this](RaceSnapshot& snapshot) { results_->AddClassResults(snapshot); });
  connect(results_, &ResultsController::choiceChanged, live_results_.get(),
          &LiveResultsController::SchedulePublish);
  connect(settings, &SettingsController::titleChanged, this, [this] {
    display_->ShowTitle();
    live_results_->SchedulePublish();
  });
  connect(settings, &SettingsController::displayMonitorChanged, display_.get(),
          &DisplayController::Place);
  connect(settings, &SettingsController::liveResultsChanged, live_results_.get(),
          &LiveResultsController::Start);
  connect(settings, &SettingsController::confirmed, live_results_.get(),
          &LiveResultsController::StartIfDown);
  connect(settings, &SettingsController::barrierPortClosing, barrier_port_.get(),
          &BarrierPortController::Close);
  connect(settings, &SettingsController::barrierPortChosen, barrier_port_.get(),
          &BarrierPortController::OpenAfter);
}

MainWindow::~MainWindow() {
  Shutdown(EndMode::kQuiet);
}

RaceSessionSeams MainWindow::SessionSeams() {
  std::shared_ptr<SerialDeviceFactory> devices = options_.serial_devices;
  if (!devices) {
    devices = std::make_shared<PosixSerialDeviceFactory>(options_.device_folder.toStdString());
  }
  return RaceSessionSeams{ticks_, timers_, ui_dispatcher_, sound_, racer_fields_, devices};
}

RaceSessionOptions MainWindow::SessionOptions() {
  RaceSessionOptions session;
  session.locale = locale_;
  session.sounds = RaceSounds{true, paths_.start_sound_path, paths_.finish_sound_path};
  session.document_template_path = paths_.document_template_path;
  session.file_exists = FileExists;
  session.ask_yes_no = [this](const std::string& question) {
    return yes_no_ && yes_no_->Ask(QString::fromStdString(question));
  };
  session.backup_path =
      BackupFilePath(paths_.program_folder, paths_.title, options_.user_data_folder.toStdString());
  session.journal_path = JournalFilePath(session.backup_path, paths_.title);
  return session;
}

// The widgets follow the session.
void MainWindow::ConnectSession() {
  session_.Starters().OnSetHead += [this](StarterList&, int, const std::string&) {
    if (grid_view_) grid_view_->Refresh();
  };
  session_.Race().OnButtonChanged +=
      [this](RaceControl&, CommandButton b) { ApplyCommandButton(b); };
  session_.Protocol().OnActionsChanged += [this](ProtocolTable&) { ApplyProtocolActions(); };
  session_.Protocol().OnChanged += [this](ProtocolTable&) {
    if (grid_view_) grid_view_->Refresh();
    if (results_) results_->ProtocolChanged();
  };
  session_.OnBackupStateChanged += [this](RaceSession&, const IoResult& result) {
    if (backup_failed_mark_) backup_failed_mark_->ShowResult(result);
  };
}

void MainWindow::ReadSettingsAtStart() {
  const QString settings_title = options_.settings_title.isEmpty()
                                     ? QString::fromStdString(paths_.title)
                                     : options_.settings_title;
  const SettingsReadResult read = settings_flow_->ReadAtStart(settings_title);
  const Settings& settings = CurrentSettings();
  if (read.WasRead(&Settings::height)) {
    setGeometry(settings.left, settings.top, settings.width, settings.height);
  } else {
    resize(settings.width, settings.height);
  }
  // A stored monitor that is missing today (the projector not yet plugged in) stays stored; the
  // display falls back to monitor 0 where it is placed.
  FitOntoScreens();
}

void MainWindow::FitOntoScreens() {
  // A position stored on a monitor that is gone would open the window where nobody sees it.
  const QRect frame = geometry();
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(frame)) return;
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return;
  const QRect area = primary->availableGeometry();
  QSize size = frame.size().boundedTo(area.size()).expandedTo(minimumSize());
  QRect placed(QPoint(), size);
  placed.moveCenter(area.center());
  setGeometry(placed);
}

void MainWindow::Shutdown(EndMode mode) {
  if (shut_down_) return;
  shut_down_ = true;
  if (live_results_) live_results_->Stop();  // no client waits on the way out
  // A name still being typed belongs into the last backup. The grid then takes no more input:
  // its widget outlives the protocol it shows, and a focus change while the window goes must not
  // reach the protocol any more.
  if (grid_view_ != nullptr) {
    grid_view_->FinishEditing();
    grid_view_->setEnabled(false);
  }
  // The port first, so that a change it still dispatches reaches the protocol; then the last
  // backup, waiting until it is on the disk.
  const IoResult last_backup = session_.Finish();
  if (!last_backup) {
    protocol_files_->ReportFailedLastBackup(last_backup.error(), mode == EndMode::kTellOperator);
  }
  settings_flow_->WriteNow();
  settings_flow_->CloseStore();
}

QAction* MainWindow::Action(const QString& caption) const {
  for (QAction* action : actions_) {
    if (action->text() == caption) return action;
  }
  return nullptr;
}

void MainWindow::BuildActions() {
  auto add = [this](const QString& caption, const QKeySequence& key, auto handler) {
    auto* action = new QAction(caption, this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    actions_.push_back(action);
    return action;
  };
  // The command entries carry the enabled state; a disabled entry ignores its key.
  auto bind_command = [add](Command& command, const QKeySequence& key) {
    QAction* action =
        add(QString::fromStdString(command.Caption()), key, [&command] { command.Trigger(); });
    action->setEnabled(command.Enabled());
    command.OnEnabledChanged += [action](Command& c) { action->setEnabled(c.Enabled()); };
  };
  bind_command(session_.Race().start_command, Qt::Key_F5);
  bind_command(session_.Race().stop_command, Qt::Key_F9);
  bind_command(session_.Race().reset_command, Qt::Key_F7);
  bind_command(session_.Race().accident_command, Qt::Key_F10);
  add("New", Qt::Key_F8, [this] { session_.Protocol().ClearProtocol(); });
  add("Modus", QKeySequence(Qt::CTRL | Qt::Key_M), [this] { display_->Toggle(); });
  add("H&ilfe", QKeySequence(Qt::ALT | Qt::Key_I), [this] { ShowHelp(); });
  add("Einstellungen", Qt::Key_F2, [this] { settings_flow_->Command(); });
  add("Hilfe", Qt::Key_F1, [this] { ShowHelp(); });
  add("Zeile entfernen", QKeySequence(Qt::CTRL | Qt::Key_0),
      [this] { session_.Protocol().DeleteProtocolRow(); });
  add("Lock LS1", Qt::Key_F11, [this] { session_.Barriers().ToggleArmed(Barrier::Start); });
  add("Lock LS2", Qt::Key_F12, [this] { session_.Barriers().ToggleArmed(Barrier::Finish); });
  add("Impulse", QKeySequence(Qt::CTRL | Qt::Key_J), [this] { ShowJournal(); });
  add("Ergebnisse", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { results_->ShowWindow(); });
}

void MainWindow::ShowJournal() {
  if (!journal_window_) {
    journal_window_ =
        new JournalWindow(session_.Journal(), session_.Corrections(), paths_.title, this);
    journal_window_->setObjectName("journalWindow");
    // The race keys keep working while the journal has the keyboard.
    journal_window_->addActions(actions());
  }
  journal_window_->show();
  journal_window_->raise();
  journal_window_->activateWindow();
}

void MainWindow::ShowHelp() {
  if (!help_window_) {
    help_window_ = new HelpWindow(this);
    help_window_->setObjectName("helpWindow");
    // The race keys keep working while the help window has the keyboard.
    help_window_->addActions(actions());
  }
  help_window_->ShowContents(QString::fromStdString(paths_.help_file));
}

void MainWindow::UpdateDatePanel() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  date_label_->setText(QString::fromStdString(FormatDatePanel(local, locale_)));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) LayOutCentral();
  return QMainWindow::eventFilter(watched, event);
}

// Top bar, left panel and the grid filling the rest.
void MainWindow::LayOutCentral() {
  QWidget* central = centralWidget();
  const int top = 38 + race_panel_->height();
  race_panel_->setGeometry(0, 38, central->width(), race_panel_->height());
  grid_view_->setGeometry(0, top, central->width(), std::max(0, central->height() - top));
  date_label_->move(central->width() - date_label_->width(), 0);
  if (live_address_label_) {
    live_address_label_->move(date_label_->x() - live_address_label_->width() - 4, 0);
    live_qr_label_->move(race_panel_->width() - live_qr_label_->width() - 4, 226);
  }
}

void MainWindow::ApplyResizeRule(int grid_client_width) {
  const ResizeWidths widths =
      ComputeResizeWidths(grid_client_width, race_panel_->width(), family_name_edit_->x(),
                          first_name_edit_->x(), free_field_edit_->x());
  for (int col = 0; col < ProtocolTable::kColCount; ++col) {
    session_.Protocol().Grid().SetColWidth(col, widths.columns[col]);
  }
  family_name_edit_->resize(widths.name_edit, family_name_edit_->height());
  first_name_edit_->resize(widths.vorname_edit, first_name_edit_->height());
  free_field_edit_->resize(widths.reserve_edit, free_field_edit_->height());
  grid_view_->Refresh();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // After a termination signal (Shutdown, then QApplication::quit closing every window) nothing
  // is asked: the program ends.
  if (shut_down_) {
    event->accept();
    return;
  }
  yes_no_->SetQuestion(
      QString::fromUtf8(kCloseQuestion.data(), static_cast<int>(kCloseQuestion.size())));
  if (NeedsCloseConfirmation(session_.Lane(LaneId::One).Running(),
                             session_.Lane(LaneId::Two).Running()) &&
      yes_no_->exec() != QDialog::Accepted) {
    event->ignore();
    return;
  }
  Shutdown(EndMode::kTellOperator);
  event->accept();
}

void MainWindow::ApplyCommandButton(CommandButton button) {
  if (SpeedButtonWidget* widget = command_buttons_[static_cast<int>(button)]) {
    widget->ApplyLook(session_.Race().Look(button));
  }
}

void MainWindow::ApplyProtocolActions() {
  if (!save_button_) return;
  const ProtocolActions& b = session_.Protocol().Actions();
  save_button_->SetButtonEnabled(b.can_save);
  spreadsheet_button_->SetButtonEnabled(b.can_export_spreadsheet);
  document_button_->SetButtonEnabled(b.can_export_document);
  document_button_->setToolTip(QString::fromStdString(b.document_export_hint));
  web_page_button_->SetButtonEnabled(b.can_open_web_page);
  print_button_->SetButtonEnabled(b.can_print);
  clear_button_->SetButtonEnabled(b.can_clear);
}

}  // namespace bz::app
