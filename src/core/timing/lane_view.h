#pragma once

#include <string>

#include "platform/color.h"

namespace bz {

// The two lanes: lane 1 and lane 2.
enum class LaneId { One, Two };

inline int LaneNumber(LaneId lane) {
  return lane == LaneId::One ? 1 : 2;
}
// Lane 1 for 1, lane 2 for anything else.
inline LaneId LaneOfNumber(int number) {
  return number == 1 ? LaneId::One : LaneId::Two;
}
inline int LaneIndex(LaneId lane) {
  return lane == LaneId::One ? 0 : 1;
}

// Where a lane shows its time: the six digits 3..8 (tens of minutes to hundredths) and the two
// separators "." and "," of its frame, or of its row on the public display.
class LaneDigitsView {
 public:
  virtual ~LaneDigitsView() = default;
  virtual void SetDigitValue(int digit, int value) = 0;  // digit 3..8
  virtual void SetDigitColor(int digit, Color color) = 0;
  virtual void SetMinuteSeparatorColor(Color color) = 0;
  virtual void SetSecondSeparatorColor(Color color) = 0;
};

// The public display window as the lanes see it.
class DisplayWindowView {
 public:
  virtual ~DisplayWindowView() = default;
  virtual LaneDigitsView& LaneDigits(LaneId lane) = 0;
  virtual void SetStartCaption(LaneId lane, const std::string& text) = 0;
  virtual void SetNextCaption(LaneId lane, const std::string& text) = 0;
};

}  // namespace bz
