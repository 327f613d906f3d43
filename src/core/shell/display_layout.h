#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/color.h"
#include "shell/geometry.h"
#include "shell/lane_frame_layout.h"

namespace bz {

// The display window never grows beyond this size.
inline constexpr int kDisplayMaxWidth = 600;
inline constexpr int kDisplayMaxHeight = 450;

// What the display layout needs to know of a lane frame (frame coordinates),
// as it stands on screen. Digits are in the order Digit3 .. Digit8; font sizes
// are in points.
struct LaneFrameGeometry {
  int width = 0;
  int font_size_pt = 0;
  std::array<Rect, 6> digits{};
  std::array<int, 6> digit_thickness{};
  Rect minute_separator;
  int minute_separator_font_size_pt = 0;
  Rect second_separator;
  int second_separator_font_size_pt = 0;
  friend bool operator==(const LaneFrameGeometry&, const LaneFrameGeometry&) = default;
};

// The lane frame as designed (kLaneFrameDesign), as the display sees it.
LaneFrameGeometry DesignLaneFrame();

// Scale factors of the display window; both 0 until the window is placed.
struct DisplayScale {
  double horz = 0.0;
  double vert = 0.0;
};

// (round(left x horz), round(top x vert), round(right x horz),
// round(bottom x vert)), halves to even.
Rect ScaleRect(const Rect& r, const DisplayScale& scale);

// Height in pixels of a font of `points` at 96 pixels per inch.
int FontPixelHeight(int points);
// Size in points of a font `pixels` high at 96 pixels per inch; gives back
// the points of every FontPixelHeight(points).
int FontPointSize(int pixels);

struct DigitPlacement {
  Rect bounds;
  int thickness = 0;
  friend bool operator==(const DigitPlacement&, const DigitPlacement&) = default;
};

struct LabelPlacement {
  Rect bounds;
  int font_size_pt = 0;
  friend bool operator==(const LabelPlacement&, const LabelPlacement&) = default;
};

// Every control of the display window, in window client coordinates.
struct DisplayLayout {
  std::array<DigitPlacement, 6> row1{};                 // Digit3 .. Digit8
  std::array<DigitPlacement, 6> row2{};                 // Digit3a .. Digit8a
  LabelPlacement minute_separator, second_separator;    // row 1 separators
  LabelPlacement minute_separator2, second_separator2;  // row 2 separators
  // Label strips and title: full client width, one font height high. The
  // start-number labels take their strip's font; LabStart sits at the strip's
  // left edge, LabNext at its right edge with right-aligned text.
  Rect panel_lab1, panel_lab2, panel_title;
  int strip_font_size_pt = 0;
  int title_font_size_pt = 0;
  Color start_label_color = colors::kLime;
  Color next_label_color = colors::kRed;
};

// Positions every control from the two lane frames with the given scale, for
// a window client area of the given size. Row 1 mirrors lane 1 where it
// stands in the frame; row 2 sits at the bottom with a fifth of a digit
// height free below it; each label strip sits just above its row.
DisplayLayout LayoutDisplay(int client_width, int client_height, const DisplayScale& scale,
                            const LaneFrameGeometry& lane1, const LaneFrameGeometry& lane2);

struct DisplayPlacement {
  Rect window;                 // the window's bounds on the desktop (no frame: client = window)
  Rect content;                // where the lanes are laid out, in window coordinates
  bool fills_monitor = false;  // on a monitor of its own, which the window fills
  DisplayScale scale;
  DisplayLayout layout;  // in content coordinates
};

// The largest area of 600 : 450 inside a window of the given size, centred, in window
// coordinates.
Rect FittedDisplayContent(int width, int height);

// Places the window on monitor `monitor` of `monitors` (desktop bounds, in the
// platform's order). On a monitor of its own (any but the first) the window
// fills that monitor, and the lanes take the largest area of 600 : 450 that
// fits, centred, so that the public sees them as large as they can be. On the
// first monitor, the operator's, the window takes at most 600 x 450 of its
// top-left corner. Both scales become the content width divided by lane 1's
// frame width. An index outside the list uses the first monitor; with no
// monitor at all the window takes 600 x 450 at the desktop origin.
DisplayPlacement PlaceDisplay(const std::vector<Rect>& monitors, int monitor,
                              const LaneFrameGeometry& lane1, const LaneFrameGeometry& lane2);

// Captions of the start-number labels: " Start-Nr.:" + n and "Bereit: " + n + " ".
std::string StartNumberCaption(int start_number);
std::string NextNumberCaption(int next_number);

}  // namespace bz
