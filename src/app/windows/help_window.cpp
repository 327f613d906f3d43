/*
 * A separate top-level browser window that loads an HTML help file as UTF-8, or shows a note
 * naming the escaped path when the file cannot be opened.
 */
#include "windows/help_window.h"

#include <QFile>

namespace bz::app {

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
  setWindowFlag(Qt::Window);
  setWindowTitle("Hilfe");
  setOpenExternalLinks(true);
  resize(640, 560);
}

void HelpWindow::ShowContents(const QString& help_path) {
  QFile file(help_path);
  if (file.open(QIODevice::ReadOnly)) {
    setHtml(QString::fromUtf8(file.readAll()));
  } else {
    setHtml("<p>Die Hilfedatei <b>" + help_path.toHtmlEscaped() + "</b> wurde nicht gefunden.</p>");
  }
  // A reused window starts again at the top.
  moveCursor(QTextCursor::Start);
  show();
  raise();
  activateWindow();
}

}  // namespace bz::app
