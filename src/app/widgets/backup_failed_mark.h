#pragma once

#include <QLabel>

#include "platform/io_result.h"

namespace bz::app {

// The red mark that tells the operator the automatic backup is not being written:
// "Sicherung fehlgeschlagen: <reason>", the backup's path in its tooltip. Hidden while the backup
// is written. Object name "backupFailedMark".
class BackupFailedMark : public QLabel {
 public:
  explicit BackupFailedMark(QWidget* parent = nullptr);

  // Shows the failure of the last backup write, or hides the mark after a success.
  void ShowResult(const IoResult& result);
};

}  // namespace bz::app
