#pragma once

#include <QWidget>
#include <array>

#include "timing/lane.h"
#include "timing/lane_view.h"

class QLabel;
class QSpinBox;

namespace bz::app {

class DigitWidget;

// The lane frame: six seven-segment digits with "." and "," between minutes,
// seconds and hundredths, and the start-number strip above them.
class LaneFrame : public QWidget, public LaneDigitsView {
  Q_OBJECT
 public:
  LaneFrame(TFrame1& lane, QWidget* parent);

  void SetDigitValue(int digit, int value) override;
  void SetDigitColor(int digit, Color color) override;
  void SetLabMinColor(Color color) override;
  void SetLabSecColor(Color color) override;

  DigitWidget* Digit(int digit) const { return digits_[digit - 3]; }
  QLabel* LabMin() const { return lab_min_; }
  QLabel* LabSec() const { return lab_sec_; }
  QSpinBox* EditStartN1() const { return start_n1_; }
  QSpinBox* EditStartN2() const { return start_n2_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowNumbers();

  TFrame1& lane_;
  std::array<DigitWidget*, 6> digits_{};
  QLabel* lab_min_;
  QLabel* lab_sec_;
  QSpinBox* start_n1_;
  QSpinBox* start_n2_;
};

}  // namespace bz::app
