/*
 * Computes where each control of the display window goes. ScaleRect and RoundHalfEven scale the
 * lane frames' geometry by a DisplayScale. LayoutDisplay puts row 1 where lane 1 stands, row 2 at
 * the bottom, and a label strip above each row. PlaceDisplay picks the window and content
 * rectangles on a monitor, derives the scale from lane 1's width, and runs LayoutDisplay on the
 * content size. FittedDisplayContent keeps the 600 : 450 ratio.
 */
#include "shell/display_layout.h"

#include <algorithm>

#include "shell/rounding.h"

namespace bz {

LaneFrameGeometry DesignLaneFrame() {
  const LaneFrameLayout& design = kLaneFrameDesign;
  LaneFrameGeometry g;
  g.width = design.width;
  g.font_size_pt = design.font_size_pt;
  g.digits = design.digits;
  // The design has one digit thickness and one separator font size, copied to all six digits and
  // to both separators.
  g.digit_thickness.fill(design.digit_thickness);
  g.minute_separator = design.minute_separator;
  g.minute_separator_font_size_pt = design.separator_font_size_pt;
  g.second_separator = design.second_separator;
  g.second_separator_font_size_pt = design.separator_font_size_pt;
  return g;
}

Rect ScaleRect(const Rect& r, const DisplayScale& scale) {
  return Rect{RoundHalfEven(r.left * scale.horz), RoundHalfEven(r.top * scale.vert),
              RoundHalfEven(r.right * scale.horz), RoundHalfEven(r.bottom * scale.vert)};
}

// 12 points give 16 pixels; 10 points give 13.33, rounded to 13.
int FontPixelHeight(int points) {
  return RoundHalfEven(points * 96.0 / 72.0);
}

// 13 pixels give 9.75, rounded back to 10 points.
int FontPointSize(int pixels) {
  return RoundHalfEven(pixels * 72.0 / 96.0);
}

namespace {

std::array<DigitPlacement, 6> ScaleDigits(const LaneFrameGeometry& lane,
                                          const DisplayScale& scale) {
  std::array<DigitPlacement, 6> row{};
  for (size_t i = 0; i < row.size(); ++i) {
    row[i].bounds = ScaleRect(lane.digits[i], scale);
    row[i].thickness = RoundHalfEven(lane.digit_thickness[i] * scale.horz);
  }
  return row;
}

}  // namespace

DisplayLayout LayoutDisplay(int client_width, int client_height, const DisplayScale& scale,
                            const LaneFrameGeometry& lane1, const LaneFrameGeometry& lane2) {
  DisplayLayout l;
  // Row 1 and its separators, where lane 1 has them, scaled.
  l.row1 = ScaleDigits(lane1, scale);
  l.minute_separator = {ScaleRect(lane1.minute_separator, scale),
                        RoundHalfEven(lane1.minute_separator_font_size_pt * scale.horz)};
  l.second_separator = {ScaleRect(lane1.second_separator, scale),
                        RoundHalfEven(lane1.second_separator_font_size_pt * scale.horz)};

  // Label strips: the frame's font scaled, one font height high, full width.
  l.strip_font_size_pt = RoundHalfEven(lane1.font_size_pt * scale.vert);
  // Strips use scale.vert while digits and separators use scale.horz; PlaceDisplay sets both to
  // the same value.
  const int strip_height = FontPixelHeight(l.strip_font_size_pt);

  // Row 2 at the bottom, a fifth of a digit height left free below it.
  l.row2 = ScaleDigits(lane2, scale);
  // With digits 50 high in a client area 450 high, row 2 starts at 450 - 60 = 390 and ends at 440,
  // leaving 10 free, a fifth of 50.
  const int row2_top = client_height - RoundHalfEven(l.row2[0].bounds.Height() * 1.2);
  for (auto& d : l.row2) d.bounds.MoveTop(row2_top);
  // d is how far row 2 lies below row 1. The row 2 separators are shifted by it, so they keep lane
  // 1's vertical offset from their digits.
  const int d = row2_top - l.row1[0].bounds.top;

  l.minute_separator2 = {ScaleRect(lane2.minute_separator, scale),
                         RoundHalfEven(lane2.minute_separator_font_size_pt * scale.horz)};
  l.second_separator2 = {ScaleRect(lane2.second_separator, scale),
                         RoundHalfEven(lane2.second_separator_font_size_pt * scale.horz)};
  l.minute_separator2.bounds.MoveTop(l.minute_separator.bounds.top + d);
  l.second_separator2.bounds.MoveTop(l.second_separator.bounds.top + d);

  // A 16-pixel strip gets a gap of round(19.2) = 19, so it ends 3 pixels above its row's top.
  const int strip_gap = RoundHalfEven(strip_height * 1.2);
  l.panel_lab1 = Rect::FromBounds(0, l.row1[0].bounds.top - strip_gap, client_width, strip_height);
  l.panel_lab2 = Rect::FromBounds(0, row2_top - strip_gap, client_width, strip_height);

  l.title_font_size_pt = l.strip_font_size_pt;
  l.panel_title = Rect::FromBounds(0, 0, client_width, strip_height);
  return l;
}

// Fills the width first and uses the full height instead when the ratio would overflow it: 1920 x
// 1080 gives 1440 x 1080 at left 240, top 0. Negative sizes count as 0.
Rect FittedDisplayContent(int width, int height) {
  int content_width = std::max(width, 0);
  int content_height = content_width * kDisplayMaxHeight / kDisplayMaxWidth;
  if (content_height > height) {
    content_height = std::max(height, 0);
    content_width = content_height * kDisplayMaxWidth / kDisplayMaxHeight;
  }
  return Rect::FromBounds((width - content_width) / 2, (height - content_height) / 2, content_width,
                          content_height);
}

DisplayPlacement PlaceDisplay(const std::vector<Rect>& monitors, int monitor,
                              const LaneFrameGeometry& lane1, const LaneFrameGeometry& lane2) {
  Rect bounds = Rect::FromBounds(0, 0, kDisplayMaxWidth, kDisplayMaxHeight);
  // An index that names no listed monitor lays the display out on the first one, like the
  // operator's window.
  const bool valid = monitor >= 0 && static_cast<size_t>(monitor) < monitors.size();
  if (!monitors.empty()) bounds = monitors[valid ? static_cast<size_t>(monitor) : 0];
  DisplayPlacement p;
  if (valid && monitor != 0) {
    p.window = bounds;
    p.content = FittedDisplayContent(bounds.Width(), bounds.Height());
    p.fills_monitor = true;
  } else {
    p.window =
        Rect::FromBounds(bounds.left, bounds.top, std::clamp(bounds.Width(), 0, kDisplayMaxWidth),
                         std::clamp(bounds.Height(), 0, kDisplayMaxHeight));
    p.content = Rect::FromBounds(0, 0, p.window.Width(), p.window.Height());
  }
  // Content 600 wide and a frame 300 wide give a scale of 2.0; a frame of width 0 leaves the scale
  // at 0.
  const double horz = lane1.width > 0 ? static_cast<double>(p.content.Width()) / lane1.width : 0.0;
  p.scale = {horz, horz};
  p.layout = LayoutDisplay(p.content.Width(), p.content.Height(), p.scale, lane1, lane2);
  return p;
}

std::string StartNumberCaption(int start_number) {
  return " Start-Nr.:" + std::to_string(start_number);
}

std::string NextNumberCaption(int next_number) {
  return "Bereit: " + std::to_string(next_number) + " ";
}

}  // namespace bz
