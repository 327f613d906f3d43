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
#include "shell/confirmation.h"
#include "shell/date_panel.h"
#include "shell/port_scan.h"
#include "shell/resize_rule.h"
#include "widgets/indicator_image.h"
#include "widgets/sort_grid_view.h"
#include "widgets/speed_button_widget.h"
#include "windows/help_window.h"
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
    : QMainWindow(parent), options_(options), locale_(SystemLocale()), protocol_(locale_) {
  // Application title, settings key, word template, caption, sound paths.
  paths_ = DeriveAppPaths(options_.executable_path.toStdString(), FileExists);
  const QString title = QString::fromStdString(paths_.title);
  setWindowTitle(QString::fromStdString(paths_.caption));
  settings_.title = "* * *";

  CreateCore();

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
  grid_view_ = new SortGridView(protocol_.Grid(), central);
  connect(grid_view_, &SortGridView::popupRequested, this, [this](const QPoint& at) {
    protocol_.UpdateProtocolActions();
    QMenu menu(this);
    QAction* erase = menu.addAction("Zeile entfernen (Strg+0)");
    if (menu.exec(at) == erase) protocol_.DeleteProtocolRow();
  });
  grid_view_->OnViewportResized = [this](int width) { ApplyResizeRule(width); };
  grid_view_->OnCellEdited = [this](int col, int row, const std::string& text) {
    protocol_.SetEditedCell(col, row, text);
  };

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

  OpenComPortAtStart();
  protocol_.WriteHeads();
  protocol_.UpdateProtocolActions();
  LoadBackupAtStart();

  race_->SetCommandButton(CommandButton::Stop, false);
  race_->SetCommandButton(CommandButton::Reset, false);
  race_->SetCommandButton(CommandButton::Accident, false);
  for (int b = 0; b < 4; ++b) ApplyCommandButton(static_cast<CommandButton>(b));
  ApplyIndicator(Barrier::Start);
  ApplyIndicator(Barrier::Finish);

  BuildActions();
  central->installEventFilter(this);

  // The windows that live as long as the main window, in their order.
  CreateSettingsDialog();
  yes_no_ = new YesNoDialog(title, this);
  protocol_.AskYesNo = [this](const std::string& question) {
    return yes_no_->Ask(QString::fromStdString(question));
  };
  CreateDisplayWindow();
  LayOutCentral();
  grid_view_->Refresh();
}

MainWindow::~MainWindow() {
  Shutdown();
}

