/*
 * Checks the seven-segment digit at two levels. The first is the free function DigitShapes, which
 * turns a size, segment thickness, separation, bit pattern and three colours into a background
 * rectangle followed by eight outlined polygons. The second is the Digit control, which keeps
 * those properties, maps a value to a pattern, and reports overflow and repaints through
 * assignable callbacks. Shape i + 1 is lit by bit i, so the order of the expected polygons is part
 * of what is tested. The repaint table applies its steps to one Digit in order, so each step
 * depends on the state the steps before it left.
 */
#include "controls/digit.h"

#include <gtest/gtest.h>

#include <vector>

namespace bz {
namespace {

using P = std::vector<DigitPoint>;

// Hexagon of a horizontal segment starting at y0, for the 45 x 89 lane digit.
P Horizontal(int y0) {
  // For the 45 x 89 digit with thickness 5, each horizontal hexagon is 10 pixels high with its
  // pointed ends at y0 + 5, and it spans x 6 to 38, leaving the corners free for the vertical
  // segments.
  return {{6, y0 + 5}, {11, y0}, {33, y0}, {38, y0 + 5}, {33, y0 + 10}, {11, y0 + 10}};
}
// Hexagon of a vertical segment at (x0, y0), for the same digit.
P Vertical(int x0, int y0) {
  // Ten pixels wide and pointed at y0 + 6 and y0 + 43; the lower segments reuse this shape shifted
  // down by 39, the top of the middle segment.
  return {{x0, y0 + 11},      {x0 + 5, y0 + 6},  {x0 + 10, y0 + 11},
          {x0 + 10, y0 + 38}, {x0 + 5, y0 + 43}, {x0, y0 + 38}};
}

TEST(DigitShapes, LaneDigitOf45x89MatchesTheWorkedGeometry) {
  const Color bg{1, 2, 3};
  const auto shapes =
      DigitShapes(45, 89, 5, 1, kDigitPatterns[7], colors::kYellow, colors::kDimGrey, bg);
  // Nine shapes: the background plus eight polygons, one for each pattern bit.
  ASSERT_EQ(shapes.size(), 9u);
  EXPECT_EQ(shapes[0].kind, DigitShape::Kind::kRect);
  EXPECT_EQ(shapes[0].points, (P{{0, 0}, {45, 89}}));
  EXPECT_EQ(shapes[0].fill, bg);

  // The middle segment at 39 and the bottom one at 78 are 39 pixels apart, so the top, middle and
  // bottom hexagons differ only in y.
  const std::vector<P> expected = {
      {{6, 5}, {11, 0}, {33, 0}, {38, 5}, {33, 10}, {11, 10}},   // top, as worked out by hand
      Horizontal(39),                                            // middle
      Horizontal(78),                                            // bottom
      {{0, 11}, {5, 6}, {10, 11}, {10, 38}, {5, 43}, {0, 38}},   // upper left
      Vertical(34, 0),                                           // upper right
      {{0, 50}, {5, 45}, {10, 50}, {10, 77}, {5, 82}, {0, 77}},  // lower left
      Vertical(34, 39),                                          // lower right
      {{44, 88}, {35, 88}, {44, 79}},                            // corner mark
  };
  // 7 lights top, upper right and lower right.
  const bool lit[] = {true, false, false, false, true, false, true, false};
  // Every polygon is outlined in the background colour whether it is lit or not; unlit polygons
  // take the off colour.
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shapes[i + 1].kind, DigitShape::Kind::kPolygon);
    EXPECT_EQ(shapes[i + 1].points, expected[i]);
    EXPECT_EQ(shapes[i + 1].fill, lit[i] ? colors::kYellow : colors::kDimGrey);
    EXPECT_EQ(shapes[i + 1].outline, bg);
  }
}

TEST(DigitShapes, EachBitLightsItsOwnShape) {
  for (int bit = 0; bit < 8; ++bit) {
    // A pattern with a single bit set must light exactly the polygon at index bit + 1 and leave
    // the other seven in the off colour, which checks the bit-to-shape order without relying on
    // the geometry.
    const auto shapes = DigitShapes(16, 32, 2, 1, static_cast<uint8_t>(1 << bit), colors::kRed,
                                    colors::kBlack, colors::kBlack);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(shapes[i + 1].fill, i == bit ? colors::kRed : colors::kBlack)
          << "bit " << bit << " shape " << i;
    }
  }
}

TEST(Digit, StartsAsAYellowZeroOnBlack) {
  Digit d;
  EXPECT_EQ(d.Value(), 0);
  // 125 sets every bit from 0 to 6 except bit 1, the middle segment, which gives the shape of a
  // zero.
  EXPECT_EQ(d.ValueBinary(), 125);
  EXPECT_EQ(d.ColorOn(), colors::kYellow);
  EXPECT_EQ(d.ColorOff(), colors::kBlack);
  EXPECT_EQ(d.Color(), colors::kBlack);
  EXPECT_EQ(d.Thickness(), 2);
  EXPECT_EQ(d.Separation(), 1);
  EXPECT_EQ(d.Width(), 16);
  EXPECT_EQ(d.Height(), 32);
}

TEST(Digit, ValueSetsThePatternOfEveryDigit) {
  // Indexed by value; for example 81 for 7 sets bits 0, 4 and 6, that is top, upper right and
  // lower right, as the geometry test expects.
  const uint8_t patterns[] = {125, 80, 55, 87, 90, 79, 111, 81, 127, 95};
  Digit d;
  for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
    d.SetValue(v);
    EXPECT_EQ(d.Value(), v);
    EXPECT_EQ(d.ValueBinary(), patterns[v]) << v;
  }
}

