#pragma once

#include <QWidget>

#include "controls/digit.h"

namespace bz::app {

// A seven-segment digit. It repaints only when the model reports a real change
// of value or colour, so a clock may set every digit on every tick.
class DigitWidget : public QWidget {
  Q_OBJECT
 public:
  explicit DigitWidget(QWidget* parent = nullptr);

  Digit& Model() { return model_; }
  const Digit& Model() const { return model_; }
  void SetValue(int value) { model_.SetValue(value); }
  void SetColorOn(Color color) { model_.SetColorOn(color); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Digit model_;
};

}  // namespace bz::app
