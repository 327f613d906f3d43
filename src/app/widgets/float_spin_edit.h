#pragma once

#include <QLineEdit>
#include <functional>

#include "controls/float_edit.h"
#include "platform/qt_timer_service.h"

namespace bz::app {

class FloatSpinButtons;

// SpinFloatEdit on screen: a single-line field for one decimal number with
// a pair of up/down buttons at its right edge. Every rule (typing, Escape,
// arrows, cut and paste, stepping, validation when the focus leaves) is the
// model's; the field only carries keys, mouse and focus to it and shows its
// text and selection.
class FloatSpinEdit : public QLineEdit {
  Q_OBJECT
 public:
  // The decimal separator that typing accepts is the locale's at creation.
  explicit FloatSpinEdit(QWidget* parent = nullptr);
  FloatSpinEdit(char decimal_separator, QWidget* parent);
  ~FloatSpinEdit() override;

  // Changes made through the model show at once; OnChange, OnRecreate and the
  // platform hooks (show_message, beep, set_focus) belong to this field.
  SpinFloatEdit& Model() { return model_; }
  const SpinFloatEdit& Model() const { return model_; }

  QWidget* SpinButtons() const;
  // Shows the model's ErrorMessage; a message box unless replaced.
  std::function<void(const QString& message)> ShowMessage;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class FloatSpinButtons;
  void Init();
  // Selection of the field into the model, and the model's text and
  // selection into the field.
  void PullSelection();
  void PushToView();
  void ApplyAlignment();
  void ApplyMinimumHeight();
  void SpinClick(bool up);
  void DoPaste(const QString& text);
  void DoCut();
  bool TextInRange() const;

  SpinFloatEdit model_;
  QtTimerService timers_;
  FloatSpinButtons* buttons_ = nullptr;
  bool syncing_ = false;
};

}  // namespace bz::app
