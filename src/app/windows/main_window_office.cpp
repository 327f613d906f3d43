// The office exports of the protocol toolbar and of the save dialog's document type.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include "office/document_export.h"
#include "office/spreadsheet_export.h"
#include "platform/office_module.h"
#include "protocol/date_time_file_name.h"
#include "windows/main_window.h"

namespace bz::app {

namespace {
// Where the button's document goes: the user's documents folder, else the home folder.
QString DocumentFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}
}  // namespace

AutomationProvider& MainWindow::Automation(const QString& program_folder) {
  if (options_.office_automation) return *options_.office_automation;
  return OfficeAutomation(program_folder);
}

bool MainWindow::RunOfficeExport(std::function<void()> work, std::function<void()> done) {
  if (!office_exports_) office_exports_ = std::make_unique<OfficeExportRunner>(ui_dispatcher_);
  // The export works on its own copies; the window may be gone when it ends.
  QPointer<MainWindow> window(this);
  const bool started = office_exports_->Start(std::move(work), [window, done = std::move(done)] {
    QApplication::restoreOverrideCursor();
    if (window) done();
  });
  if (started) QApplication::setOverrideCursor(Qt::WaitCursor);
  return started;
}

void MainWindow::ExportSpreadsheet() {
  auto error = std::make_shared<std::string>();
  const ProtocolRows rows = session_.Protocol().AllRows();
  const QString program_folder = QCoreApplication::applicationDirPath();
  RunOfficeExport(
      [this, rows, error, program_folder] {
        // No spreadsheet application at all: nothing happens and nothing is said.
        try {
          ExportToSpreadsheet(Automation(program_folder), rows);
        } catch (const AutomationError& e) {
          *error = e.what();
        }
      },
      [this, error] {
        if (!error->empty()) {
          QMessageBox::critical(this, windowTitle(), QString::fromStdString(*error));
        }
      });
}

void MainWindow::ExportDocument(DocumentExportMode mode, const QString& path) {
  DocumentExportRequest request{.mode = mode,
                                .template_path = paths_.WordTemplatePath,
                                .file_name = path.toStdString(),
                                .title = settings_.title,
                                .rows = session_.Protocol().AllRows()};
  auto result = std::make_shared<IoResult>(IoResult::Ok());
  const QString program_folder = QCoreApplication::applicationDirPath();
  RunOfficeExport(
      [this, request = std::move(request), result, program_folder] {
        *result = ExportToDocument(Automation(program_folder), request);
      },
      [this, mode, path, result] {
        // The button's export shows its result in the word processor; the save command says
        // when nothing was saved.
        if (mode == DocumentExportMode::kHidden && !result->ok()) {
          QMessageBox::critical(this, windowTitle(),
                                "Das Protokoll konnte nicht gespeichert werden:\n" + path + "\n\n" +
                                    QString::fromStdString(result->error().reason));
        }
      });
}

void MainWindow::ExportDocumentShown() {
  const QString name = QString::fromStdString(CurrentDateTimeFileName()) + ".doc";
  ExportDocument(DocumentExportMode::kShow, QDir(DocumentFolder()).filePath(name));
}

}  // namespace bz::app
