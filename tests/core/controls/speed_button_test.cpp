/*
 * Tests the speed button through its public setters, its input entry points (MouseDown/MouseUp,
 * MouseEnter/MouseLeave, DialogChar) and Paint. Results are checked with getters, with the
 * callbacks the button fires (OnClick, OnRefresh, OnPopup and the mouse events), and with the draw
 * operations Paint returns. A SpeedButtonParent keeps the list of buttons built with it, and
 * grouping, defaults and hot tracking depend on that parent and on the SpeedButtonContext passed
 * at construction. Paint is always given the fixed-pitch measure below, so text sizes in the drawn
 * operations are predictable.
 */
#include "controls/speed_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bz {
namespace {

using Style = SpeedButtonStyle;
using CS = SpeedButtonColorStyle;
using Kind = SpeedButtonDrawOp::Kind;

// Builds a text measure where every byte is 7 pixels wide and any non-empty wrapped text is one
// 13-pixel line; for example "START 1" measures 49 by 13. Both the font and the wrap width are
// ignored.
SpeedButtonTextMeasure FixedPitch() {
  SpeedButtonTextMeasure m;
  m.width = [](const SpeedButtonFont&, std::string_view s) {
    return 7 * static_cast<int>(s.size());
  };
  m.wrapped = [](const SpeedButtonFont&, std::string_view s, int) {
    return SpeedButtonSize{7 * static_cast<int>(s.size()), s.empty() ? 0 : 13};
  };
  return m;
}

// Colour and font come from the context's parent values, and the hot-track font from the owner
// form's font; constructing with a parent also adds the button to that parent's list.
TEST(SpeedButton, StartsWithTheDocumentedDefaults) {
  SpeedButtonParent parent;
  SpeedButtonContext ctx;
  ctx.parent_color = ColorRef::Rgb(1, 2, 3);
  ctx.parent_font.name = "Arial";
  SpeedButtonFont form_font;
  form_font.name = "Tahoma";
  ctx.owner_form_font = form_font;
  SpeedButton b(&parent, ctx);
  EXPECT_EQ(b.Width(), 100);
  EXPECT_EQ(b.Height(), 23);
  EXPECT_EQ(b.Alignment(), CaptionAlignment::kLeft);
  EXPECT_FALSE(b.AllowAllUp());
  EXPECT_EQ(b.Caption(), "");
  EXPECT_EQ(b.Color(), ColorRef::Rgb(1, 2, 3));
  EXPECT_EQ(b.ColorWhenDown(), std::nullopt);
  EXPECT_EQ(b.ColorStyle(), CS::kCustom);
  EXPECT_FALSE(b.Down());
  EXPECT_TRUE(b.Enabled());
  EXPECT_FALSE(b.Flat());
  EXPECT_EQ(b.Font().name, "Arial");
  EXPECT_EQ(b.GroupIndex(), 0);
  EXPECT_EQ(b.HotTrackColor(), std::nullopt);
  EXPECT_EQ(b.HotTrackFont().name, "Tahoma");
  EXPECT_EQ(b.Layout(), SpeedButtonLayout::kGlyphLeft);
  EXPECT_EQ(b.LightColor(), ColorRef::Rgb(255, 255, 255));
  EXPECT_EQ(b.NumGlyphs(), 0);
  EXPECT_FALSE(b.PopupMenu());
  EXPECT_EQ(b.ShadowColor(), ColorRef::Rgb(0, 0, 0));
  EXPECT_FALSE(b.SlowDecease());
  EXPECT_EQ(b.Style(), Style::kNormal);
  EXPECT_FALSE(b.Transparent());
  EXPECT_FALSE(b.UseHotTrackFont());
  EXPECT_FALSE(b.WordWrap());
  EXPECT_EQ(b.Ticker(), nullptr);
  EXPECT_EQ(parent.Buttons(), (std::vector<SpeedButton*>{&b}));
}

// Before each preset is applied, every field it may write is set to a different value: flat is
// inverted and hot, down and font colours get the marker (9, 9, 9). That way each expected value
// is seen to come from the preset, and std::nullopt shows the preset clears that colour.
TEST(SpeedButton, ColorStylePresetsOverwriteTheColours) {
  struct Case {
    CS style;
    Style button_style;
    ColorRef color, font, light, shadow;
    std::optional<ColorRef> hot, down;
    bool flat;
  };
  auto rgb = ColorRef::Rgb;
  const ColorRef face = ColorRef::Sys(SystemColor::ButtonFace), black = rgb(0, 0, 0);
  const Case cases[] = {
      {CS::kGold, Style::kModern, rgb(192, 192, 0), black, rgb(255, 255, 0), rgb(128, 128, 0),
       rgb(223, 223, 0), std::nullopt, false},
      {CS::kChrome, Style::kModern, rgb(192, 192, 192), black, rgb(255, 255, 255),
       rgb(128, 128, 128), std::nullopt, std::nullopt, false},
      {CS::kBlue, Style::kModern, rgb(0, 128, 255), black, rgb(0, 255, 255), rgb(0, 0, 255),
       std::nullopt, std::nullopt, false},
      {CS::kRed, Style::kModern, rgb(255, 0, 0), black, rgb(255, 192, 192), rgb(192, 0, 0),
       std::nullopt, std::nullopt, false},
      {CS::kUltraFlat1, Style::kNormal, face, black, rgb(132, 146, 181), rgb(132, 146, 181),
       rgb(214, 211, 222), rgb(132, 146, 181), true},
      {CS::kUltraFlat2, Style::kNormal, face, black, black, black, rgb(228, 246, 140),
       rgb(188, 218, 36), true},
      {CS::kUltraFlatXp, Style::kNormal, rgb(219, 216, 209), black, rgb(132, 146, 181),
       rgb(133, 146, 181), rgb(182, 189, 210), rgb(133, 146, 181), true},
      {CS::kAqua, Style::kModern, rgb(148, 206, 236), black, rgb(212, 230, 252), black,
       std::nullopt, std::nullopt, false},
      {CS::kDefault, Style::kNormal, face, black, rgb(255, 255, 255), rgb(128, 128, 128),
       std::nullopt, std::nullopt, false},
      {CS::kQuicken, Style::kQuicken, rgb(0, 48, 96), rgb(255, 255, 255), rgb(192, 192, 192),
       rgb(192, 192, 192), rgb(156, 174, 206), rgb(41, 101, 173), false},
  };
  for (const auto& c : cases) {
    SpeedButton b;
    b.SetFlat(!c.flat);
    b.SetHotTrackColor(rgb(9, 9, 9));
    b.SetColorWhenDown(rgb(9, 9, 9));
    b.SetFont(SpeedButtonFont{"Arial", 19, true, false, false, false, rgb(9, 9, 9)});
    // Repaints and invalidations are summed first, so the check passes whichever kind of refresh
    // the preset uses.
    const int refreshes = b.RepaintCount() + b.InvalidateCount();
    b.SetColorStyle(c.style);
    // The preset's enum value is written to the failure messages to tell the cases apart.
    const int what = static_cast<int>(c.style);
    EXPECT_GT(b.RepaintCount() + b.InvalidateCount(), refreshes) << what;
    EXPECT_EQ(b.ColorStyle(), c.style) << what;
    EXPECT_EQ(b.Style(), c.button_style) << what;
    EXPECT_EQ(b.Color(), c.color) << what;
    EXPECT_EQ(b.Font().color, c.font) << what;
    EXPECT_EQ(b.Font().name, "Arial") << what;  // only the colour of the font
    EXPECT_EQ(b.LightColor(), c.light) << what;
    EXPECT_EQ(b.ShadowColor(), c.shadow) << what;
    EXPECT_EQ(b.HotTrackColor(), c.hot) << what;
    EXPECT_EQ(b.ColorWhenDown(), c.down) << what;
    EXPECT_EQ(b.Flat(), c.flat) << what;
  }
}

// Switching back to custom writes nothing, so every value the Quicken preset set stays in place.
TEST(SpeedButton, CustomAfterQuickenKeepsTheValues) {
  SpeedButton b;
  b.SetColorStyle(CS::kQuicken);
  EXPECT_EQ(b.Font().color, ColorRef::Rgb(255, 255, 255));
  EXPECT_EQ(b.Style(), Style::kQuicken);
  b.SetColorStyle(CS::kCustom);
  EXPECT_EQ(b.ColorStyle(), CS::kCustom);
  EXPECT_EQ(b.Font().color, ColorRef::Rgb(255, 255, 255));
  EXPECT_EQ(b.Style(), Style::kQuicken);
  EXPECT_EQ(b.Color(), ColorRef::Rgb(0, 48, 96));
  EXPECT_EQ(b.ColorWhenDown(), ColorRef::Rgb(41, 101, 173));
}

// The modern style is kept only above 8 bits per pixel or while designing; otherwise it is stored
// as normal, for example 8 bpp at run time. Presets that pick modern, such as gold, follow the
// same rule.
TEST(SpeedButton, ModernStyleNeedsMoreThan8BitsPerPixel) {
  struct Case {
    int bpp;
    bool designing;
    Style stored;
  };
  const Case cases[] = {{8, false, Style::kNormal},
                        {4, false, Style::kNormal},
                        {16, false, Style::kModern},
                        {8, true, Style::kModern}};
  for (const auto& c : cases) {
    SpeedButtonContext ctx;
    ctx.screen_bits_per_pixel = c.bpp;
    ctx.designing = c.designing;
    // A null parent is accepted here.
    SpeedButton b(nullptr, ctx);
    b.SetStyle(Style::kModern);
    EXPECT_EQ(b.Style(), c.stored) << c.bpp << " designing " << c.designing;
    SpeedButton preset(nullptr, ctx);
    preset.SetColorStyle(CS::kGold);
    EXPECT_EQ(preset.Style(), c.stored) << "preset at " << c.bpp;
  }
}

// The expected counts are 4 for a 64 by 16 strip, 1 for 20 by 16 and 0 for a zero height.
// ClearGlyph also resets the glyph width.
TEST(SpeedButton, GlyphSetsNumGlyphsFromItsShape) {
  SpeedButton b;
  b.SetGlyph(64, 16);
  EXPECT_EQ(b.NumGlyphs(), 4);
  b.SetGlyph(20, 16);
  EXPECT_EQ(b.NumGlyphs(), 1);
  b.SetGlyph(16, 0);
  EXPECT_EQ(b.NumGlyphs(), 0);
  b.SetGlyph(64, 16);
  b.ClearGlyph();
  EXPECT_EQ(b.NumGlyphs(), 0);
  EXPECT_EQ(b.GlyphWidth(), 0);
}

// Three buttons of one group, one of another group and one of another
// parent with the same index.
struct Group : ::testing::Test {
  // All five buttons get index 1 first. other_group then moves to index 2, and it and elsewhere
  // are pushed down; they must stay down while group 1 changes, because exclusion applies only
  // within one parent and one index.
  Group() {
    for (auto* b : {&a, &b2, &c, &other_group, &elsewhere}) b->SetGroupIndex(1);
    other_group.SetGroupIndex(2);
    other_group.SetDown(true);
    elsewhere.SetDown(true);
  }
  // Both events happen at (5, 5), inside the default 100 by 23 button, so the pair counts as a
  // click.
  void Press(SpeedButton& x) {
    x.MouseDown(SpeedButtonMouseButton::kLeft, 5, 5);
    x.MouseUp(SpeedButtonMouseButton::kLeft, 5, 5);
  }
  // Only the three buttons that share parent and index are reported.
  std::vector<bool> Downs() { return {a.Down(), b2.Down(), c.Down()}; }

