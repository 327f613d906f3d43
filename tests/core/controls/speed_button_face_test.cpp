#include "controls/speed_button_face.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bz {
namespace {

using Kind = SpeedButtonDrawOp::Kind;
using Style = SpeedButtonStyle;
using Layout = SpeedButtonLayout;
using Align = CaptionAlignment;

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so "Ä" (two bytes) counts as
// one character of 7 pixels.
int CodePoints(std::string_view s) {
  int n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Every character 7 pixels wide, lines 13 pixels high, wrapping by width.
SpeedButtonTextMeasure FixedPitch() {
  SpeedButtonTextMeasure m;
  m.width = [](const SpeedButtonFont&, std::string_view s) { return 7 * CodePoints(s); };
  // Lines = ceil(w / max_width): 70 pixels in 32 take 3 lines, 39 pixels high. The width is never
  // more than the text's own width and at least one character, 7 pixels. Empty text measures 0 by
  // 0, and a max_width of zero or less gives a single line.
  m.wrapped = [](const SpeedButtonFont&, std::string_view s, int max_width) {
    const int w = 7 * CodePoints(s);
    if (w == 0) return SpeedButtonSize{0, 0};
    const int lines = max_width > 0 ? (w + max_width - 1) / max_width : 1;
    return SpeedButtonSize{std::min(w, std::max(max_width, 7)), 13 * lines};
  };
  return m;
}

// Keeps the matching operations in their drawing order.
std::vector<SpeedButtonDrawOp> OfKind(const std::vector<SpeedButtonDrawOp>& ops, Kind kind) {
  std::vector<SpeedButtonDrawOp> out;
  for (const auto& op : ops) {
    if (op.kind == kind) out.push_back(op);
  }
  return out;
}

// The pointer points into ops and is valid only while that vector lives.
const SpeedButtonDrawOp* First(const std::vector<SpeedButtonDrawOp>& ops, Kind kind) {
  for (const auto& op : ops) {
    if (op.kind == kind) return &op;
  }
  return nullptr;
}

const ColorRef kFace = ColorRef::Rgb(200, 200, 200);
const ColorRef kLight = ColorRef::Rgb(255, 255, 255);
const ColorRef kShadow = ColorRef::Rgb(0, 0, 0);
const ColorRef kGrey = ColorRef::Rgb(128, 128, 128);

// A base state: the size and the three colours; everything else keeps its default.
SpeedButtonFaceState Plain(int w, int h) {
  SpeedButtonFaceState s;
  s.width = w;
  s.height = h;
  s.color = kFace;
  s.light_color = kLight;
  s.shadow_color = kShadow;
  return s;
}

// Trace at 75 by 25: the glyph sits at x 4, and (25 - 16) / 2 truncates to 4. The text starts 4
// past the glyph at 24, ends 4 before the right edge at 71, and has top (25 - 13) / 2 = 6. Both
// edge polylines end on the last pixel, 74 and 24. The caption is drawn before the glyph.
TEST(DrawFace, NormalButtonWithGlyphAndCaptionInOrder) {
  SpeedButtonFaceState s = Plain(75, 25);
  s.caption = "OK";
  s.glyph_width = s.glyph_height = 16;
  s.num_glyphs = 1;
  const auto ops = DrawFace(s, FixedPitch());
  ASSERT_EQ(ops.size(), 5u);
  EXPECT_EQ(ops[0].kind, Kind::kFillRect);
  EXPECT_EQ(ops[0].rect, (SpeedButtonRect{0, 0, 75, 25}));
  EXPECT_EQ(ops[0].color, kFace);
  EXPECT_EQ(ops[1].kind, Kind::kPolyline);
  EXPECT_EQ(ops[1].color, kLight);
  EXPECT_EQ(ops[1].points, (std::vector<SpeedButtonPoint>{{0, 24}, {0, 0}, {74, 0}}));
  EXPECT_EQ(ops[2].color, kShadow);
  EXPECT_EQ(ops[2].points, (std::vector<SpeedButtonPoint>{{74, 0}, {74, 24}, {0, 24}}));
  EXPECT_EQ(ops[3].kind, Kind::kText);
  EXPECT_EQ(ops[3].text, "OK");
  EXPECT_EQ(ops[3].rect, (SpeedButtonRect{24, 6, 71, 19}));  // D = 75 - 16 - 12
  EXPECT_TRUE(ops[3].word_break);
  EXPECT_EQ(ops[3].color, s.font.color);
  EXPECT_EQ(ops[4].kind, Kind::kGlyph);
  EXPECT_EQ(ops[4].rect, (SpeedButtonRect{4, 4, 20, 20}));
  EXPECT_EQ(ops[4].glyph_index, 0);

  s.down = true;  // pressed: shadow above, light below, content one pixel down right
  const auto pressed = DrawFace(s, FixedPitch());
  EXPECT_EQ(pressed[1].color, kShadow);
  EXPECT_EQ(pressed[2].color, kLight);
  EXPECT_EQ(pressed[3].rect, (SpeedButtonRect{25, 7, 72, 20}));
  EXPECT_EQ(pressed[4].rect, (SpeedButtonRect{5, 5, 21, 21}));
}

// Left-glyph cases: the text starts at 4 + 20 + 4 = 28 and ends at 96. The glyph is centred at (40
// - 20) / 2 = 10, and the text at (40 - 13) / 2 = 13. Right alignment puts the glyph plus w'
// (caption plus 4) flush at 96: 96 - 39 - 20 = 37. With word wrap the glyph stays at the edge
// whatever the alignment.
TEST(DrawFace, PlacesCaptionAndGlyphForEveryLayout) {
  struct Case {
    const char* what;
    Layout layout;
    Align align;
    bool wrap, down;
    int glyph;  // glyph size, 0 for none
    int height;
    SpeedButtonRect text;
    SpeedButtonPoint glyph_at;
  };
  // 100 pixels wide, caption "Hello" 35 pixels wide and 13 high, w' = 39.
  const Case cases[] = {
      {"left/left",
       Layout::kGlyphLeft,
       Align::kLeft,
       false,
       false,
       20,
       40,
       {28, 13, 96, 26},
       {4, 10}},
      {"left/right",
       Layout::kGlyphLeft,
       Align::kRight,
       false,
       false,
       20,
       40,
       {28, 13, 96, 26},
       {37, 10}},
      {"left/centre",
       Layout::kGlyphLeft,
       Align::kCenter,
       false,
       false,
       20,
       40,
       {28, 13, 96, 26},
       {21, 10}},
      {"left/right wrapped",
       Layout::kGlyphLeft,
       Align::kRight,
       true,
       false,
       20,
       40,
       {28, 13, 96, 26},
       {4, 10}},
      {"right/left",
       Layout::kGlyphRight,
       Align::kLeft,
       false,
       false,
       20,
       40,
       {4, 13, 72, 26},
       {43, 10}},
      {"right/right",
       Layout::kGlyphRight,
       Align::kRight,
       false,
       false,
       20,
       40,
       {4, 13, 72, 26},
       {76, 10}},
      {"right/centre",
       Layout::kGlyphRight,
       Align::kCenter,
       false,
       false,
       20,
       40,
       {4, 13, 72, 26},
       {59, 10}},
      {"right/centre wrapped",
       Layout::kGlyphRight,
       Align::kCenter,
       true,
       false,
       20,
       40,
       {4, 13, 72, 26},
       {43, 10}},
      {"right/left pressed",
       Layout::kGlyphRight,
       Align::kLeft,
       false,
       true,
       20,
       40,
       {5, 14, 73, 27},
       {44, 11}},
      {"top/left", Layout::kGlyphTop, Align::kLeft, false, false, 20, 40, {4, 21, 96, 34}, {4, 1}},
      {"top/right",
       Layout::kGlyphTop,
       Align::kRight,
       false,
       false,
       20,
       40,
       {4, 21, 96, 34},
       {76, 1}},
      {"top/centre",
       Layout::kGlyphTop,
       Align::kCenter,
       false,
       false,
       20,
       40,
       {4, 21, 96, 34},
       {40, 1}},
      {"bottom/centre pressed",
       Layout::kGlyphBottom,
       Align::kCenter,
       false,
       true,
       20,
       40,
       {5, 2, 97, 15},
       {41, 15}},
      {"top without glyph",
       Layout::kGlyphTop,
       Align::kLeft,
       false,
       false,
       0,
       40,
       {4, 13, 96, 26},
       {}},
      {"left without glyph",
       Layout::kGlyphLeft,
       Align::kLeft,
       false,
       false,
       0,
       40,
       {4, 13, 96, 26},
       {}},
      // A button lower than the text: (10 - 13) div 2 truncates toward zero.
      {"low button", Layout::kGlyphLeft, Align::kLeft, false, false, 0, 10, {4, -1, 96, 12}, {}},
  };
  for (const auto& c : cases) {
    SpeedButtonFaceState s = Plain(100, c.height);
    s.caption = "Hello";
    s.layout = c.layout;
    s.alignment = c.align;
    s.word_wrap = c.wrap;
    s.down = c.down;
    s.glyph_width = s.glyph_height = c.glyph;
    // Without a glyph size, no glyph cell exists.
    s.num_glyphs = c.glyph ? 1 : 0;
    const auto ops = DrawFace(s, FixedPitch());
    const SpeedButtonDrawOp* text = First(ops, Kind::kText);
    ASSERT_NE(text, nullptr) << c.what;
    EXPECT_EQ(text->rect, c.text) << c.what;
    EXPECT_EQ(text->alignment, c.align) << c.what;
    const SpeedButtonDrawOp* glyph = First(ops, Kind::kGlyph);
    EXPECT_EQ(glyph != nullptr, c.glyph > 0) << c.what;
    if (glyph) {
      EXPECT_EQ((SpeedButtonPoint{glyph->rect.left, glyph->rect.top}), c.glyph_at) << c.what;
      // The pointer difference gives each operation's index, which checks that the caption comes
      // before the glyph.
      EXPECT_LT(text - ops.data(), glyph - ops.data()) << c.what << ": caption before glyph";
    }
  }
}

// Without wrap, the caption is cut to whole characters that fit in D: 32 / 7 = 4. The text is
// centred at (23 - 13) / 2 = 5.
TEST(DrawFace, CaptionIsCutAtTheEndWithoutWordWrap) {
  SpeedButtonFaceState s = Plain(40, 23);  // D = 32: four characters of 7 pixels
  s.caption = "ABCDEFGHIJ";
  auto text = OfKind(DrawFace(s, FixedPitch()), Kind::kText);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].text, "ABCD");
  EXPECT_EQ(text[0].rect, (SpeedButtonRect{4, 5, 36, 18}));

