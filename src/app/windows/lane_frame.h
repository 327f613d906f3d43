#pragma once

#include <QWidget>
#include <array>

#include "shell/display_layout.h"
#include "timing/lane_timer.h"
#include "timing/lane_view.h"

class QLabel;
class QSpinBox;

namespace bz::app {

class DigitWidget;

// The lane frame: six seven-segment digits with "." and "," between minutes,
// seconds and hundredths, and the start-number strip above them.
//
// Object names of its controls: digit3 .. digit8 (left to right), minuteSeparator,
// secondSeparator, currentStartNumberBox, nextStartNumberBox.
class LaneFrame : public QWidget, public LaneDigitsView {
  Q_OBJECT
 public:
  LaneFrame(LaneTimer& lane, QWidget* parent);

  void SetDigitValue(int digit, int value) override;
  void SetDigitColor(int digit, Color color) override;
  void SetMinuteSeparatorColor(Color color) override;
  void SetSecondSeparatorColor(Color color) override;

  // The frame as it stands: its width and font, and where its digits and
  // separators really are, for the display window to scale.
  LaneFrameGeometry MeasuredGeometry() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowNumbers();

  LaneTimer& lane_;
  std::array<DigitWidget*, 6> digits_{};
  QLabel* minute_separator_;
  QLabel* second_separator_;
  Color minute_color_ = kDimColor;
  Color second_color_ = kLitColor;
  QSpinBox* current_start_number_;
  QSpinBox* next_start_number_;
};

}  // namespace bz::app
