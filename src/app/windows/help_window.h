#pragma once

#include <QTextBrowser>

namespace bz::app {

// Shows the program's help text, an HTML file beside the executable.
class HelpWindow : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // Opens the help file at its contents; a missing file shows a short note.
  void ShowContents(const QString& help_path);
};

}  // namespace bz::app
