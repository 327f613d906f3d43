#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace bz {
class ImpulseCorrections;
class ImpulseJournal;
}  // namespace bz

namespace bz::app {

// The impulse journal, newest impulse on top, unused barrier impulses highlighted. It follows the
// journal live without taking the focus. Enter (or a double click) applies the selected impulse,
// Ctrl+Z takes the last stop back; both ask first.
//
// Object names of its controls: journalTable, journalHint, applyImpulseButton, takeBackButton.
class JournalWindow : public QWidget {
  Q_OBJECT
 public:
  JournalWindow(ImpulseJournal& journal, ImpulseCorrections& corrections, QWidget* parent);

  // The impulse number of the selected row; 0 when none.
  int SelectedImpulse() const;
  void SelectImpulse(int number);

  static const QColor& UnusedColor();

 private:
  void Refresh();
  void UpdateHint();
  void ApplySelected();
  void TakeBack();
  void ReturnKeyboard();

  ImpulseJournal& journal_;
  ImpulseCorrections& corrections_;
  QTableWidget* table_;
  QLabel* hint_;
  QPushButton* apply_;
  QPushButton* take_back_;
};

}  // namespace bz::app