  s.caption = "\xc3\x84\xc3\x96\xc3\x9c\xc3\xa4";  // ÄÖÜä: cut by characters, not bytes
  s.width = 30;                                    // D = 22
  text = OfKind(DrawFace(s, FixedPitch()), Kind::kText);
  EXPECT_EQ(text[0].text, "\xc3\x84\xc3\x96\xc3\x9c");

  s.width = 5;  // D = 0: nothing is left
  EXPECT_TRUE(OfKind(DrawFace(s, FixedPitch()), Kind::kText).empty());

  s.width = 40;
  s.caption = "ABCDEFGHIJ";
  s.word_wrap = true;  // wrapped instead: 70 pixels in 32 take three lines
  text = OfKind(DrawFace(s, FixedPitch()), Kind::kText);
  EXPECT_EQ(text[0].text, "ABCDEFGHIJ");
  // Three 13-pixel lines are 39 high: (23 - 39) / 2 = -8, so the text reaches above the button.
  EXPECT_EQ(text[0].rect, (SpeedButtonRect{4, -8, 36, 31}));
}

// The table gives a border when the button is enabled and is not flat, or is hot, or is pressed. A
// disabled button is drawn with a border only when it is not flat. Normal, Encarta and Old follow
// the same rule.
TEST(DrawFace, FlatNormalButtonHasABorderOnlyWhenHotOrPressed) {
  struct Case {
    bool enabled, flat, hot, down;
    bool border;
  };
  const Case cases[] = {
      {true, true, false, false, false}, {true, true, true, false, true},
      {true, true, false, true, true},   {true, false, false, false, true},
      {false, true, true, true, false},  {false, false, false, false, true},
  };
  for (const auto& c : cases) {
    for (Style style : {Style::kNormal, Style::kEncarta, Style::kOld}) {
      SpeedButtonFaceState s = Plain(50, 20);
      s.style = style;
      s.enabled = c.enabled;
      s.flat = c.flat;
      s.mouse_inside = c.hot;
      s.down = c.down;
      const auto lines = OfKind(DrawFace(s, FixedPitch()), Kind::kPolyline);
      EXPECT_EQ(!lines.empty(), c.border)
          << "style " << static_cast<int>(style) << " enabled " << c.enabled << " flat " << c.flat
          << " hot " << c.hot << " down " << c.down;
    }
  }
}

