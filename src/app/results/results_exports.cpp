// The results list out of the program: printed, as PDF and as the web page.
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include "results/results_controller.h"
#include "results/results_page.h"
#include "results/results_printout.h"
#include "results/results_window.h"

namespace bz::app {
namespace {

// Sets A4 portrait with 15 mm margins left and right and 12 mm top and bottom. Both printer and
// PDF writer go through here, so both lay the list out in the same area.
void UseA4(QPagedPaintDevice& device) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter));
}

}  // namespace

// Gives today's date on this machine, with two-digit day and month and four-digit year, separated
// by dots.
QString ResultsController::DateText() const {
  return QDate::currentDate().toString("dd.MM.yyyy");
}

QString ResultsController::ExportBaseName() const {
  // The event title names the files where it can: without characters a file name cannot hold on
  // the club's other machines.
  QString title = QString::fromStdString(setup_.race_title ? setup_.race_title() : std::string());
  // Drops these characters and control characters below 0x20. For example, "Cup: Lauf 1/2" becomes
  // "Cup Lauf 12".
  static const QString kForbidden = "/\\:*?\"<>|";
  QString name;
  for (const QChar ch : title) {
    if (!kForbidden.contains(ch) && ch.unicode() >= 0x20) name += ch;
  }
  name = name.trimmed();
  // An empty title, or one made only of dropped characters, falls back to the program's title.
  if (name.isEmpty()) name = QString::fromStdString(setup_.app_title);
  return name + "-Ergebnisse";
}

// Returns the folder of the last PDF or web page saved in this session, else the user's documents
// folder.
QString ResultsController::ExportFolder() const {
  if (!last_export_folder_.isEmpty()) return last_export_folder_;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool ResultsController::PaintTo(QPagedPaintDevice& device) {
  const QString title =
      QString::fromStdString(setup_.race_title ? setup_.race_title() : setup_.app_title);
  return PaintClassResults(device, title, DateText(), *Race(), *Ranked());
}

void ResultsController::Print() {
  // The QPointer is null once the window has been deleted, so dialogs then hang off the main
  // window.
  QWidget* parent = window_ ? static_cast<QWidget*>(window_) : setup_.owner;
  QPrinter printer;
  UseA4(printer);
  printer.setDocName(ExportBaseName());
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName("resultsPrintDialog");
  // A cancelled dialog prints nothing, and PaintTo's result is not reported here.
  if (dialog.exec() != QDialog::Accepted) return;
  PaintTo(printer);
}

void ResultsController::SavePdf() {
  QWidget* parent = window_ ? static_cast<QWidget*>(window_) : setup_.owner;
  const QString path =
      QFileDialog::getSaveFileName(parent, "Ergebnisse als PDF",
                                   ExportFolder() + "/" + ExportBaseName() + ".pdf", "PDF (*.pdf)");
  if (path.isEmpty()) return;
  // The folder is remembered only after a path was chosen, so a cancel keeps the previous one.
  last_export_folder_ = QFileInfo(path).absolutePath();
  QPdfWriter writer(path);
  writer.setTitle(ExportBaseName());
  writer.setCreator(QString::fromStdString(setup_.app_title));
  // Layout is measured against the device, so 300 dpi sets the pixel grid the page is laid out in.
  writer.setResolution(300);
  UseA4(writer);
  if (!PaintTo(writer)) {
    QMessageBox::warning(parent, QString::fromStdString(setup_.app_title),
                         "Die PDF-Datei konnte nicht geschrieben werden:\n" + path);
  }
}

QString ResultsController::WriteWebPageTo(const QString& path) {
  const std::string title = setup_.race_title ? setup_.race_title() : setup_.app_title;
  const IoResult written = WriteClassResultsPage(path.toStdString(), title,
                                                 DateText().toStdString(), *Race(), *Ranked());
  // Returns an empty text on success. This is the part SaveWebPage uses once it has a path, so the
  // page can be written without a dialog.
  if (written) return {};
  return "Die Webseite konnte nicht geschrieben werden:\n" +
         QString::fromStdString(written.error().Describe());
}

void ResultsController::SaveWebPage() {
  QWidget* parent = window_ ? static_cast<QWidget*>(window_) : setup_.owner;
  const QString path = QFileDialog::getSaveFileName(
      parent, "Ergebnisse als Webseite", ExportFolder() + "/" + ExportBaseName() + ".html",
      "Webseite (*.html)");
  if (path.isEmpty()) return;
  last_export_folder_ = QFileInfo(path).absolutePath();
  const QString failure = WriteWebPageTo(path);
  if (!failure.isEmpty()) {
    QMessageBox::warning(parent, QString::fromStdString(setup_.app_title), failure);
  }
}

}  // namespace bz::app
