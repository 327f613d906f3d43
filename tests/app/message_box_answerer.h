#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace bz::app::test {

// Answers every message box that comes up, keeping its text: by the button with the text given to
// ClickButton when the box has one, else by accepting it. A file dialog that comes up is answered
// with the file given to ChooseFile, or cancelled.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts_ << box->text();
        for (QAbstractButton* button : box->buttons()) {
          if (!button_.isEmpty() && button->text() == button_) {
            button->click();
            return;
          }
        }
        box->accept();
      } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        file_dialogs_ << dialog->objectName();
        if (file_.isEmpty()) {
          dialog->reject();
          return;
        }
        dialog->selectFile(file_);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as "Speichern" does
      }
    });
    timer_.start();
  }
  const QStringList& Texts() const { return texts_; }
  void ClickButton(const QString& text) { button_ = text; }
  void ChooseFile(const QString& path) { file_ = path; }
  // The object names of the file dialogs answered so far.
  const QStringList& FileDialogs() const { return file_dialogs_; }

 private:
  QTimer timer_;
  QStringList texts_;
  QString button_;
  QString file_;
  QStringList file_dialogs_;
};

}  // namespace bz::app::test