// Old style draws three lines: an inner shadow one pixel in from the right and bottom, then the
// light edge, then a dark edge on the outermost pixels that runs out to x -1. Pressed, the inner
// shadow moves to the upper left and the dark and light lines swap colours.
TEST(DrawFace, OldStyleDrawsTheInnerShadowAndDarkEdges) {
  SpeedButtonFaceState s = Plain(50, 20);
  s.style = Style::kOld;
  const ColorRef dark = ColorRef::Sys(SystemColor::DarkShadow3D);
  auto lines = OfKind(DrawFace(s, FixedPitch()), Kind::kPolyline);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].color, kShadow);
  EXPECT_EQ(lines[0].points, (std::vector<SpeedButtonPoint>{{48, 0}, {48, 18}, {0, 18}}));
  EXPECT_EQ(lines[1].color, kLight);
  EXPECT_EQ(lines[2].color, dark);
  EXPECT_EQ(lines[2].points, (std::vector<SpeedButtonPoint>{{49, 0}, {49, 19}, {-1, 19}}));
  s.down = true;
  lines = OfKind(DrawFace(s, FixedPitch()), Kind::kPolyline);
  EXPECT_EQ(lines[0].points, (std::vector<SpeedButtonPoint>{{1, 17}, {1, 1}, {48, 1}}));
  EXPECT_EQ(lines[1].color, dark);
  EXPECT_EQ(lines[2].color, kLight);
}

