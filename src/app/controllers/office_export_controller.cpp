/*
 * Runs the spreadsheet and document exports of the protocol through one OfficeExportRunner, made
 * on first use. Each export copies the rows and the program folder on the UI thread and hands a
 * work function and a completion to Run. The work writes into a shared_ptr that the completion
 * reads to report failures. Run restores the wait cursor in the completion and calls the caller's
 * completion only while the main window still exists. Automation prefers the injected provider and
 * otherwise uses the module found in the program folder.
 */
#include "controllers/office_export_controller.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QWidget>

#include "office/spreadsheet_export.h"
#include "platform/office_module.h"
#include "protocol/date_time_file_name.h"
#include "widgets/speed_button_widget.h"

namespace bz::app {

namespace {
// Where the button's document goes: the user's documents folder, else the home folder.
QString DocumentFolder() {
  // The documents location can be empty or name a folder that does not exist; both cases fall back
  // to the home folder.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}
}  // namespace

OfficeExportController::OfficeExportController(RaceSession& session, const Settings& settings,
                                               std::string template_path,
                                               std::shared_ptr<AutomationProvider> automation,
                                               UiDispatcher& ui, Widgets widgets)
    : session_(session),
      settings_(settings),
      template_path_(std::move(template_path)),
      automation_(std::move(automation)),
      ui_(ui),
      window_(widgets.main_window) {
  connect(widgets.spreadsheet_button, &SpeedButtonWidget::clicked, this,
          [this] { ExportSpreadsheet(); });
  connect(widgets.document_button, &SpeedButtonWidget::clicked, this,
          [this] { ExportDocumentShown(); });
}

OfficeExportController::~OfficeExportController() = default;

AutomationProvider& OfficeExportController::Automation(const QString& program_folder) {
  // An injected provider, for example one used in tests, always wins over the module.
  if (automation_) return *automation_;
  return OfficeAutomation(program_folder);
}

bool OfficeExportController::Run(std::function<void()> work, std::function<void()> done) {
  // The runner is kept after its first use, so Running and EndsWithin can see an export that is
  // still going.
  if (!runner_) runner_ = std::make_unique<OfficeExportRunner>(ui_);
  // The export works on its own copies; the window may be gone when it ends.
  QPointer<QWidget> window = window_;
  const bool started = runner_->Start(std::move(work), [window, done = std::move(done)] {
    QApplication::restoreOverrideCursor();
    if (window) done();
  });
  // The cursor is set only when the runner takes the work. A refused start then leaves no override
  // cursor waiting for a restore.
  if (started) QApplication::setOverrideCursor(Qt::WaitCursor);
  return started;
}

void OfficeExportController::ExportSpreadsheet() {
  // Shared between the work and the completion; empty text means the export succeeded.
  auto error = std::make_shared<std::string>();
  // The rows are copied now, so the work never touches the live protocol table.
  const ProtocolRows rows = session_.Protocol().AllRows();
  const QString program_folder = QCoreApplication::applicationDirPath();
  Run(
      [this, rows, error, program_folder] {
        // No spreadsheet application at all: nothing happens and nothing is said.
        try {
          // Only an AutomationError is caught here; its message is kept for the completion to
          // show.
          ExportToSpreadsheet(Automation(program_folder), rows);
        } catch (const AutomationError& e) {
          *error = e.what();
        }
      },
      [this, error] {
        // Runs only while the main window lives, so `window_` is valid for the message box.
        if (!error->empty()) {
          QMessageBox::critical(window_, window_->windowTitle(), QString::fromStdString(*error));
        }
      });
}

void OfficeExportController::ExportDocument(DocumentExportMode mode, const QString& path) {
  DocumentExportRequest request{.mode = mode,
                                .template_path = template_path_,
                                .file_name = path.toStdString(),
                                .title = settings_.title,
                                .rows = session_.Protocol().AllRows()};
  // It starts as Ok and is overwritten by the work's result before the completion reads it.
  auto result = std::make_shared<IoResult>(IoResult::Ok());
  const QString program_folder = QCoreApplication::applicationDirPath();
  Run([this, request = std::move(request), result,
       program_folder] { *result = ExportToDocument(Automation(program_folder), request); },
      [this, mode, path, result] {
        // The button's export shows its result in the word processor; the save command says
        // when nothing was saved.
        if (mode == DocumentExportMode::kHidden && !result->ok()) {
          QMessageBox::critical(window_, window_->windowTitle(),
                                "Das Protokoll konnte nicht gespeichert werden:\n" + path + "\n\n" +
                                    QString::fromStdString(result->error().reason));
        }
      });
}

void OfficeExportController::ExportDocumentShown() {
  // The name comes from the current date and time plus ".doc", placed in DocumentFolder.
  const QString name = QString::fromStdString(CurrentDateTimeFileName()) + ".doc";
  ExportDocument(DocumentExportMode::kShow, QDir(DocumentFolder()).filePath(name));
}

}  // namespace bz::app
