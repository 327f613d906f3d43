/*
 * A red label stays hidden until a backup write fails; each result then either hides it or shows
 * the failure's reason, with the path as its tooltip.
 */
#include "widgets/backup_failed_mark.h"

namespace bz::app {

BackupFailedMark::BackupFailedMark(QWidget* parent) : QLabel(parent) {
  setObjectName("backupFailedMark");
  setStyleSheet(
      "QLabel { color: white; background-color: rgb(204, 0, 0); font-weight: bold; "
      "padding: 2px 6px; }");
  hide();
}

void BackupFailedMark::ShowResult(const IoResult& result) {
  if (result) {
    hide();
    return;
  }
  setText("Sicherung fehlgeschlagen: " + QString::fromStdString(result.error().reason));
  setToolTip(QString::fromStdString(result.error().path));
  adjustSize();
  // Kept above its sibling widgets.
  raise();
  show();
}

}  // namespace bz::app