// Disabled wins over pressed and hot tracking. No band takes color_when_down or the hot colour,
// the bands start at y 2 without the pressed offset, the outline uses the face colour, and the
// caption is grey.
TEST(DrawFace, DisabledModernButtonIsDrawnUnpressedWithGreyCaption) {
  SpeedButtonFaceState s = Plain(110, 40);
  s.style = Style::kModern;
  s.color = ColorRef::Rgb(0, 128, 0);
  s.light_color = ColorRef::Rgb(192, 255, 192);
  s.shadow_color = ColorRef::Rgb(0, 192, 0);
  s.color_when_down = ColorRef::Rgb(128, 255, 128);
  s.hot_track_color = ColorRef::Rgb(0, 192, 0);
  s.fade_level = 8;
  s.font.color = ColorRef::Rgb(255, 255, 255);
  s.caption = "START 1";
  s.down = true;
  s.enabled = false;
  const auto ops = DrawFace(s, FixedPitch());
  const auto bands = OfKind(ops, Kind::kGradientBand);
  ASSERT_FALSE(bands.empty());
  for (const auto& b : bands) {
    EXPECT_NE(b.color, ColorRef::Rgb(128, 255, 128));
    EXPECT_NE(b.color, ColorRef::Rgb(0, 192, 0));
  }
  EXPECT_EQ(bands[0].rect, (SpeedButtonRect{2, 2, 108, 3}));  // H div 4 without the pressed offset
  const SpeedButtonDrawOp* outline = First(ops, Kind::kRectOutline);
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->color, ColorRef::Rgb(0, 128, 0));  // the plain face, not the shadow
  const SpeedButtonDrawOp* text = First(ops, Kind::kText);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->color, kGrey);
  EXPECT_EQ(text->rect.left, 4);  // no pressed offset
}

