#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "office/document_export.h"
#include "office/office_export_runner.h"
#include "platform/automation.h"
#include "platform/ui_dispatcher.h"
#include "session/race_session.h"
#include "shell/settings.h"

class QWidget;

namespace bz::app {

class SpeedButtonWidget;

// The office exports of the protocol toolbar (spreadsheet, document) and of the save dialog's
// document type. They run beside the UI thread on copies of the protocol, one at a time, with
// the wait cursor; what went wrong is shown when they end.
class OfficeExportController : public QObject {
  Q_OBJECT
 public:
  struct Widgets {
    QWidget* main_window;  // the messages' parent
    SpeedButtonWidget* spreadsheet_button;
    SpeedButtonWidget* document_button;
  };
  // `automation` drives the office; null: the LibreOffice module beside the executable.
  // `template_path` is the document's template.
  OfficeExportController(RaceSession& session, const Settings& settings, std::string template_path,
                         std::shared_ptr<AutomationProvider> automation, UiDispatcher& ui,
                         Widgets widgets);
  // Waits for an export still running (OfficeExportRunner).
  ~OfficeExportController() override;

  void ExportSpreadsheet();
  // The toolbar's document: a dated file in the documents folder, shown in the word processor.
  void ExportDocumentShown();
  void ExportDocument(DocumentExportMode mode, const QString& path);
  bool Running() const { return runner_ && runner_->Busy(); }
  // On the way out: waits at most `limit` for an export the office is still working on; false
  // when it has not returned by then.
  bool EndsWithin(std::chrono::milliseconds limit) {
    return !runner_ || runner_->WaitForRunningWork(limit);
  }

 private:
  AutomationProvider& Automation(const QString& program_folder);
  bool Run(std::function<void()> work, std::function<void()> done);

  RaceSession& session_;
  const Settings& settings_;
  std::string template_path_;
  std::shared_ptr<AutomationProvider> automation_;
  UiDispatcher& ui_;
  QPointer<QWidget> window_;
  // Last: destroyed first, so that an export still running ends while everything it uses lives.
  std::unique_ptr<OfficeExportRunner> runner_;
};

}  // namespace bz::app
