#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "shell/display_layout.h"

namespace bz {
namespace {

TEST(ScaleRect, RoundsHalvesToEven) {
  const DisplayScale half{0.5, 0.5};
  // 5 x 0.5 = 2.5 -> 2, 7 x 0.5 = 3.5 -> 4, 9 x 0.5 = 4.5 -> 4, 11 x 0.5 = 5.5 -> 6.
  EXPECT_EQ(ScaleRect(Rect{5, 7, 9, 11}, half), (Rect{2, 4, 4, 6}));
  EXPECT_EQ(ScaleRect(Rect{-5, -7, 3, 1}, half), (Rect{-2, -4, 2, 0}));
  // Horizontal and vertical factors apply to their own edges.
  EXPECT_EQ(ScaleRect(Rect{10, 10, 20, 20}, DisplayScale{2.0, 0.3}), (Rect{20, 3, 40, 6}));
  EXPECT_EQ(FontPixelHeight(14), 19);
  EXPECT_EQ(FontPixelHeight(22), 29);
  EXPECT_EQ(FontPixelHeight(48), 64);
}

TEST(FontPointSize, GivesBackThePointsOfEveryPixelHeight) {
  for (int points = 1; points <= 200; ++points) {
    EXPECT_EQ(FontPointSize(FontPixelHeight(points)), points) << points;
  }
  // Pixel heights no point size gives: 11 px is 8.25 pt, 66 px 49.5 pt.
  EXPECT_EQ(FontPointSize(11), 8);
  EXPECT_EQ(FontPointSize(66), 50);
  EXPECT_EQ(FontPointSize(0), 0);
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom && inner.Width() > 0 && inner.Height() > 0;
}

TEST(LaneFrameDesign, DigitsAndStripControlsSitSideBySideWithSeparatorsInTheGaps) {
  const LaneFrameLayout& design = kLaneFrameDesign;
  const Rect frame = Rect::FromBounds(0, 0, design.width, design.height);
  for (size_t i = 0; i < design.digits.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Inside(design.digits[i], frame));
    if (i > 0) {
      EXPECT_LE(design.digits[i - 1].right, design.digits[i].left);
    }
  }
  // "." between minutes and seconds, "," between seconds and hundredths: the
  // labels start in the gap between their digits and are taller than the
  // frame shows, their text sitting at the top.
  const struct {
    Rect label;
    Rect digit_before, digit_after;
  } separators[] = {{design.minute_separator, design.digits[1], design.digits[2]},
                    {design.second_separator, design.digits[3], design.digits[4]}};
  for (const auto& s : separators) {
    EXPECT_GE(s.label.left, s.digit_before.right);
    EXPECT_LT(s.label.left, s.digit_after.left);
    EXPECT_GE(s.label.top, s.digit_before.top);
    EXPECT_LT(s.label.top, frame.bottom);
  }

  // The strip above the digits, its controls inside it and side by side.
  const StartNumberStripLayout& strip = design.start_number_strip;
  EXPECT_TRUE(Inside(strip.bounds, frame));
  EXPECT_LE(strip.bounds.bottom, design.digits[0].top);
  const Rect strip_area = Rect::FromBounds(0, 0, strip.bounds.Width(), strip.bounds.Height());
  const Rect controls[] = {strip.start_label, strip.current_number_box, strip.ready_label,
                           strip.next_number_box};
  for (size_t i = 0; i < std::size(controls); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Inside(controls[i], strip_area));
    if (i > 0) {
      EXPECT_LE(controls[i - 1].right, controls[i].left);
    }
  }
}