// The upper gradient runs from y 2 to H / 4 = 10, and the lower from 10 to 39; 31 bands each makes
// 62. Green in band 30 is 255 - 30 x 127 / 31 = 132.1, truncated to 132.
TEST(DrawFace, ModernGradientsRunLightFaceLight) {
  SpeedButtonFaceState s = Plain(110, 40);
  s.style = Style::kModern;
  s.color = ColorRef::Rgb(0, 128, 0);
  s.light_color = ColorRef::Rgb(192, 255, 192);
  s.shadow_color = ColorRef::Rgb(0, 192, 0);
  const auto ops = DrawFace(s, FixedPitch());
  const auto bands = OfKind(ops, Kind::kGradientBand);
  // Upper gradient from y 2 to 10 (8 rows for 32 bands), lower from 10 to 39;
  // each loses its last band, which would start at its bottom.
  ASSERT_EQ(bands.size(), 62u);
  EXPECT_EQ(bands[0].rect, (SpeedButtonRect{2, 2, 108, 3}));
  EXPECT_EQ(bands[0].color, ColorRef::Rgb(192, 255, 192));
  EXPECT_EQ(bands[30].rect, (SpeedButtonRect{2, 9, 108, 10}));
  EXPECT_EQ(bands[30].color, ColorRef::Rgb(6, 132, 6));  // 192 - 30 x 192/31 = 6.19
  EXPECT_EQ(bands[31].rect, (SpeedButtonRect{2, 10, 108, 11}));
  EXPECT_EQ(bands[31].color, ColorRef::Rgb(0, 128, 0));
  EXPECT_EQ(bands[61].rect, (SpeedButtonRect{2, 38, 108, 39}));
  EXPECT_EQ(bands[61].color, ColorRef::Rgb(185, 250, 185));  // 30 x 192/31 = 185.8
  for (const auto& b : bands) EXPECT_LE(b.rect.bottom, 39);

  ASSERT_EQ(OfKind(ops, Kind::kRectOutline).size(), 1u);
  // The straight outline sits one pixel inside the button; the round outline covers the whole
  // button with 6-pixel corners in the shadow colour.
  EXPECT_EQ(First(ops, Kind::kRectOutline)->rect, (SpeedButtonRect{1, 1, 109, 39}));
  const SpeedButtonDrawOp* round = First(ops, Kind::kRoundRectOutline);
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(round->rect, (SpeedButtonRect{0, 0, 110, 40}));
  EXPECT_EQ(round->corner_w, 6);
  EXPECT_EQ(round->corner_h, 6);
  EXPECT_EQ(round->color, ColorRef::Rgb(0, 192, 0));

  s.down = true;
  s.color_when_down = ColorRef::Rgb(128, 255, 128);
  const auto pressed = DrawFace(s, FixedPitch());
  const auto pressed_bands = OfKind(pressed, Kind::kGradientBand);
  // Pressed, the lower gradient starts from color_when_down instead of the face colour.
  EXPECT_EQ(pressed_bands[31].color, ColorRef::Rgb(128, 255, 128));
  EXPECT_EQ(First(pressed, Kind::kRectOutline)->color, ColorRef::Rgb(0, 192, 0));
}

// Plain fills and lines keep the symbolic system colour. Only the blended gradient needs real
// values, so only there is resolve used: band 0 is the resolved light colour, band 31 the resolved
// face. With no shadow colour, the shadow polyline and the round outline are both left out.
TEST(DrawFace, SystemColoursAreResolvedOnlyWhereMixed) {
  SpeedButtonFaceState s = Plain(110, 40);
  s.color = ColorRef::Sys(SystemColor::ButtonFace);
  s.light_color = ColorRef::Sys(SystemColor::ButtonHighlight);
  s.shadow_color = std::nullopt;  // no shadow lines at all
  auto resolve = [](SystemColor c) {
    return c == SystemColor::ButtonFace ? Color{10, 20, 30} : Color{250, 250, 250};
  };
  auto ops = DrawFace(s, FixedPitch(), resolve);
  EXPECT_EQ(ops[0].color, ColorRef::Sys(SystemColor::ButtonFace));
  ASSERT_EQ(OfKind(ops, Kind::kPolyline).size(), 1u);  // the light edge only
  EXPECT_EQ(OfKind(ops, Kind::kPolyline)[0].color, ColorRef::Sys(SystemColor::ButtonHighlight));

  s.style = Style::kModern;
  ops = DrawFace(s, FixedPitch(), resolve);
  const auto bands = OfKind(ops, Kind::kGradientBand);
  EXPECT_EQ(bands[0].color, ColorRef::Rgb(250, 250, 250));
  EXPECT_EQ(bands[31].color, ColorRef::Rgb(10, 20, 30));
  EXPECT_EQ(First(ops, Kind::kRoundRectOutline), nullptr);
}

