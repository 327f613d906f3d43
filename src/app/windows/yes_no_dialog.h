#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace bz::app {

// The shared yes/no question: "Ja" has the focus, "Nein" answers Escape, and
// only "Ja" counts as consent.
//
// Object names of its controls: questionLabel, yesButton, noButton.
class YesNoDialog : public QDialog {
  Q_OBJECT
 public:
  YesNoDialog(const QString& title, QWidget* parent);

  void SetQuestion(const QString& text);
  QString Question() const;
  // Shows the dialog modally over the parent; true only for "Ja".
  bool Ask(const QString& question);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* label_;
  QPushButton* yes_;
  QPushButton* no_;
};

}  // namespace bz::app
