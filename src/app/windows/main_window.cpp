#include "windows/main_window.h"

#include "web/live_results_server.h"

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
  settings_.title = "* * *";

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
  // A barrier port that cannot be opened leaves the keys and buttons working.
  if (backup_start_.kind != BackupStart::Kind::kOtherInstance) {
    static_cast<void>(session_.OpenBarrierPort(settings_.port));
  }

  // Stop and reset are as the race left them (disabled on a fresh start); the accident waits
  // until the operator selects a row.
  session_.Race().SetCommandButton(CommandButton::Accident, false);
  for (int b = 0; b < 4; ++b) ApplyCommandButton(static_cast<CommandButton>(b));
  ApplyIndicator(Barrier::Start);
  ApplyIndicator(Barrier::Finish);

  BuildActions();
  central->installEventFilter(this);

  // The windows that live as long as the main window, in their order.
  CreateSettingsDialog();
  CreateDisplayWindow();
  BuildLiveResultsPanel(central);
  LayOutCentral();
  grid_view_->Refresh();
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
  session.sounds = RaceSounds{true, paths_.StartSoundPath, paths_.FinishSoundPath};
  session.document_template_path = paths_.WordTemplatePath;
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
  ConnectStarterList();
  session_.Race().OnButtonChanged +=
      [this](RaceControl&, CommandButton b) { ApplyCommandButton(b); };
  session_.Protocol().OnActionsChanged += [this](ProtocolTable&) { ApplyProtocolActions(); };
  session_.Protocol().OnChanged += [this](ProtocolTable&) {
    if (grid_view_) grid_view_->Refresh();
  };
  session_.OnBackupStateChanged += [this](RaceSession&, const IoResult& result) {
    if (backup_failed_mark_) backup_failed_mark_->ShowResult(result);
  };
  session_.Barriers().OnIndicatorChanged +=
      [this](LightBarriers&, Barrier b) { ApplyIndicator(b); };
  session_.Barriers().OnIndicatorsVisibleChanged += [this](LightBarriers& l) {
    start_barrier_indicator_->setVisible(l.IndicatorsVisible());
    finish_barrier_indicator_->setVisible(l.IndicatorsVisible());
  };
}

void MainWindow::ReadSettingsAtStart() {
  const QString settings_title = options_.settings_title.isEmpty()
                                     ? QString::fromStdString(paths_.title)
                                     : options_.settings_title;
  store_ = std::make_unique<QtSettingsStore>(settings_title);
  const SettingsReadResult read = ReadSettings(*store_, settings_);
  if (read.WasRead(&Settings::height)) {
    setGeometry(settings_.left, settings_.top, settings_.width, settings_.height);
  } else {
    resize(settings_.width, settings_.height);
  }
  session_.ApplySettings(settings_);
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
  live_server_.reset();  // no client waits on the way out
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
  if (!last_backup) ReportFailedLastBackup(last_backup.error(), mode);
  WriteSettingsNow();
  store_.reset();
}

void MainWindow::WriteSettingsNow() {
  const QRect bounds = geometry();
  settings_.left = bounds.left();
  settings_.top = bounds.top();
  settings_.width = bounds.width();
  settings_.height = bounds.height();
  session_.StoreSettings(settings_);
  // A second running program leaves the settings to the first.
  if (store_ && backup_start_.kind != BackupStart::Kind::kOtherInstance &&
      WriteSettings(*store_, settings_)) {
    static_cast<void>(store_->Sync());
  }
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
  add("Modus", QKeySequence(Qt::CTRL | Qt::Key_M), [this] { ToggleDisplay(); });
  add("H&ilfe", QKeySequence(Qt::ALT | Qt::Key_I), [this] { ShowHelp(); });
  add("Einstellungen", Qt::Key_F2, [this] { SettingsCommand(); });
  add("Hilfe", Qt::Key_F1, [this] { ShowHelp(); });
  add("Zeile entfernen", QKeySequence(Qt::CTRL | Qt::Key_0),
      [this] { session_.Protocol().DeleteProtocolRow(); });
  add("Lock LS1", Qt::Key_F11, [this] { session_.Barriers().ToggleArmed(Barrier::Start); });
  add("Lock LS2", Qt::Key_F12, [this] { session_.Barriers().ToggleArmed(Barrier::Finish); });
  add("Impulse", QKeySequence(Qt::CTRL | Qt::Key_J), [this] { ShowJournal(); });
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

void MainWindow::ApplyIndicator(Barrier barrier) {
  IndicatorImage* image =
      barrier == Barrier::Start ? start_barrier_indicator_ : finish_barrier_indicator_;
  if (image) image->SetPicture(session_.Barriers().Mark(barrier));
}

}  // namespace bz::app