// Fade level n of 8 blends the face toward the hot-track colour: at 3, red is 255 x 5 / 8 =
// 159.375, giving 159, and blue is 255 x 3 / 8 = 95.625, giving 95. At 7 they are 31 and 223.
TEST(SpeedButtonFaceColor, FadesTowardsTheHotTrackColour) {
  struct Case {
    bool enabled, down;
    int fade;
    ColorRef expected;
  };
  const ColorRef red = ColorRef::Rgb(255, 0, 0), blue = ColorRef::Rgb(0, 0, 255),
                 down = ColorRef::Rgb(1, 2, 3);
  const Case cases[] = {
      {true, false, 0, red},
      {true, false, 8, blue},
      {true, false, 3, ColorRef::Rgb(159, 0, 95)},  // trunc(159.375), trunc(95.625)
      {true, false, 7, ColorRef::Rgb(31, 0, 223)},
      {false, false, 8, red},  // disabled: no hot tracking
      {true, true, 5, down},   // pressed wins
      {false, true, 5, red},   // never pressed while disabled
  };
  for (const auto& c : cases) {
    SpeedButtonFaceState s;
    s.color = red;
    s.hot_track_color = blue;
    s.color_when_down = down;
    s.enabled = c.enabled;
    s.down = c.down;
    s.fade_level = c.fade;
    EXPECT_EQ(SpeedButtonFaceColor(s, DefaultSystemColor), c.expected)
        << c.enabled << c.down << " fade " << c.fade;
  }
  // With hot_track_color unset, any fade level gives the plain face.
  SpeedButtonFaceState plain;
  plain.color = red;
  plain.fade_level = 8;  // no hot-track colour: the plain face
  EXPECT_EQ(SpeedButtonFaceColor(plain, DefaultSystemColor), red);
}

// With four cells, the cases give 0 up, 1 disabled, 2 pressed, 3 hot. Disabled wins over pressed,
// and pressed over hot. Three cells have no hot cell, so hot falls back to 0. With two cells,
// pressed also shows 0 and disabled shows 1.
TEST(SpeedButtonGlyphIndex, PicksTheCellByState) {
  struct Case {
    int num;
    bool enabled, hot, down;
    int index;
  };
  const Case cases[] = {
      {4, true, false, false, 0},  {4, false, true, true, 1}, {4, true, true, false, 3},
      {4, true, false, true, 2},   {4, true, true, true, 2},  {3, true, true, false, 0},
      {3, true, true, true, 2},    {2, true, false, true, 0}, {2, false, false, false, 1},
      {1, false, false, false, 0},  // a single image shows when disabled too
  };
  for (const auto& c : cases) {
    SpeedButtonFaceState s;
    s.num_glyphs = c.num;
    s.enabled = c.enabled;
    s.mouse_inside = c.hot;
    s.down = c.down;
    EXPECT_EQ(SpeedButtonGlyphIndex(s), c.index)
        << c.num << " enabled " << c.enabled << " hot " << c.hot << " down " << c.down;
  }
}

