/*
 * The controller ties the toolbar's file buttons and the starter list controls to the race
 * session. Each button calls a private handler that shows a Qt dialog and passes the chosen path
 * to a public worker (LoadStarterListFile, SaveProtocolText, OpenProtocolFile, WriteWebPage). That
 * worker reports any failure in a message box and returns false. Changes to the starter list come
 * back through its OnChanged event into RefreshStarterControls, which redraws the label, the step
 * buttons and the drop-down. The save and open dialogs share last_protocol_folder_: a save or open
 * sets it, and ProtocolFolder reads it.
 */
#include "controllers/protocol_files_controller.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>

#include "controllers/office_export_controller.h"
#include "protocol/date_time_file_name.h"
#include "protocol/file_io.h"
#include "protocol/protocol_file.h"
#include "protocol/text_encoding.h"
#include "protocol/web_page.h"
#include "shell/save_dialog_choice.h"
#include "widgets/speed_button_widget.h"
#include "windows/protocol_printout.h"

namespace bz::app {

namespace {

// "Name (*.txt)|*.txt|..." as a Qt file-dialog filter list.
QStringList QtFilters(const std::string& filter) {
  QStringList out;
  // Only each entry's display name is kept; OpenProtocol joins the names with ";;", the separator
  // Qt's file dialogs expect between filters.
  for (const FilterEntry& entry : ParseDialogFilter(filter)) {
    out << QString::fromStdString(entry.name);
  }
  return out;
}

}  // namespace

ProtocolFilesController::ProtocolFilesController(RaceSession& session, Settings& settings,
                                                 const AppPaths& paths,
                                                 const FileTypeNames& file_type_names,
                                                 QString executable_path, QString user_data_folder,
                                                 OfficeExportController& office_exports,
                                                 Widgets widgets)
    : session_(session),
      settings_(settings),
      paths_(paths),
      file_type_names_(file_type_names),
      executable_path_(std::move(executable_path)),
      user_data_folder_(std::move(user_data_folder)),
      office_exports_(office_exports),
      w_(widgets) {
  // The controls are redrawn from the list whenever it raises OnChanged; the step and drop-down
  // handlers below only change the list and never touch the widgets themselves.
  session_.Starters().OnChanged += [this](StarterList&) { RefreshStarterControls(); };
  connect(w_.save_button, &SpeedButtonWidget::clicked, this, [this] { SaveProtocol(); });
  connect(w_.open_button, &SpeedButtonWidget::clicked, this, [this] { OpenProtocol(); });
  connect(w_.web_page_button, &SpeedButtonWidget::clicked, this, [this] { OpenWebPage(); });
  connect(w_.print_button, &SpeedButtonWidget::clicked, this, [this] { PrintWebPage(); });
  connect(w_.open_starters_button, &SpeedButtonWidget::clicked, this,
          [this] { LoadStarterList(); });
  connect(w_.previous_starter_button, &SpeedButtonWidget::clicked, this,
          [this] { session_.Starters().StepStarters(-1); });
  connect(w_.next_starter_button, &SpeedButtonWidget::clicked, this,
          [this] { session_.Starters().StepStarters(1); });
  // Closing the drop-down list selects the chosen racer.
  connect(w_.start_number_box, &QComboBox::activated, this, [this](int index) {
    // Without a drop-down on offer the box holds no items (see RefreshStarterControls), so an
    // index from it would match no entry and is ignored.
    if (session_.Starters().OffersDropDown()) session_.Starters().ChooseEntry(index);
  });
}

QString ProtocolFilesController::ProtocolFolder() const {
  // The program folder is read-only once installed: the folder last used, else the documents.
  if (!last_protocol_folder_.isEmpty()) return last_protocol_folder_;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void ProtocolFilesController::RefreshStarterControls() {
  // A null previous button means the widgets were not set; the other widget pointers are used
  // unchecked below, so they are expected to be set together with it.
  if (!w_.previous_starter_button) return;
  w_.previous_starter_button->SetButtonEnabled(session_.Starters().CanStepBack());
  w_.next_starter_button->SetButtonEnabled(session_.Starters().CanStepForward());
  w_.starter_position_label->setText(QString::fromStdString(session_.Starters().PositionText()));
  w_.starter_position_label->setEnabled(session_.Starters().PositionEnabled());
  // The drop-down lists one entry per racer, once a list is loaded.
  const QString shown = w_.start_number_box->currentText();
  QStringList entries;
  for (const std::string& entry : session_.Starters().Entries())
    entries << QString::fromStdString(entry);
  QStringList current;
  for (int i = 0; i < w_.start_number_box->count(); ++i)
    current << w_.start_number_box->itemText(i);
  // Items are rebuilt only when the entry texts differ, so a refresh that only moves the position
  // leaves the box's items and selection alone.
  if (current != entries) {
    // Keeps the box's signals silent while it is emptied and refilled, until the blocker leaves
    // scope at the end of this block.
    const QSignalBlocker block(w_.start_number_box);
    w_.start_number_box->clear();
    // Without a drop-down the box stays empty; the empty item list then still differs from the
    // entries, so every later refresh clears it again, which leaves it empty.
    if (session_.Starters().OffersDropDown()) w_.start_number_box->addItems(entries);
    w_.start_number_box->setEditText(shown);
  }
}

bool ProtocolFilesController::LoadStarterListFile(const QString& path) {
  const std::string file = path.toStdString();
  const IoResult loaded = session_.Starters().LoadFromFile(file);
  // The starter list's own error text is shown, and the controls are not refreshed here.
  if (!loaded) {
    QMessageBox::warning(w_.main_window, w_.main_window->windowTitle(),
                         QString::fromStdString(StarterList::OpenErrorText(loaded.error())));
    return false;
  }
  RefreshStarterControls();
  return true;
}

void ProtocolFilesController::LoadStarterList() {
  // The dialog starts in the program folder and offers only .txt files; a cancelled dialog returns
  // an empty path, which the next line skips.
  const QString path = QFileDialog::getOpenFileName(w_.main_window, QString(),
                                                    QString::fromStdString(paths_.program_folder),
                                                    "Tabstopp-getrennt (*.txt)");
  if (!path.isEmpty()) LoadStarterListFile(path);
}

void ProtocolFilesController::SaveProtocol() {
  // The document needs its template; without one the dialog does not offer the type.
  const bool document_available =
      QFileInfo(QString::fromStdString(paths_.document_template_path)).isFile();
  const std::vector<SaveDialogEntry> entries =
      SaveDialogEntries(file_type_names_, document_available);
  QStringList filters;
  for (const SaveDialogEntry& entry : entries) filters << QString::fromStdString(entry.name);
  // filters is built in the same order as entries, so a filter's position is its entry's position;
  // a name not in the list falls back to Text.
  const auto type_of = [&entries, &filters](const QString& filter) {
    const qsizetype index = filters.indexOf(filter);
    return index < 0 ? SaveFileType::Text : entries[static_cast<size_t>(index)].type;
  };
  QFileDialog dialog(w_.main_window);
  dialog.setObjectName("saveProtocolDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDirectory(ProtocolFolder());
  dialog.setNameFilters(filters);
  // A name typed without a suffix gets the one of the chosen type (so that the dialog asks
  // before it replaces that file).
  const auto follow_type = [&dialog, &type_of](const QString& chosen) {
    // The chosen filter decides the default suffix: with the Text filter chosen, SaveDialogSuffix
    // gets Text's value, and a typed name without a suffix gets that suffix.
    dialog.setDefaultSuffix(QString::fromUtf8(SaveDialogSuffix(static_cast<int>(type_of(chosen)))));
  };
  // Qt emits filterSelected only when the operator switches filters; the connection's context is
  // the dialog itself, so it ends with the dialog, before the captured references go out of scope.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, follow_type);
  // PresetSaveDialogEntry turns the stored setting into a position in entries; QStringList::value
  // gives an empty name for a position out of range, and type_of then treats that as Text.
  const QString preset = filters.value(
      static_cast<qsizetype>(PresetSaveDialogEntry(entries, settings_.save_filter_index)));
  dialog.selectNameFilter(preset);
  // Selecting the filter by code raises no filterSelected, so the suffix for the preset is set by
  // hand.
  follow_type(preset);
  dialog.selectFile(QString::fromStdString(CurrentDateTimeFileName()));
  // A cancelled dialog changes nothing: neither the stored type nor the remembered folder.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString chosen_filter = dialog.selectedNameFilter();
  if (filters.contains(chosen_filter)) {
    // What is stored is the file type's value, not the filter's position; PresetSaveDialogEntry
    // maps it back to a position next time.
    settings_.save_filter_index = static_cast<int>(type_of(chosen_filter));
  }
  last_protocol_folder_ = dialog.directory().absolutePath();
  // A known suffix typed by the operator chooses the type.
  const SaveTarget target = ResolveSaveTarget(dialog.selectedFiles().first().toStdString(),
                                              type_of(chosen_filter), document_available);
  switch (target.type) {
    case SaveFileType::Document:
      office_exports_.ExportDocument(DocumentExportMode::kHidden,
                                     QString::fromStdString(target.path));
      break;
    case SaveFileType::WebPage:
      // The page is written straight to the chosen path with all protocol rows; a failure names
      // that path in its message.
      if (!WriteProtocolWebPage(target.path, paths_.title, session_.Protocol().AllRows())) {
        QMessageBox::critical(w_.main_window, w_.main_window->windowTitle(),
                              QString::fromStdString(WebPageWriteErrorText(target.path)));
      }
      break;
    case SaveFileType::Text:
      // SaveProtocolText shows its own message on failure, so its result is not needed here.
      SaveProtocolText(QString::fromStdString(target.path));
      break;
  }
}

bool ProtocolFilesController::SaveProtocolText(const QString& path) {
  const IoResult saved = WriteProtocolFile(path.toStdString(), session_.Protocol().AllRows());
  if (saved) return true;
  // The old file, if any, is still whole.
  QMessageBox::critical(w_.main_window, w_.main_window->windowTitle(),
                        "Das Protokoll konnte nicht gespeichert werden:\n" + path + "\n\n" +
                            QString::fromStdString(saved.error().Describe()));
  return false;
}

// The write that matters most: without it the protocol lives only in this window. The operator
// learns where and why before the program ends, and may keep the protocol elsewhere.
void ProtocolFilesController::ReportFailedLastBackup(const IoError& error, bool tell_operator) {
  // The text is built once and serves both the stderr line and the message box.
  const QString text = "Die letzte Sicherung konnte nicht geschrieben werden:\n" +
                       QString::fromStdString(error.path) + "\n\n" +
                       QString::fromStdString(error.reason);
  // Without an operator to ask, the text goes to stderr in the local 8-bit encoding and nothing is
  // saved.
  if (!tell_operator) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return;
  }
  // The question is asked again after a cancelled save dialog or a failed save (SaveProtocolText
  // has already shown why). The loop ends only on a successful save or an answer other than save.
  for (;;) {
    QMessageBox box(QMessageBox::Critical, w_.main_window->windowTitle(),
                    text + "\n\nDas Protokoll an anderer Stelle speichern?", QMessageBox::NoButton,
                    w_.main_window);
    QPushButton* save = box.addButton("Speichern unter...", QMessageBox::AcceptRole);
    box.addButton("Beenden", QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.exec();
    // Any answer other than save, including closing the box, lets the program end without the
    // protocol.
    if (box.clickedButton() != save) return;
    QFileDialog dialog(w_.main_window);
    dialog.setObjectName("saveLastBackupDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(ProtocolFolder());
    // Only the text format is offered here, and a name typed without a suffix gets ".txt".
    dialog.setNameFilter(QString::fromStdString(file_type_names_.text) + " (*.txt)");
    dialog.setDefaultSuffix("txt");
    dialog.selectFile(QString::fromStdString(CurrentDateTimeFileName()));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() &&
        SaveProtocolText(dialog.selectedFiles().first())) {
      return;
    }
  }
}

void ProtocolFilesController::OpenProtocol() {
  const QString path =
      QFileDialog::getOpenFileName(w_.main_window, QString(), ProtocolFolder(),
                                   QtFilters(OpenDialogFilter(file_type_names_)).join(";;"));
  if (path.isEmpty()) return;
  // The folder is remembered as soon as a file is chosen, even if reading or parsing it fails
  // below.
  last_protocol_folder_ = QFileInfo(path).absolutePath();
  OpenProtocolFile(path);
}

bool ProtocolFilesController::OpenProtocolFile(const QString& path) {
  // A FIFO or a device would block the program, a huge file would be read whole: both are
  // refused before anything is read. A file that cannot be read leaves the protocol as it was.
  const IoResultOf<std::string> bytes =
      ReadChosenFileBytes(path.toStdString(), kMaxChosenFileBytes);
  if (!bytes) {
    QMessageBox::warning(w_.main_window, w_.main_window->windowTitle(),
                         "Die Datei kann nicht als Protokoll geöffnet werden:\n" + path + "\n\n" +
                             QString::fromStdString(bytes.error().Describe()));
    return false;
  }
  const std::optional<ProtocolRows> rows =
      ParseProtocolFile(*bytes, session_.Protocol().Grid().ColCount());
  if (!rows) {
    QMessageBox::warning(w_.main_window, w_.main_window->windowTitle(),
                         "Die Datei kann nicht als Protokoll geöffnet werden:\n" + path + "\n\n" +
                             QString::fromUtf8(kNotTextReason));
    return false;
  }
  // Rows are replaced only after both the read and the parse have succeeded.
  session_.Protocol().ReplaceDataRows(*rows);
  return true;
}

std::string ProtocolFilesController::WebPagePath() const {
  // The executable's name with ".html", in the current folder.
  return DefaultWebPageName(QFileInfo(executable_path_).fileName().toStdString());
}

bool ProtocolFilesController::WriteWebPage(QString& written_path) {
  // The page goes to WebPagePath, with user_data_folder_ as the other place; on success the result
  // holds the path actually written.
  const IoResultOf<std::string> written = WriteProtocolWebPageOrFallBack(
      WebPagePath(), user_data_folder_.toStdString(), paths_.title, session_.Protocol().AllRows());
  if (!written) {
    QMessageBox::critical(w_.main_window, w_.main_window->windowTitle(),
                          QString::fromStdString(WebPageWriteErrorText(written.error().path)));
    return false;
  }
  const QFileInfo page(QString::fromStdString(*written));
  // A written path that is not a regular file ends here with false, without a message.
  if (!page.isFile()) return false;
  // OpenWebPage needs an absolute path, because it builds a file URL from it.
  written_path = page.absoluteFilePath();
  return true;
}

void ProtocolFilesController::OpenWebPage() {
  QString page;
  if (WriteWebPage(page)) QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void ProtocolFilesController::PrintWebPage() {
  QString page;
  // The page is written first, and a failed write ends here before the printer dialog; the
  // printout itself is painted from the rows by PrintProtocolTo.
  if (!WriteWebPage(page)) return;
  QPrinter printer;
  QPrintDialog dialog(&printer, w_.main_window);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintProtocolTo(printer);
}

void ProtocolFilesController::PrintProtocolTo(QPrinter& printer) const {
  // Painted rather than the page handed to a text document: that one cannot scale the page's
  // column widths, which add up to 145 %, and prints one digit a line.
  PrintProtocol(printer, QString::fromStdString(paths_.title), session_.Protocol().AllRows());
}

}  // namespace bz::app