TEST(PlaceDisplay, WorkedExampleOn600By450) {
  const LaneFrameGeometry frame = DesignLaneFrame();
  const DisplayPlacement p = PlaceDisplay({Rect::FromBounds(0, 0, 1280, 1024)}, 0, frame, frame);
  EXPECT_EQ(p.window, Rect::FromBounds(0, 0, 600, 450));
  EXPECT_DOUBLE_EQ(p.scale.horz, 600.0 / 374.0);
  EXPECT_DOUBLE_EQ(p.scale.vert, p.scale.horz);
  const DisplayLayout& l = p.layout;

  const int lefts[6] = {6, 83, 212, 289, 417, 494};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.row1[i].bounds.left, lefts[i]);
    EXPECT_EQ(l.row1[i].bounds.top, 69);
    EXPECT_GE(l.row1[i].bounds.Width(), 72);
    EXPECT_LE(l.row1[i].bounds.Width(), 73);
    EXPECT_EQ(l.row1[i].bounds.Height(), 143);
    EXPECT_EQ(l.row1[i].thickness, 8);
    // Row 2: same columns and size, at the bottom.
    EXPECT_EQ(l.row2[i].bounds.left, lefts[i]);
    EXPECT_EQ(l.row2[i].bounds.Width(), l.row1[i].bounds.Width());
    EXPECT_EQ(l.row2[i].bounds.top, 278);
    EXPECT_EQ(l.row2[i].bounds.Height(), 143);
    EXPECT_EQ(l.row2[i].thickness, 8);
  }
  // 450 - 278 = 172 = round(143 x 1.2): a fifth of a digit stays free below.
  EXPECT_EQ(l.row2[0].bounds.bottom, 421);

  EXPECT_EQ(l.minute_separator.bounds, Rect::FromBounds(173, 112, 40, 130));
  EXPECT_EQ(l.second_separator.bounds, Rect::FromBounds(379, 112, 40, 130));
  EXPECT_EQ(l.minute_separator.font_size_pt, 77);  // 48 pt (64 px) x 1.6043
  EXPECT_EQ(l.second_separator.font_size_pt, 77);
  EXPECT_EQ(l.minute_separator2.bounds, Rect::FromBounds(173, 321, 40, 130));
  EXPECT_EQ(l.second_separator2.bounds, Rect::FromBounds(379, 321, 40, 130));
  EXPECT_EQ(l.minute_separator2.font_size_pt, 77);

  EXPECT_EQ(l.strip_font_size_pt, 22);
  EXPECT_EQ(l.title_font_size_pt, 22);
  EXPECT_EQ(l.panel_lab1, Rect::FromBounds(0, 34, 600, 29));
  EXPECT_EQ(l.panel_lab2, Rect::FromBounds(0, 243, 600, 29));
  EXPECT_EQ(l.panel_title, Rect::FromBounds(0, 0, 600, 29));
  EXPECT_EQ(l.start_label_color, colors::kLime);
  EXPECT_EQ(l.next_label_color, colors::kRed);
}

TEST(PlaceDisplay, OnItsOwnMonitorTheWindowFillsItElseItTakesTheTopLeftOfTheFirst) {
  const LaneFrameGeometry frame = DesignLaneFrame();
  const std::vector<Rect> monitors = {
      Rect::FromBounds(0, 0, 1920, 1080), Rect::FromBounds(1920, 0, 1920, 1080),
      Rect::FromBounds(-1024, 200, 320, 240), Rect::FromBounds(-1280, -100, 1280, 1024)};
  struct Case {
    int monitor;
    Rect window;
    Rect content;  // where the lanes are laid out, in window coordinates
  };
  const Case cases[] = {
      // A monitor of its own: the whole monitor, the lanes as large as fit, centred.
      {1, Rect::FromBounds(1920, 0, 1920, 1080), Rect::FromBounds(240, 0, 1440, 1080)},
      {2, Rect::FromBounds(-1024, 200, 320, 240), Rect::FromBounds(0, 0, 320, 240)},
      // Taller than 4:3, left of and above the first monitor.
      {3, Rect::FromBounds(-1280, -100, 1280, 1024), Rect::FromBounds(0, 32, 1280, 960)},
      // The operator's monitor: at most 600 x 450 of its top-left corner.
      {0, Rect::FromBounds(0, 0, 600, 450), Rect::FromBounds(0, 0, 600, 450)},
      // An index that names no monitor falls back to the first one.
      {4, Rect::FromBounds(0, 0, 600, 450), Rect::FromBounds(0, 0, 600, 450)},
      {-1, Rect::FromBounds(0, 0, 600, 450), Rect::FromBounds(0, 0, 600, 450)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monitor);
    const DisplayPlacement p = PlaceDisplay(monitors, c.monitor, frame, frame);
    EXPECT_EQ(p.window, c.window);
    EXPECT_EQ(p.content, c.content);
    EXPECT_EQ(p.fills_monitor, c.monitor >= 1 && c.monitor <= 3);
    EXPECT_DOUBLE_EQ(p.scale.horz, c.content.Width() / 374.0);
    // Both rows and their strips lie inside the content, one above the other.
    const DisplayLayout& l = p.layout;
    EXPECT_GE(l.panel_lab1.top, l.panel_title.bottom - 1);
    EXPECT_LE(l.row1[0].bounds.bottom, l.panel_lab2.top + 1);
    EXPECT_LE(l.row2[5].bounds.right, c.content.Width());
    EXPECT_LE(l.row2[0].bounds.bottom, c.content.Height());
  }
  // No monitor reported at all.
  EXPECT_EQ(PlaceDisplay({}, 0, frame, frame).window, Rect::FromBounds(0, 0, 600, 450));
}