// The 64-pixel strip holds two cells, and the glyph rect is 32 by 32, which leaves the caption 40
// - 32 - 12 = -4 pixels beside it. Disabled with two cells picks cell 1, yet the caption keeps the
// font colour. The background is filled with the transparent key.
TEST(DrawFace, ShapeButtonIsGlyphAndCentredCaptionOnly) {
  SpeedButtonFaceState s = Plain(40, 40);
  s.style = Style::kShape;
  s.glyph_width = 64;
  s.glyph_height = 32;
  s.num_glyphs = 2;
  s.caption = "Hi";
  s.enabled = false;
  // Beside the glyph the caption has W - g - 12 = -4 pixels: nothing shows.
  EXPECT_EQ(First(DrawFace(s, FixedPitch()), Kind::kText), nullptr);
  s.layout = Layout::kGlyphTop;  // the caption may use W - 8
  const auto ops = DrawFace(s, FixedPitch());
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].kind, Kind::kFillRect);
  EXPECT_EQ(ops[0].color, (ColorRef{kLbTransparentKey, {}}));
  EXPECT_EQ(ops[1].kind, Kind::kGlyph);
  EXPECT_EQ(ops[1].rect, (SpeedButtonRect{4, 4, 36, 36}));
  EXPECT_EQ(ops[1].glyph_index, 1);
  EXPECT_EQ(ops[2].kind, Kind::kText);
  EXPECT_EQ(ops[2].rect, (SpeedButtonRect{0, 13, 40, 40}));
  EXPECT_EQ(ops[2].alignment, Align::kCenter);
  EXPECT_EQ(ops[2].color, s.font.color);  // not greyed
}

// Quicken fills a rounded rect from y 1 with 4-pixel corners, then draws short top and bottom
// lines inset 4 from each side. Encarta shows a pressed caption in bold with no offset. A
// transparent normal button draws no background fill but keeps both edge lines.
TEST(DrawFace, QuickenAndEncartaAndTransparent) {
  SpeedButtonFaceState s = Plain(60, 20);
  s.style = Style::kQuicken;
  auto ops = DrawFace(s, FixedPitch());
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].kind, Kind::kRoundRectFill);
  EXPECT_EQ(ops[0].rect, (SpeedButtonRect{0, 1, 60, 20}));
  EXPECT_EQ(ops[0].corner_w, 4);
  EXPECT_EQ(ops[0].color, kFace);
  EXPECT_EQ(ops[1].points, (std::vector<SpeedButtonPoint>{{4, 0}, {55, 0}}));
  EXPECT_EQ(ops[2].points, (std::vector<SpeedButtonPoint>{{4, 19}, {55, 19}}));
  EXPECT_EQ(ops[2].color, kShadow);

  s.style = Style::kEncarta;
  s.caption = "Go";
  s.down = true;
  ops = DrawFace(s, FixedPitch());
  const SpeedButtonDrawOp* text = First(ops, Kind::kText);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->font.bold);
  EXPECT_EQ(text->rect.left, 4);  // no offset for Encarta

  s.style = Style::kNormal;
  s.transparent = true;
  ops = DrawFace(s, FixedPitch());
  EXPECT_EQ(First(ops, Kind::kFillRect), nullptr);
  EXPECT_EQ(OfKind(ops, Kind::kPolyline).size(), 2u);
  EXPECT_FALSE(First(ops, Kind::kText)->font.bold);
}

// The popup arrow is the last three operations: black rows 5, 3 and 1 pixels wide, one below the
// other, near the right edge.
TEST(DrawFace, PopupMenuAddsASmallArrow) {
  SpeedButtonFaceState s = Plain(100, 23);
  s.popup_menu = true;
  const auto ops = DrawFace(s, FixedPitch());
  ASSERT_GE(ops.size(), 3u);
  const std::vector<SpeedButtonRect> rows = {{89, 10, 94, 11}, {90, 11, 93, 12}, {91, 12, 92, 13}};
  for (size_t i = 0; i < 3; ++i) {
    const SpeedButtonDrawOp& op = ops[ops.size() - 3 + i];
    EXPECT_EQ(op.kind, Kind::kFillRect);
    EXPECT_EQ(op.rect, rows[i]);
    EXPECT_EQ(op.color, ColorRef::Rgb(0, 0, 0));
  }
}

}  // namespace
}  // namespace bz
