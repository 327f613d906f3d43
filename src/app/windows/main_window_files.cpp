// The protocol on disk: the automatic backup, saving and loading, the web
// page, and the starter list.
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include "protocol/date_time_file_name.h"
#include "protocol/protocol_file.h"
#include "protocol/web_page.h"
#include "shell/file_type_names.h"
#include "widgets/sort_grid_view.h"
#include "widgets/speed_button_widget.h"
#include "windows/main_window.h"

namespace bz::app {

namespace {

// "Name (*.txt)|*.txt|..." as a Qt file-dialog filter list.
QStringList QtFilters(const std::string& filter) {
  QStringList out;
  for (const FilterEntry& entry : ParseDialogFilter(filter)) {
    out << QString::fromStdString(entry.name);
  }
  return out;
}

}  // namespace

// Connects the starter list to the rest of the window: column headers go into the protocol grid,
// start numbers go to the lanes, and changes refresh the starter controls. The race control also
// picks starters through this list, so starters_ must exist before the race calls SelectStarter.
void MainWindow::CreateStarterList() {
  starters_ = std::make_unique<StarterList>(&racer_fields_);
  // The header text goes into row 0 of the grid. The view may not be built yet, so it is refreshed
  // only when it exists.
  starters_->OnSetHead = [this](StarterList&, int col, const std::string& text) {
    protocol_.Grid().SetCell(col, 0, text);
    if (grid_view_) grid_view_->Refresh();
  };
  starters_->OnLaneNumber = [this](StarterList&, int lane, bool ready, int number) {
    LaneTimer& frame = Lane(lane);
    // A ready number is the lane's next starter; otherwise it becomes the lane's current start
    // number.
    if (ready) {
      frame.SetNextStartNumber(number);
    } else {
      frame.SetCurrentStartNumber(number);
    }
  };
  starters_->OnChanged = [this](StarterList&) { RefreshStarterControls(); };
  race_->SelectStarter = [this](int number) { return starters_->SelectStarter(number); };
}

void MainWindow::RefreshStarterControls() {
  // This also runs before the controls are built. Only previous_starter_button_ is checked; the
  // other controls are used as if they were built together with it.
  if (!previous_starter_button_) return;
  previous_starter_button_->SetButtonEnabled(starters_->CanStepBack());
  next_starter_button_->SetButtonEnabled(starters_->CanStepForward());
  starter_position_label_->setText(QString::fromStdString(starters_->PositionText()));
  starter_position_label_->setEnabled(starters_->PositionEnabled());
  // The drop-down lists one entry per racer, once a list is loaded.
  const QString shown = start_number_box_->currentText();
  QStringList entries;
  for (const std::string& entry : starters_->Entries()) entries << QString::fromStdString(entry);
  QStringList current;
  for (int i = 0; i < start_number_box_->count(); ++i) current << start_number_box_->itemText(i);
  // The items are rebuilt only when they differ, so a refresh does not disturb the operator's
  // typing. The blocker keeps clear() and addItems() from firing the box's change signals, and
  // setEditText puts back the text shown before.
  if (current != entries) {
    const QSignalBlocker block(start_number_box_);
    start_number_box_->clear();
    // When the list offers no drop-down, the box stays empty. The comparison then still differs
    // whenever there are entries, so each refresh clears it again.
    if (starters_->OffersDropDown()) start_number_box_->addItems(entries);
    start_number_box_->setEditText(shown);
  }
}

bool MainWindow::LoadStarterListFile(const QString& path) {
  const std::string file = path.toStdString();
  if (!starters_->LoadFromFile(file)) {
    QMessageBox::warning(this, windowTitle(),
                         QString::fromStdString(StarterList::OpenErrorText(file)));
    return false;
  }
  RefreshStarterControls();
  return true;
}

void MainWindow::LoadStarterList() {
  const QString path = QFileDialog::getOpenFileName(
      this, QString(), QString::fromStdString(paths_.program_folder), "Tabstopp-getrennt (*.txt)");
  // A cancelled dialog gives an empty path, and nothing is loaded.
  if (!path.isEmpty()) LoadStarterListFile(path);
}

void MainWindow::LoadBackupAtStart() {
  // The user data folder is passed along for the case where the program folder cannot hold the
  // backup.
  backup_path_ =
      BackupFilePath(paths_.program_folder, paths_.title, options_.user_data_folder.toStdString());
  if (auto rows = ReadProtocolFile(backup_path_, protocol_.Grid().ColCount())) {
    protocol_.ReplaceDataRows(*rows);
  }
  // The writer is created only after the old backup has been read into the protocol.
  backup_ = std::make_unique<BackupWriter>(backup_path_);
}

// Every change of the protocol reaches the backup. A command changes the table
// several times; the copy is taken once, after the command, and written by the
// backup's own thread.
void MainWindow::ScheduleBackup() {
  // Coalesces changes. Five table changes within one command set the flag once, schedule one
  // zero-delay call, and submit the final rows once.
  if (backup_scheduled_ || !backup_) return;
  backup_scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    backup_scheduled_ = false;
    // After Shutdown, nothing more is submitted.
    if (backup_ && !shut_down_) backup_->Submit(protocol_.AllRows());
  });
}

