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
  settings_.Title = "* * *";

  CreateCore();

  setMinimumSize(TSettings::kMinWidth, TSettings::kMinHeight);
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
  for (int year = 16; year <= 50; ++year) cb_vozrast_->addItem(QString::number(year));
  cb_vozrast_->setEditText("");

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
  yes_no_ = new TFDlgYesNo(title, this);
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
  protocol_.CourseLength = [this] { return settings_.Length; };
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
    image_ls_start_->setVisible(l.IndicatorsVisible());
    image_ls_stop_->setVisible(l.IndicatorsVisible());
  };
}

void MainWindow::ReadSettingsAtStart() {
  const QString settings_title = options_.settings_title.isEmpty()
                                     ? QString::fromStdString(paths_.title)
                                     : options_.settings_title;
  store_ = std::make_unique<QtSettingsStore>(settings_title);
  const SettingsReadResult read = ReadSettings(*store_, settings_);
  if (read.WasRead(SettingsValue::Height)) {
    setGeometry(settings_.Left, settings_.Top, settings_.Width, settings_.Height);
  } else {
    resize(settings_.Width, settings_.Height);
  }
  race_->Sound = settings_.Sound;
  barriers_->Alg = settings_.Alg;
  barriers_->SetStartLockoutMs(settings_.WaitStart);
  settings_.Monitor =
      ClampMonitor(settings_.Monitor, static_cast<int>(QGuiApplication::screens().size()));
}

void MainWindow::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  // The backup first: the last table, and wait until it is on the disk.
  if (backup_) {
    backup_->Submit(protocol_.AllRows());
    backup_->Flush();
  }
  const QRect bounds = geometry();
  settings_.Left = bounds.left();
  settings_.Top = bounds.top();
  settings_.Width = bounds.width();
  settings_.Height = bounds.height();
  settings_.Sound = race_->Sound;
  settings_.Alg = barriers_->Alg;
  settings_.WaitStart = static_cast<int32_t>(barriers_->StartLockoutMs());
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
  panel_date_->setText(QString::fromStdString(FormatDatePanel(local, locale_)));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) LayOutCentral();
  return QMainWindow::eventFilter(watched, event);
}

// Top bar, left panel and the grid filling the rest.
void MainWindow::LayOutCentral() {
  QWidget* central = centralWidget();
  const int top = 38 + panel_left_->height();
  panel_left_->setGeometry(0, 38, central->width(), panel_left_->height());
  grid_view_->setGeometry(0, top, central->width(), std::max(0, central->height() - top));
  panel_date_->move(central->width() - panel_date_->width(), 0);
}

void MainWindow::ApplyResizeRule(int grid_client_width) {
  const ResizeWidths widths = ComputeResizeWidths(grid_client_width, panel_left_->width(),
                                                  e_name_->x(), e_vorname_->x(), e_reserve_->x());
  for (int col = 0; col < ProtocolTable::kColCount; ++col) {
    protocol_.Grid().SetColWidth(col, widths.columns[col]);
  }
  e_name_->resize(widths.name_edit, e_name_->height());
  e_vorname_->resize(widths.vorname_edit, e_vorname_->height());
  e_reserve_->resize(widths.reserve_edit, e_reserve_->height());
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
  if (!sb_save_) return;
  const ProtocolActions& b = protocol_.Buttons();
  sb_save_->SetButtonEnabled(b.can_save);
  sb_excel_->SetButtonEnabled(b.can_export_spreadsheet);
  sb_word_->SetButtonEnabled(b.can_export_document);
  sb_word_->setToolTip(QString::fromStdString(b.document_export_hint));
  sb_inet_->SetButtonEnabled(b.can_open_web_page);
  sb_print_->SetButtonEnabled(b.can_print);
  sb_cls_->SetButtonEnabled(b.can_clear);
}

void MainWindow::ApplyIndicator(Barrier barrier) {
  IndicatorImage* image = barrier == Barrier::Start ? image_ls_start_ : image_ls_stop_;
  if (image) image->SetPicture(barriers_->Mark(barrier));
}

}  // namespace bz::app
