#pragma once

#include <array>

#include "shell/geometry.h"

namespace bz {

// The start-number strip above the digits: "Start-Nr.:" with the current
// number's box on the left, "Bereit:" with the next number's box on the right.
// The strip is placed in frame coordinates, its controls in strip coordinates.
struct StartNumberStripLayout {
  Rect bounds;
  Rect start_label;
  Rect current_number_box;
  Rect ready_label;
  Rect next_number_box;
  int label_font_size_pt = 0;
  int number_font_size_pt = 0;
};

// Every figure of a lane frame, in frame coordinates; font sizes in points at
// 96 pixels per inch. Digits are in the order Digit3 .. Digit8.
struct LaneFrameLayout {
  int width = 0;
  int height = 0;
  int font_size_pt = 0;  // the frame's own font; the display's strips scale it
  std::array<Rect, 6> digits{};
  int digit_thickness = 0;
  int digit_separation = 0;
  Rect minute_separator;  // "." between minutes and seconds
  Rect second_separator;  // "," between seconds and hundredths
  int separator_font_size_pt = 0;
  StartNumberStripLayout start_number_strip;
};

// The lane frame as designed. The lane frame widget places its controls from
// these figures and nothing else repeats them: the display window scales the
// lane frames as they stand on screen.
inline constexpr LaneFrameLayout kLaneFrameDesign{
    .width = 374,
    .height = 143,
    .font_size_pt = 14,
    .digits = {Rect::FromBounds(4, 43, 45, 89), Rect::FromBounds(52, 43, 45, 89),
               Rect::FromBounds(132, 43, 45, 89), Rect::FromBounds(180, 43, 45, 89),
               Rect::FromBounds(260, 43, 45, 89), Rect::FromBounds(308, 43, 45, 89)},
    .digit_thickness = 5,
    .digit_separation = 1,
    .minute_separator = Rect::FromBounds(108, 70, 25, 81),
    .second_separator = Rect::FromBounds(236, 70, 25, 81),
    .separator_font_size_pt = 48,
    .start_number_strip =
        {
            .bounds = Rect::FromBounds(4, 4, 356, 34),
            .start_label = Rect::FromBounds(2, 6, 96, 24),
            .current_number_box = Rect::FromBounds(98, 1, 80, 32),
            .ready_label = Rect::FromBounds(186, 6, 84, 24),
            .next_number_box = Rect::FromBounds(274, 1, 80, 32),
            .label_font_size_pt = 14,
            .number_font_size_pt = 18,
        },
};

}  // namespace bz
