/*
 * Builds the question dialog from controls placed at fixed pixel positions in a fixed 222 by 94
 * window, and answers it modally: Ask puts the question into the label and runs exec, and only the
 * accept from "Ja" gives true. Each time the dialog is shown it centres itself over its parent's
 * frame, kept inside that screen's available area, and puts the focus on "Ja".
 */
#include "windows/yes_no_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace bz::app {

YesNoDialog::YesNoDialog(const QString& title, QWidget* parent) : QDialog(parent) {
  setWindowTitle(title);
  // A title and close button only; closing the window rejects, like "Nein".
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(222, 94);

  auto* icon = new QLabel(this);
  icon->setGeometry(4, 14, 32, 32);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

  label_ = new QLabel("?", this);
  label_->setObjectName("questionLabel");
  label_->setGeometry(40, 6, 169, 49);
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);

  yes_ = new QPushButton("Ja", this);
  yes_->setObjectName("yesButton");
  yes_->setGeometry(39, 60, 75, 25);
  yes_->setAutoDefault(false);
  yes_->setDefault(false);
  no_ = new QPushButton("Nein", this);
  no_->setObjectName("noButton");
  no_->setGeometry(135, 60, 75, 25);
  no_->setAutoDefault(false);
  no_->setDefault(false);
  setTabOrder(yes_, no_);

  connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
  connect(no_, &QPushButton::clicked, this, &QDialog::reject);  // Escape rejects too
}

void YesNoDialog::SetQuestion(const QString& text) {
  label_->setText(text);
}
QString YesNoDialog::Question() const {
  return label_->text();
}

bool YesNoDialog::Ask(const QString& question) {
  SetQuestion(question);
  return exec() == QDialog::Accepted;
}

void YesNoDialog::showEvent(QShowEvent* event) {
  // Centred over the main window, on its monitor.
  if (QWidget* owner = parentWidget()) {
    const QRect frame = owner->frameGeometry();
    QRect target(QPoint(0, 0), size());
    target.moveCenter(frame.center());
    if (QScreen* screen = owner->screen()) {
      const QRect area = screen->availableGeometry();
      // Keeps the whole dialog on the screen: a parent centred at x 1900 on a screen 1920 pixels
      // wide would put the left edge at 1790, which is clamped here to 1697.
      target.moveLeft(std::clamp(target.left(), area.left(), area.right() - target.width()));
      target.moveTop(std::clamp(target.top(), area.top(), area.bottom() - target.height()));
    }
    move(target.topLeft());
  }
  QDialog::showEvent(event);
  // This comes after the base handling, so every showing starts with "Ja" focused.
  yes_->setFocus(Qt::OtherFocusReason);
}

}  // namespace bz::app
