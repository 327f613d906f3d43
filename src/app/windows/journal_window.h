#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;

namespace bz {
class ImpulseCorrections;
class ImpulseJournal;
}  // namespace bz

namespace bz::app {

// The impulse journal, newest impulse on top, unused barrier impulses highlighted. It follows the
// journal live without taking the focus. Enter (or a double click) applies the selected impulse,
// Ctrl+Z takes the latest change of a finished result back (a stop, an accident, a new start of a
// number), latest first; both ask first. The journal can be printed and saved as text or
// as a web page.
//
// Object names of its controls: journalTable, journalHint, applyImpulseButton, takeBackButton,
// printJournalButton, saveJournalButton.
class JournalWindow : public QWidget {
  Q_OBJECT
 public:
  // `title` heads the printed and saved web page.
  JournalWindow(ImpulseJournal& journal, ImpulseCorrections& corrections, std::string title,
                QWidget* parent);

  // The impulse number of the selected row; 0 when none.
  int SelectedImpulse() const;
  void SelectImpulse(int number);

  static const QColor& UnusedColor();

  // Writes the journal to `path`: a web page for a name ending in ".html" or ".htm", else text.
  // A failure is shown to the operator and gives false.
  bool SaveTo(const QString& path);
  void PrintTo(QPrinter& printer) const;

 private:
  void Refresh();
  void UpdateHint();
  void ApplySelected();
  void TakeBack();
  void ReturnKeyboard();
  void AskAndSave();
  void AskAndPrint();

  ImpulseJournal& journal_;
  ImpulseCorrections& corrections_;
  QTableWidget* table_;
  QLabel* hint_;
  QPushButton* apply_;
  QPushButton* take_back_;
  std::string title_;
};

}  // namespace bz::app