TEST(Digit, OutOfRangeValueShowsZeroAndRaisesOverflowEachTime) {
  Digit d;
  int overflows = 0;
  d.OnOverflow = [&](Digit& sender) {
    EXPECT_EQ(&sender, &d);
    ++overflows;
  };
  d.SetValue(3);
  // 12 is out of range, so the display falls back to 0 and OnOverflow fires once.
  d.SetValue(12);
  EXPECT_EQ(d.Value(), 0);
  EXPECT_EQ(d.ValueBinary(), 125);
  EXPECT_EQ(overflows, 1);
  d.SetValue(12);  // 12 differs from the 0 shown
  EXPECT_EQ(overflows, 2);
  d.SetValue(-1);
  EXPECT_EQ(overflows, 3);
  EXPECT_EQ(d.Value(), 0);
  d.OnOverflow = nullptr;
  d.SetValue(10);  // unassigned event is skipped
  EXPECT_EQ(d.Value(), 0);
}

TEST(Digit, EqualValueKeepsADirectlySetPatternAndDoesNotRepaint) {
  Digit d;
  d.SetValue(4);
  // 255 also sets bit 7, the corner mark, a pattern that no value produces.
  d.SetValueBinary(255);
  const int repaints = d.RepaintCount();
  d.SetValue(4);
  EXPECT_EQ(d.ValueBinary(), 255);
  EXPECT_EQ(d.RepaintCount(), repaints);
}

TEST(Digit, RepaintsOnlyOnRealChanges) {
  Digit d;
  int notified = 0;
  d.OnRepaint = [&](Digit&) { ++notified; };
  struct Step {
    const char* what;
    std::function<void(Digit&)> apply;
    bool repaints;
  };
  // Each "same" step repeats what the earlier steps left; for example 127 is the pattern that the
  // value 8 set just before it.
  const Step steps[] = {
      {"same value", [](Digit& x) { x.SetValue(0); }, false},
      {"new value", [](Digit& x) { x.SetValue(8); }, true},
      {"same pattern", [](Digit& x) { x.SetValueBinary(127); }, false},
      {"pattern", [](Digit& x) { x.SetValueBinary(128); }, true},
      {"same on colour", [](Digit& x) { x.SetColorOn(colors::kYellow); }, false},
      {"on colour", [](Digit& x) { x.SetColorOn(colors::kRed); }, true},
      {"same off colour", [](Digit& x) { x.SetColorOff(colors::kBlack); }, false},
      {"off colour", [](Digit& x) { x.SetColorOff(colors::kDimGrey); }, true},
      {"same background", [](Digit& x) { x.SetColor(colors::kBlack); }, false},
      {"background", [](Digit& x) { x.SetColor(colors::kWhite); }, true},
      {"same thickness", [](Digit& x) { x.SetThickness(2); }, false},
      {"thickness", [](Digit& x) { x.SetThickness(3); }, true},
      {"same separation", [](Digit& x) { x.SetSeparation(1); }, false},
      {"separation", [](Digit& x) { x.SetSeparation(0); }, true},
      {"same size", [](Digit& x) { x.SetSize(16, 32); }, false},
      {"size", [](Digit& x) { x.SetSize(45, 89); }, true},
      {"back to zero", [](Digit& x) { x.SetValue(0); }, true},
      // Overflow while showing 0: the pattern stays, nothing visible changes.
      {"overflow at zero", [](Digit& x) { x.SetValue(12); }, false},
  };
  for (const auto& s : steps) {
    const int before = notified;
    s.apply(d);
    EXPECT_EQ(notified - before, s.repaints ? 1 : 0) << s.what;
    EXPECT_EQ(d.RepaintCount(), notified) << s.what;
  }
}

TEST(Digit, ThicknessMustFitHalfTheCurrentSize) {
  Digit d;  // 16 x 32
  // 9 exceeds 16 / 2, so the call is ignored and the default of 2 stays.
  d.SetThickness(9);
  EXPECT_EQ(d.Thickness(), 2);
  d.SetThickness(8);
  EXPECT_EQ(d.Thickness(), 8);
  d.SetSize(45, 13);  // height div 2 = 6 now limits
  d.SetThickness(7);
  // The rejected call leaves the old 8 even though it now exceeds the new limit, because SetSize
  // does not clamp the thickness.
  EXPECT_EQ(d.Thickness(), 8);
  d.SetThickness(6);
  EXPECT_EQ(d.Thickness(), 6);
}

TEST(Digit, ShapesUseTheCurrentProperties) {
  Digit d;
  d.SetSize(45, 89);
  d.SetThickness(5);
  d.SetColorOff(colors::kDimGrey);
  d.SetValueBinary(255);
  auto shapes = d.Shapes();
  ASSERT_EQ(shapes.size(), 9u);
  for (size_t i = 1; i < shapes.size(); ++i) EXPECT_EQ(shapes[i].fill, colors::kYellow) << i;
  // This is the same corner triangle as in the worked geometry, since the size and thickness match
  // that case.
  EXPECT_EQ(shapes[8].points, (P{{44, 88}, {35, 88}, {44, 79}}));

  d.SetValueBinary(128);  // corner mark only
  shapes = d.Shapes();
  for (size_t i = 1; i < 8; ++i) EXPECT_EQ(shapes[i].fill, colors::kDimGrey) << i;
  EXPECT_EQ(shapes[8].fill, colors::kYellow);
}

}  // namespace
}  // namespace bz