void MainWindow::SaveProtocol() {
  const std::string filter = SaveDialogFilter(file_type_names_);
  const QStringList filters = QtFilters(filter);
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("txt");
  dialog.setDirectory(QString::fromStdString(paths_.program_folder));
  dialog.setNameFilters(filters);
  // The stored index is 1-based. A stored 0 becomes 1, and a stored 5 with three filters becomes
  // 3.
  const int preset = std::clamp(settings_.save_filter_index, 1, static_cast<int>(filters.size()));
  dialog.selectNameFilter(filters.value(preset - 1));
  dialog.selectFile(QString::fromStdString(CurrentDateTimeFileName()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // indexOf gives -1 for an unknown filter, so chosen is 0. The setting then stays unchanged, and
  // the default case writes a text file.
  const int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (chosen >= 1) settings_.save_filter_index = chosen;
  const std::string path = dialog.selectedFiles().first().toStdString();
  switch (chosen) {
    // The second filter only shows this message; nothing is written.
    case 2:
      QMessageBox::information(this, windowTitle(),
                               "Die Ausgabe an die Textverarbeitung ist in dieser Version nicht "
                               "enthalten. Bitte als Textdatei oder Webseite speichern.");
      break;
    case 3:
      if (!WriteProtocolWebPage(path, paths_.title, protocol_.AllRows())) {
        QMessageBox::critical(this, windowTitle(),
                              QString::fromStdString(WebPageWriteErrorText(path)));
      }
      break;
    default:
      // A failed save gives no message yet.
      static_cast<void>(WriteProtocolFile(path, protocol_.AllRows()));
      break;
  }
}

void MainWindow::OpenProtocol() {
  const QString path =
      QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(paths_.program_folder),
                                   QtFilters(OpenDialogFilter(file_type_names_)).join(";;"));
  if (path.isEmpty()) return;
  // A file that cannot be read leaves the protocol as it was.
  if (auto rows = ReadProtocolFile(path.toStdString(), protocol_.Grid().ColCount())) {
    protocol_.ReplaceDataRows(*rows);
  }
}

std::string MainWindow::WebPagePath() const {
  // The executable's name with ".html", in the current folder.
  return DefaultWebPageName(QFileInfo(options_.executable_path).fileName().toStdString());
}

bool MainWindow::WriteWebPage(QString& written_path) {
  const std::string path = WebPagePath();
  // Success is judged afterwards by whether a file exists at the path, not by the write's result.
  if (!WriteProtocolWebPage(path, paths_.title, protocol_.AllRows())) {
    QMessageBox::critical(this, windowTitle(), QString::fromStdString(WebPageWriteErrorText(path)));
  }
  const QFileInfo page(QString::fromStdString(path));
  if (!page.isFile()) return false;
  // The absolute path is returned because WebPagePath is relative to the current folder.
  written_path = page.absoluteFilePath();
  return true;
}

void MainWindow::OpenWebPage() {
  QString page;
  // Opens the page with the desktop's handler for local files.
  if (WriteWebPage(page)) QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void MainWindow::PrintWebPage() {
  QString page;
  if (!WriteWebPage(page)) return;
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  // A cancelled print dialog leaves the page written but prints nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  QFile file(page);
  if (!file.open(QIODevice::ReadOnly)) return;
  QTextDocument document;
  // The file's bytes are taken as Latin-1 text before being parsed as HTML.
  document.setHtml(QString::fromLatin1(file.readAll()));
  document.print(&printer);
}

}  // namespace bz::app