void MainWindow::CreateCore() {
  protocol_.WordTemplatePath = paths_.WordTemplatePath;
  protocol_.FileExists = FileExists;
  protocol_.CourseLength = [this] { return settings_.course_length_m; };
  lane1_ = std::make_unique<LaneTimer>(0, ticks_, timers_, protocol_, racer_fields_);
  lane2_ = std::make_unique<LaneTimer>(1, ticks_, timers_, protocol_, racer_fields_);
  race_ = std::make_unique<RaceControl>(*lane1_, *lane2_, protocol_, sound_);
  race_->StartSoundPath = paths_.StartSoundPath;
  race_->FinishSoundPath = paths_.FinishSoundPath;
  barriers_ = std::make_unique<LightBarriers>(timers_, race_->start_command, race_->stop_command);
  race_->Barriers = barriers_.get();
  CreateComPort();
  CreateStarterList();

  race_->OnButtonChanged = [this](RaceControl&, CommandButton b) { ApplyCommandButton(b); };
  protocol_.OnButtonsChanged = [this](ProtocolTable&) { ApplyProtocolActions(); };
  protocol_.OnChanged = [this](ProtocolTable&) {
    if (grid_view_) grid_view_->Refresh();
    ScheduleBackup();
  };
  barriers_->OnIndicatorChanged = [this](LightBarriers&, Barrier b) { ApplyIndicator(b); };
  barriers_->OnIndicatorsVisibleChanged = [this](LightBarriers& l) {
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
  if (read.WasRead(SettingsValue::Height)) {
    setGeometry(settings_.left, settings_.top, settings_.width, settings_.height);
  } else {
    resize(settings_.width, settings_.height);
  }
  race_->Sound = settings_.sound;
  barriers_->Alg = settings_.trigger_rule;
  barriers_->SetStartLockoutMs(settings_.start_lockout_ms);
  settings_.monitor =
      ClampMonitor(settings_.monitor, static_cast<int>(QGuiApplication::screens().size()));
}

void MainWindow::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  // The backup first: the last table, and wait until it is on the disk.
  if (backup_) {
    backup_->Submit(protocol_.AllRows());
    static_cast<void>(backup_->Flush());  // a failed last backup gives no message yet
  }
  const QRect bounds = geometry();
  settings_.left = bounds.left();
  settings_.top = bounds.top();
  settings_.width = bounds.width();
  settings_.height = bounds.height();
  settings_.sound = race_->Sound;
  settings_.trigger_rule = barriers_->Alg;
  settings_.start_lockout_ms = static_cast<int32_t>(barriers_->StartLockoutMs());
  if (store_) {
    WriteSettings(*store_, settings_);
    store_.reset();  // flushes the file
  }
  CloseComPort();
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
  auto bind_command = [this, add](Command& command, const QKeySequence& key) {
    QAction* action =
        add(QString::fromStdString(command.Caption()), key, [&command] { command.Trigger(); });
    action->setEnabled(command.Enabled());
    command.OnEnabledChanged = [action](Command& c) { action->setEnabled(c.Enabled()); };
  };
  bind_command(race_->start_command, Qt::Key_F5);
  bind_command(race_->stop_command, Qt::Key_F9);
  bind_command(race_->reset_command, Qt::Key_F7);
  bind_command(race_->accident_command, Qt::Key_F10);
  add("New", Qt::Key_F8, [this] { protocol_.ClearProtocol(); });
  add("Modus", QKeySequence(Qt::CTRL | Qt::Key_M), [this] { ToggleDisplay(); });
  add("H&ilfe", QKeySequence(Qt::ALT | Qt::Key_I), [this] { ShowHelp(); });
  add("Einstellungen", Qt::Key_F2, [this] { SettingsCommand(); });
  add("Hilfe", Qt::Key_F1, [this] { ShowHelp(); });
  add("Zeile entfernen", QKeySequence(Qt::CTRL | Qt::Key_0),
      [this] { protocol_.DeleteProtocolRow(); });
  add("Lock LS1", Qt::Key_F11, [this] { barriers_->ToggleArmed(Barrier::Start); });
  add("Lock LS2", Qt::Key_F12, [this] { barriers_->ToggleArmed(Barrier::Finish); });
}

void MainWindow::ShowHelp() {
  if (!help_window_) help_window_ = new HelpWindow(this);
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
}

void MainWindow::ApplyResizeRule(int grid_client_width) {
  const ResizeWidths widths = ComputeResizeWidths(grid_client_width, race_panel_->width(),
                                                  family_name_edit_->x(), first_name_edit_->x(), free_field_edit_->x());
  for (int col = 0; col < ProtocolTable::kColCount; ++col) {
    protocol_.Grid().SetColWidth(col, widths.columns[col]);
  }
  family_name_edit_->resize(widths.name_edit, family_name_edit_->height());
  first_name_edit_->resize(widths.vorname_edit, first_name_edit_->height());
  free_field_edit_->resize(widths.reserve_edit, free_field_edit_->height());
  grid_view_->Refresh();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  yes_no_->SetQuestion(
      QString::fromUtf8(kCloseQuestion.data(), static_cast<int>(kCloseQuestion.size())));
  if (NeedsCloseConfirmation(lane1_->Running(), lane2_->Running()) &&
      yes_no_->exec() != QDialog::Accepted) {
    event->ignore();
    return;
  }
  Shutdown();
  event->accept();
}

void MainWindow::ApplyCommandButton(CommandButton button) {
  if (SpeedButtonWidget* widget = command_buttons_[static_cast<int>(button)]) {
    widget->ApplyLook(race_->Look(button));
  }
}

void MainWindow::ApplyProtocolActions() {
  if (!save_button_) return;
  const ProtocolActions& b = protocol_.Buttons();
  save_button_->SetButtonEnabled(b.can_save);
  spreadsheet_button_->SetButtonEnabled(b.can_export_spreadsheet);
  document_button_->SetButtonEnabled(b.can_export_document);
  document_button_->setToolTip(QString::fromStdString(b.document_export_hint));
  web_page_button_->SetButtonEnabled(b.can_open_web_page);
  print_button_->SetButtonEnabled(b.can_print);
  clear_button_->SetButtonEnabled(b.can_clear);
}

void MainWindow::ApplyIndicator(Barrier barrier) {
  IndicatorImage* image = barrier == Barrier::Start ? start_barrier_indicator_ : finish_barrier_indicator_;
  if (image) image->SetPicture(barriers_->Mark(barrier));
}

}  // namespace bz::app
