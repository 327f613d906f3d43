#pragma once

#include <string>

#include "platform/color.h"

namespace bz {

// Where a lane shows its time: the six digits Digit3..Digit8 and the two
// separator labels of its frame, or of its row on the display window.
class LaneDigitsView {
 public:
  virtual ~LaneDigitsView() = default;
  virtual void SetDigitValue(int digit, int value) = 0;  // digit 3..8
  virtual void SetDigitColor(int digit, Color color) = 0;
  virtual void SetMinuteSeparatorColor(Color color) = 0;
  virtual void SetSecondSeparatorColor(Color color) = 0;
};

// The second-monitor window as the lanes see it; tag 0 is lane 1, 1 is lane 2.
class DisplayWindowView {
 public:
  virtual ~DisplayWindowView() = default;
  virtual LaneDigitsView& LaneDigits(int tag) = 0;
  virtual void SetStartCaption(int tag, const std::string& text) = 0;
  virtual void SetNextCaption(int tag, const std::string& text) = 0;
};

}  // namespace bz