  SpeedButtonParent parent, other_parent;
  // The parents are declared before the buttons, so they are built first and, since members are
  // destroyed in reverse order, destroyed after them.
  SpeedButton a{&parent}, b2{&parent}, c{&parent}, other_group{&parent}, elsewhere{&other_parent};
};

// Pressing another button releases the pressed one, and SetDown(true) from code releases the
// others in the same way.
TEST_F(Group, PressingOneReleasesTheOthers) {
  Press(a);
  EXPECT_EQ(Downs(), (std::vector<bool>{true, false, false}));
  Press(c);
  EXPECT_EQ(Downs(), (std::vector<bool>{false, false, true}));
  b2.SetDown(true);  // by program too
  EXPECT_EQ(Downs(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(other_group.Down());
  EXPECT_TRUE(elsewhere.Down());
}

// A second press on the pressed button keeps it down until AllowAllUp is set; then the group may
// have no button down.
TEST_F(Group, PressingThePressedOneReleasesItOnlyWithAllowAllUp) {
  Press(a);
  Press(a);
  EXPECT_EQ(Downs(), (std::vector<bool>{true, false, false}));
  a.SetAllowAllUp(true);
  Press(a);
  EXPECT_EQ(Downs(), (std::vector<bool>{false, false, false}));
}

// extra is destroyed while it is down. The parent's list drops back to the four buttons from
// construction, and the next press in the group works without it.
TEST_F(Group, ADestroyedButtonLeavesTheGroup) {
  auto extra = std::make_unique<SpeedButton>(&parent);
  extra->SetGroupIndex(1);
  extra->SetDown(true);
  extra.reset();
  Press(a);
  EXPECT_EQ(Downs(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(parent.Buttons().size(), 4u);
}

// With group index 0 the button is down only between press and release. The log shows OnMouseDown
// seeing it still up, OnClick firing before OnMouseUp, and OnMouseUp seeing it already up. A right
// press never pushes it down.
TEST(SpeedButton, PlainButtonIsDownFromPressToRelease) {
  SpeedButton b;
  std::vector<std::string> log;
  b.OnMouseDown = [&](SpeedButton& s, SpeedButtonMouseButton button, int, int) {
    // The command runs on the press, before the button is drawn down.
    log.push_back(std::string("down ") +
                  (button == SpeedButtonMouseButton::kLeft ? "left" : "right") +
                  (s.Down() ? " pressed" : " up"));
  };
  b.OnMouseUp = [&](SpeedButton& s, SpeedButtonMouseButton, int, int) {
    log.push_back(std::string("up") + (s.Down() ? " pressed" : ""));
  };
  b.OnClick = [&](SpeedButton&) { log.push_back("click"); };
  b.MouseDown(SpeedButtonMouseButton::kLeft, 5, 5);
  EXPECT_TRUE(b.Down());
  b.MouseUp(SpeedButtonMouseButton::kLeft, 5, 5);
  EXPECT_FALSE(b.Down());
  b.MouseDown(SpeedButtonMouseButton::kLeft, 5, 5);
  // x = 200 lies right of the 100-pixel width.
  b.MouseUp(SpeedButtonMouseButton::kLeft, 200, 5);  // released outside: no click
  b.MouseDown(SpeedButtonMouseButton::kRight, 5, 5);
  EXPECT_FALSE(b.Down());
  b.MouseUp(SpeedButtonMouseButton::kRight, 5, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"down left up", "click", "up", "down left up", "up",
                                           "down right up", "up"}));
}

// Disabling the button inside OnMouseDown still lets the release bring it up, but no click
// follows. Later presses are ignored, so presses stays at 1.
TEST(SpeedButton, DisabledOnPressStillComesUpOnRelease) {
  SpeedButton b;
  int clicks = 0, presses = 0;
  b.OnClick = [&](SpeedButton&) { ++clicks; };
  b.OnMouseDown = [&](SpeedButton& s, SpeedButtonMouseButton, int, int) {
    ++presses;
    s.SetEnabled(false);  // the command it triggers disables it
  };
  b.MouseDown(SpeedButtonMouseButton::kLeft, 5, 5);
  b.MouseUp(SpeedButtonMouseButton::kLeft, 5, 5);
  EXPECT_FALSE(b.Down());
  EXPECT_EQ(clicks, 0);
  b.MouseDown(SpeedButtonMouseButton::kLeft, 5, 5);  // disabled: no mouse input
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(b.Down());
}

// The popup position is the button's bottom-left corner: x 0 and y equal to the 40-pixel height
// set above. The popup comes before the click.
TEST(SpeedButton, ClickOpensThePopupMenuBelowFirst) {
  SpeedButton b;
  b.SetSize(110, 40);
  b.SetPopupMenu(true);
  std::vector<std::string> log;
  b.OnPopup = [&](SpeedButton&, int x, int y) {
    log.push_back("popup " + std::to_string(x) + "," + std::to_string(y));
  };
  b.OnClick = [&](SpeedButton&) { log.push_back("click"); };
  b.MouseDown(SpeedButtonMouseButton::kLeft, 5, 5);
  b.MouseUp(SpeedButtonMouseButton::kLeft, 5, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"popup 0,40", "click"}));
}

// The enter callback sees fade level 8 and the exit callback sees 0. A disabled button, or one
// whose parent is not showing, ignores the mouse. The MouseLeave after the ignored enter logs
// nothing because the mouse was never inside.
TEST(SpeedButton, HotTrackingSetsAndClearsTheFadeLevel) {
  SpeedButtonParent parent;
  SpeedButton b(&parent);
  std::vector<std::string> log;
  b.OnMouseEnter = [&](SpeedButton& s) { log.push_back("enter " + std::to_string(s.FadeLevel())); };
  b.OnMouseExit = [&](SpeedButton& s) { log.push_back("exit " + std::to_string(s.FadeLevel())); };
  b.MouseEnter();
  EXPECT_TRUE(b.MouseInside());
  b.MouseLeave();
  EXPECT_FALSE(b.MouseInside());
  b.SetEnabled(false);
  b.MouseEnter();  // disabled: nothing
  EXPECT_FALSE(b.MouseInside());
  b.MouseLeave();
  b.SetEnabled(true);
  parent.SetShowing(false);
  b.MouseEnter();  // parent not showing: nothing
  EXPECT_FALSE(b.MouseInside());
  EXPECT_EQ(log, (std::vector<std::string>{"enter 8", "exit 0"}));
}

// The hot font replaces the normal one only while the mouse is inside and UseHotTrackFont is set;
// 11 is the normal font's size. The first draw operation, the face, switches to the hot-track
// colour while the mouse is inside and back after it leaves.
TEST(SpeedButton, HotFontAndFaceWhileTheMouseIsOver) {
  SpeedButton b;
  b.SetSize(110, 40);
  b.SetCaption("START 1");
  b.SetColor(ColorRef::Rgb(0, 128, 0));
  b.SetHotTrackColor(ColorRef::Rgb(0, 192, 0));
  SpeedButtonFont hot;
  hot.pixel_size = 21;
  hot.bold = true;
  hot.color = ColorRef::Rgb(255, 255, 0);
  b.SetHotTrackFont(hot);
  b.SetUseHotTrackFont(true);
  // Returns the first text operation, or a default operation if nothing was drawn as text.
  auto text_of = [&] {
    for (const auto& op : b.Paint(FixedPitch()).ops) {
      if (op.kind == Kind::kText) return op;
    }
    return SpeedButtonDrawOp{};
  };
  EXPECT_EQ(text_of().font.pixel_size, 11);
  b.MouseEnter();
  EXPECT_EQ(text_of().font, hot);
  EXPECT_EQ(b.Paint(FixedPitch()).ops[0].color, ColorRef::Rgb(0, 192, 0));
  b.MouseLeave();
  EXPECT_EQ(b.Paint(FixedPitch()).ops[0].color, ColorRef::Rgb(0, 128, 0));
  b.SetUseHotTrackFont(false);
  b.MouseEnter();
  EXPECT_EQ(text_of().font.pixel_size, 11);
}

// For most setters an opaque button is repainted and a transparent one invalidated. Caption,
// NumGlyphs, Style and SlowDecease always invalidate. In every case, setting the same value again
// fires nothing.
TEST(SpeedButton, SettersRefreshOnlyOnRealChanges) {
  struct Case {
    const char* what;
    std::function<void(SpeedButton&)> set;
    SpeedButtonRefresh opaque, transparent;
  };
  const auto R = SpeedButtonRefresh::kRepaint, I = SpeedButtonRefresh::kInvalidate;
  const Case cases[] = {
      {"Alignment", [](auto& b) { b.SetAlignment(CaptionAlignment::kCenter); }, R, I},
      {"ColorWhenDown", [](auto& b) { b.SetColorWhenDown(ColorRef::Rgb(1, 1, 1)); }, R, I},
      {"Flat", [](auto& b) { b.SetFlat(true); }, R, I},
      {"GroupIndex", [](auto& b) { b.SetGroupIndex(3); }, R, I},
      {"Layout", [](auto& b) { b.SetLayout(SpeedButtonLayout::kGlyphTop); }, R, I},
      {"LightColor", [](auto& b) { b.SetLightColor(ColorRef::Rgb(1, 1, 1)); }, R, I},
      {"ShadowColor", [](auto& b) { b.SetShadowColor(std::nullopt); }, R, I},
      {"WordWrap", [](auto& b) { b.SetWordWrap(true); }, R, I},
      {"Down", [](auto& b) { b.SetDown(true); }, R, I},
      {"Caption", [](auto& b) { b.SetCaption("x"); }, I, I},
      {"NumGlyphs", [](auto& b) { b.SetNumGlyphs(2); }, I, I},
      {"Style", [](auto& b) { b.SetStyle(Style::kOld); }, I, I},
      {"SlowDecease", [](auto& b) { b.SetSlowDecease(true); }, I, I},
  };
  for (const auto& c : cases) {
    for (bool transparent : {false, true}) {
      SpeedButton b;
      b.SetTransparent(transparent);
      std::vector<SpeedButtonRefresh> seen;
      b.OnRefresh = [&](SpeedButton&, SpeedButtonRefresh kind) { seen.push_back(kind); };
      c.set(b);
      c.set(b);  // the same value again changes nothing
      EXPECT_EQ(seen, (std::vector<SpeedButtonRefresh>{transparent ? c.transparent : c.opaque}))
          << c.what << (transparent ? " transparent" : " opaque");
    }
  }
  SpeedButton b;
  std::vector<SpeedButtonRefresh> seen;
  b.OnRefresh = [&](SpeedButton&, SpeedButtonRefresh kind) { seen.push_back(kind); };
  // Turning transparency on invalidates and turning it off repaints, matching the refresh kind
  // each state uses.
  b.SetTransparent(true);
  b.SetTransparent(false);
  EXPECT_EQ(seen, (std::vector<SpeedButtonRefresh>{I, R}));
  seen.clear();
  b.SetGlyph(16, 16);  // every glyph assigned is a new picture
  b.SetGlyph(16, 16);
  EXPECT_EQ(seen, (std::vector<SpeedButtonRefresh>{I, I}));
}

// "&&" is an escaped ampersand, so the accelerator is the character after the first single "&". A
// trailing "&" gives none. A multi-byte UTF-8 character after the "&" comes back as one code
// point, as in the U+00FC case.
TEST(SpeedButtonAcceleratorChar, FindsTheCharacterAfterASingleAmpersand) {
  struct Case {
    const char* caption;
    std::optional<char32_t> accel;
  };
  const Case cases[] = {
      {"&Start", U'S'},
      {"Sta&rt", U'r'},
      {"A&&B", std::nullopt},
      {"A&&B&c", U'c'},
      {"", std::nullopt},
      {"Ende&", std::nullopt},
      {"&\xc3\xbc"
       "ber",
       U'\u00fc'},
      {"no accel", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpeedButtonAcceleratorChar(c.caption), c.accel) << c.caption;
}

// The accelerator matches in either case: the caption holds U+00DC and U+00FC is accepted. A match
// draws the face down, clicks while it is drawn down, then draws it up, so OnRefresh sees true
// then false. Down() itself never changes.
TEST(SpeedButton, AcceleratorDrawsPressedClicksAndRestores) {
  SpeedButtonParent parent;
  SpeedButton b(&parent);
  b.SetCaption(
      "&\xc3\x9c"
      "bernehmen");  // Ü
  std::vector<bool> drawn_down;
  b.OnRefresh = [&](SpeedButton& s, SpeedButtonRefresh) {
    drawn_down.push_back(s.FaceState().down);
  };
  int clicks = 0;
  b.OnClick = [&](SpeedButton& s) {
    ++clicks;
    EXPECT_TRUE(s.FaceState().down);
  };
  EXPECT_FALSE(b.DialogChar(U'x'));
  EXPECT_TRUE(b.DialogChar(U'\u00fc'));  // either case
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(drawn_down, (std::vector<bool>{true, false}));
  EXPECT_FALSE(b.Down());
  b.SetEnabled(false);
  // Disabled or invisible buttons refuse the accelerator and do not click.
  EXPECT_FALSE(b.DialogChar(U'\u00dc'));
  b.SetEnabled(true);
  b.SetVisible(false);
  EXPECT_FALSE(b.DialogChar(U'\u00dc'));
  EXPECT_EQ(clicks, 1);
}

// The modern, shape and Quicken styles, and a transparent normal button, ask for colour keying.
// The shaped styles first fill the whole 100 by 23 rectangle with the key colour. An invisible
// button, or one between BeginLoading and Loaded, draws nothing.
TEST(SpeedButton, PaintKeysOutMagentaForShapedStyles) {
  SpeedButton b;
  EXPECT_FALSE(b.Paint(FixedPitch()).color_key);
  for (Style s : {Style::kModern, Style::kShape, Style::kQuicken}) {
    b.SetStyle(s);
    const SpeedButtonPaint p = b.Paint(FixedPitch());
    EXPECT_TRUE(p.color_key);
    ASSERT_FALSE(p.ops.empty());
    EXPECT_EQ(p.ops[0].rect, (SpeedButtonRect{0, 0, 100, 23}));
    EXPECT_EQ(p.ops[0].color, (ColorRef{kLbTransparentKey, {}}));
  }
  b.SetStyle(Style::kNormal);
  b.SetTransparent(true);
  EXPECT_TRUE(b.Paint(FixedPitch()).color_key);
  b.SetVisible(false);
  EXPECT_TRUE(b.Paint(FixedPitch()).ops.empty());
  b.SetVisible(true);
  b.BeginLoading();
  EXPECT_TRUE(b.Paint(FixedPitch()).ops.empty());
  b.Loaded();
  EXPECT_FALSE(b.Paint(FixedPitch()).ops.empty());
}

// A disabled button with one image draws image 0. With a four-image strip it draws exactly one
// glyph, image 1. The MouseEnter has no effect because the button is disabled, so no hot image is
// drawn.
TEST(SpeedButton, DisabledGlyphWithASingleImageShowsIt) {
  SpeedButton b;
  b.SetGlyph(16, 16);
  b.SetEnabled(false);
  for (const auto& op : b.Paint(FixedPitch()).ops) {
    if (op.kind == Kind::kGlyph) {
      EXPECT_EQ(op.glyph_index, 0);
    }
  }
  b.SetGlyph(64, 16);
  b.MouseEnter();  // ignored while disabled
  int glyphs = 0;
  for (const auto& op : b.Paint(FixedPitch()).ops) {
    if (op.kind != Kind::kGlyph) continue;
    ++glyphs;
    EXPECT_EQ(op.glyph_index, 1);
  }
  EXPECT_EQ(glyphs, 1);
}

}  // namespace
}  // namespace bz