TEST(LayoutDisplay, SmallWindowAndUnplacedWindow) {
  const LaneFrameGeometry frame = DesignLaneFrame();
  // 320 x 240: scale 0.8556.
  const DisplayPlacement p = PlaceDisplay({Rect::FromBounds(0, 0, 320, 240)}, 0, frame, frame);
  const DisplayLayout& l = p.layout;
  EXPECT_EQ(l.row1[0].bounds, (Rect{3, 37, 42, 113}));
  EXPECT_EQ(l.row1[0].thickness, 4);
  EXPECT_EQ(l.strip_font_size_pt, 12);
  EXPECT_EQ(l.panel_lab1, Rect::FromBounds(0, 37 - 19, 320, 16));
  EXPECT_EQ(l.row2[0].bounds.top, 240 - 91);  // height 76, round(91.2)
  EXPECT_EQ(l.minute_separator2.bounds.top - l.minute_separator.bounds.top,
            l.row2[0].bounds.top - 37);

  // Before the first placement both scales are 0: everything collapses to
  // the origin row, the bottom row to the client's bottom edge.
  const DisplayLayout zero = LayoutDisplay(600, 450, DisplayScale{}, frame, frame);
  EXPECT_EQ(zero.row1[0].bounds, (Rect{0, 0, 0, 0}));
  EXPECT_EQ(zero.row2[0].bounds.top, 450);
  EXPECT_EQ(zero.strip_font_size_pt, 0);
}

TEST(LayoutDisplay, LanesWithDifferentGeometryKeepTheirOwnRectangles) {
  LaneFrameGeometry lane1 = DesignLaneFrame();
  LaneFrameGeometry lane2 = DesignLaneFrame();
  lane2.digits[0] = Rect::FromBounds(10, 50, 40, 80);
  lane2.digit_thickness[0] = 3;
  lane2.minute_separator = Rect::FromBounds(100, 60, 20, 70);
  const DisplayLayout l = LayoutDisplay(374, 300, DisplayScale{1.0, 1.0}, lane1, lane2);
  // Row 2 takes its top from Digit3a's own height and keeps every height.
  EXPECT_EQ(l.row2[0].bounds, (Rect{10, 204, 50, 284}));
  EXPECT_EQ(l.row2[0].thickness, 3);
  EXPECT_EQ(l.row2[1].bounds, (Rect{52, 204, 97, 293}));
  // Separators keep lane 2's horizontal place and follow row 1's labels down.
  const int d = 204 - 43;
  EXPECT_EQ(l.minute_separator2.bounds, Rect::FromBounds(100, 70 + d, 20, 70));
  EXPECT_EQ(l.second_separator2.bounds, Rect::FromBounds(236, 70 + d, 25, 81));
}

TEST(DisplayCaptions, StartAndNextNumbers) {
  EXPECT_EQ(StartNumberCaption(1), " Start-Nr.:1");
  EXPECT_EQ(StartNumberCaption(9999), " Start-Nr.:9999");
  EXPECT_EQ(NextNumberCaption(3), "Bereit: 3 ");
}

}  // namespace
}  // namespace bz
