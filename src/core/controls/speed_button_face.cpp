/*
 * Turns a speed button's state into an ordered list of drawing operations instead of painting it.
 * DrawFace works in layers: the background (a flat fill, a two-part gradient or the transparent
 * key), then the border lines or rounded shapes of each style, then the caption and glyph placed
 * around a shared width budget, then an optional drop-down arrow. Colours stay symbolic ColorRefs
 * unless they must be mixed; then Resolve turns them into RGB through the injected resolver. Text
 * sizes come only from the injected measure callbacks.
 */
#include "controls/speed_button_face.h"

#include <algorithm>
#include <cmath>

namespace bz {
namespace {

using Style = SpeedButtonStyle;
using Layout = SpeedButtonLayout;
using Kind = SpeedButtonDrawOp::Kind;

// An explicit RGB wins over a system colour. A system colour with no resolver, or a reference
// holding neither, comes out black.
Color Resolve(const ColorRef& c, const SystemColorResolver& resolve) {
  if (c.rgb) return *c.rgb;
  return c.system && resolve ? resolve(*c.system) : colors::kBlack;
}

// Truncates toward zero before clamping, so 247.9 gives 247, and any negative or above-255 value
// pins to 0 or 255.
uint8_t Component(double v) {
  return static_cast<uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
}

SpeedButtonDrawOp Fill(Kind kind, SpeedButtonRect r, ColorRef c) {
  SpeedButtonDrawOp op;
  op.kind = kind;
  op.rect = r;
  op.color = c;
  return op;
}

void Polyline(std::vector<SpeedButtonDrawOp>& ops, const std::optional<ColorRef>& pen,
              std::vector<SpeedButtonPoint> points) {
  if (!pen) return;
  SpeedButtonDrawOp op;
  op.kind = Kind::kPolyline;
  op.color = *pen;
  op.points = std::move(points);
  ops.push_back(std::move(op));
}

// A vertical gradient of 32 bands from `from` at `top` to `to` at `bottom`;
// each band's colour moves on by (to - from) / 31, truncated.
void Gradient(std::vector<SpeedButtonDrawOp>& ops, int left, int right, int top, int bottom,
              Color from, Color to) {
  // Bands overlap when span is under 31. With top 2 and bottom 6, span/31 is 0, so each band is
  // one row and bands 0 to 7 all land on row 2, the later ones painting over it. Band 31 starts at
  // row 6, meets bottom and is skipped by the check below.
  const int span = bottom - top;
  // i runs to 31, so the last band gets exactly `to`: going from 255 to 240, i = 31 gives 255 - 15
  // = 240.
  auto step = [](uint8_t a, uint8_t b, int i) { return Component(a + (i * (b - a)) / 31.0); };
  for (int i = 0; i < 32; ++i) {
    const int band_top = top + (i * span) / 31;
    const int band_bottom = std::min(bottom, band_top + span / 31 + 1);
    if (band_bottom > band_top && right > left) {
      ops.push_back(
          Fill(Kind::kGradientBand, {left, band_top, right, band_bottom},
               ColorRef::Rgb(step(from.r, to.r, i), step(from.g, to.g, i), step(from.b, to.b, i))));
    }
  }
}

// Drops the last UTF-8 character.
void DropLastChar(std::string& s) {
  if (s.empty()) return;
  // Walks back from the last byte over continuation bytes (top bits 10) to the lead byte and cuts
  // there. A string of only continuation bytes becomes empty because n stops at 0.
  size_t n = s.size() - 1;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
}

}  // namespace

Color DefaultSystemColor(SystemColor c) {
  switch (c) {
    case SystemColor::ButtonFace:
      return {240, 240, 240};
    case SystemColor::ButtonHighlight:
      return {255, 255, 255};
    case SystemColor::ButtonShadow:
      return {160, 160, 160};
    case SystemColor::Window:
      return {255, 255, 255};
    case SystemColor::DarkShadow3D:
      return {105, 105, 105};
  }
  return colors::kBlack;
}

ColorRef SpeedButtonFaceColor(const SpeedButtonFaceState& s, const SystemColorResolver& resolve) {
  const bool down = s.down && s.enabled;
  // ColorWhenDown is returned as stored and takes precedence over any hot-track fade.
  if (down && s.color_when_down) return *s.color_when_down;
  // With no fade there is nothing to mix, so the stored reference is returned unresolved. Fade 8
  // or more returns the hot-track reference the same way.
  if (!s.enabled || !s.hot_track_color || s.fade_level <= 0) return s.color;
  if (s.fade_level >= 8) return *s.hot_track_color;
  const Color c = Resolve(s.color, resolve), h = Resolve(*s.hot_track_color, resolve);
  const double f = s.fade_level;
  // Per-channel linear blend by fade_level/8: fade 4 with face 240 and hot 255 gives 120 + 127.5 =
  // 247.5, truncated to 247.
  auto mix = [f](uint8_t a, uint8_t b) { return Component(a * (1 - f / 8) + b * f / 8); };
  return ColorRef::Rgb(mix(c.r, h.r), mix(c.g, h.g), mix(c.b, h.b));
}

int SpeedButtonGlyphIndex(const SpeedButtonFaceState& s) {
  // A disabled button uses cell 1 only when the strip has at least two cells. The pressed cell is
  // checked after the hot one, so pressing wins over hovering.
  if (!s.enabled) return s.num_glyphs > 1 ? 1 : 0;
  int index = 0;
  if (s.mouse_inside && s.num_glyphs > 3) index = 3;
  if (s.down && s.num_glyphs > 2) index = 2;
  return index;
}

std::vector<SpeedButtonDrawOp> DrawFace(const SpeedButtonFaceState& s,
                                        const SpeedButtonTextMeasure& measure,
                                        const SystemColorResolver& resolve) {
  const int W = s.width, H = s.height;
  const bool down = s.down && s.enabled;  // a disabled button is never drawn pressed
  // o shifts the contents one pixel right and down while pressed. The Encarta style shows pressing
  // by the bold font set below instead.
  const int o = down && s.style != Style::kEncarta ? 1 : 0;
  const ColorRef face = SpeedButtonFaceColor(s, resolve);
  const std::optional<ColorRef> light = s.light_color;
  const std::optional<ColorRef> shadow = s.shadow_color;
  const ColorRef dark = ColorRef::Sys(SystemColor::DarkShadow3D);
  std::vector<SpeedButtonDrawOp> ops;

  // Background.
  if (s.style == Style::kShape) {
    // The shape style always fills with the transparent key, whatever `transparent` says.
    ops.push_back(Fill(Kind::kFillRect, {0, 0, W, H}, ColorRef{kLbTransparentKey, {}}));
  } else if (!s.transparent) {
    switch (s.style) {
      case Style::kNormal:
      case Style::kEncarta:
      case Style::kOld:
        ops.push_back(Fill(Kind::kFillRect, {0, 0, W, H}, face));
        break;
      case Style::kModern: {
        const Color l = Resolve(s.light_color, resolve), f = Resolve(face, resolve);
        // The upper quarter fades from light to face and the rest back to light, 2 pixels inside
        // the left, right and top edges. The split moves down with o.
        Gradient(ops, 2, W - 2, 2, H / 4 + o, l, f);
        Gradient(ops, 2, W - 2, H / 4 + o, H - 1, f, l);
        break;
      }
      case Style::kShape:
      case Style::kQuicken:
        break;
    }
  }

  // Border.
  const bool border = (s.enabled && (!s.flat || s.mouse_inside || down)) || (!s.enabled && !s.flat);
  switch (s.style) {
    case Style::kNormal:
    case Style::kEncarta:
      if (border) {
        // The top-left edge is lit and the bottom-right shaded, swapped when pressed. Polyline
        // drops any line whose pen is empty, so with no shadow colour only the light lines remain.
        Polyline(ops, down ? shadow : light, {{0, H - 1}, {0, 0}, {W - 1, 0}});
        Polyline(ops, down ? light : shadow, {{W - 1, 0}, {W - 1, H - 1}, {0, H - 1}});
      }
      break;
    case Style::kOld:
      if (border) {
        if (down) {
          Polyline(ops, shadow, {{1, H - 3}, {1, 1}, {W - 2, 1}});
        } else {
          Polyline(ops, shadow, {{W - 2, 0}, {W - 2, H - 2}, {0, H - 2}});
        }
        Polyline(ops, down ? dark : *light, {{0, H - 1}, {0, 0}, {W - 1, 0}});
        Polyline(ops, down ? *light : dark, {{W - 1, 0}, {W - 1, H - 1}, {-1, H - 1}});
      }
      break;
    case Style::kModern: {
      // The inner outline uses the face colour normally and the shadow when pressed, so a missing
      // shadow colour removes it only while pressed.
      const std::optional<ColorRef> inner = down ? shadow : std::optional<ColorRef>(face);
      if (inner) ops.push_back(Fill(Kind::kRectOutline, {1, 1, W - 1, H - 1}, *inner));
      if (shadow) {
        SpeedButtonDrawOp round = Fill(Kind::kRoundRectOutline, {0, 0, W, H}, *shadow);
        round.corner_w = round.corner_h = 6;
        ops.push_back(round);
      }
      break;
    }
    // Quicken draws its rounded face and its top and bottom lines regardless of `border`, `flat`
    // and `transparent`.
    case Style::kQuicken: {
      SpeedButtonDrawOp round = Fill(Kind::kRoundRectFill, {0, 1, W, H}, face);
      round.corner_w = round.corner_h = 4;
      ops.push_back(round);
      Polyline(ops, shadow, {{4, 0}, {W - 5, 0}});
      Polyline(ops, shadow, {{4, H - 1}, {W - 5, H - 1}});
      break;
    }
    case Style::kShape:
      break;
  }

  // Font, glyph cell and caption size.
  SpeedButtonFont font = s.font;
  if (s.style == Style::kEncarta && down) font.bold = true;
  const int h = s.glyph_height;
  const int g = s.num_glyphs > 0 ? s.glyph_width / s.num_glyphs : 0;
  const bool has_glyph = g > 0 && h > 0;
  const bool side = s.layout == Layout::kGlyphLeft || s.layout == Layout::kGlyphRight;
  // D is the width the caption may use: W - 8, or W - g - 12 beside a glyph. W 100 with a 16-pixel
  // cell leaves 72; D is never negative.
  const int D = std::max(0, side && g > 0 ? W - g - 12 : W - 8);
  std::string caption = s.caption;
  // Without word wrap, the caption loses one character at a time until it fits D. With no width
  // callback it is left whole.
  if (!s.word_wrap && measure.width) {
    while (!caption.empty() && measure.width(font, caption) > D) DropLastChar(caption);
  }
  // A missing wrap callback gives a zero size, so F is 0 and w is 4 for any non-empty caption.
  const SpeedButtonSize text =
      measure.wrapped ? measure.wrapped(font, caption, D) : SpeedButtonSize{};
  const int F = text.height;
  const int w = caption.empty() ? 0 : text.width + 4;  // w' of the caption with its gap

  auto text_op = [&](SpeedButtonRect r, ColorRef color, CaptionAlignment alignment) {
    SpeedButtonDrawOp op = Fill(Kind::kText, r, color);
    op.text = caption;
    op.font = font;
    op.alignment = alignment;
    op.word_break = true;
    return op;
  };
  auto glyph_op = [&](int x, int y) {
    SpeedButtonDrawOp op = Fill(Kind::kGlyph, {x, y, x + g, y + h}, ColorRef{});
    op.glyph_index = SpeedButtonGlyphIndex(s);
    return op;
  };

  // Placement.
  if (s.style == Style::kShape) {
    // Glyph and caption are centred independently here, so they overlap when both are present.
    if (has_glyph) ops.push_back(glyph_op((W - g) / 2, (H - h) / 2));
    if (!caption.empty()) {
      ops.push_back(text_op({o, (H - F) / 2 + o, W, H}, font.color, CaptionAlignment::kCenter));
    }
  } else {
    int cap_left = o + 4, cap_top = 0, glyph_left = 0, glyph_top = 0;
    using A = CaptionAlignment;
    if (side) {
      if (s.layout == Layout::kGlyphLeft && g > 0) cap_left += g + 4;
      cap_top = (H - F) / 2 + o;
      glyph_top = (H - h) / 2 + o;
      if (s.layout == Layout::kGlyphLeft) {
        glyph_left = o + 4;
        if (!s.word_wrap && s.alignment == A::kRight) glyph_left = W - 4 - g - w + o;
        // Centred, the glyph sits left of centre by half the caption width: W 100, g 16 and w 44
        // give 42 - 22 = 20.
        if (!s.word_wrap && s.alignment == A::kCenter) glyph_left = (W - g) / 2 + o - w / 2;
      } else {
        // A glyph on the right follows the caption's measured width w, not the budget D.
        glyph_left = cap_left + w;
        if (!s.word_wrap && s.alignment == A::kRight) glyph_left = W - 4 + o - g;
        if (!s.word_wrap && s.alignment == A::kCenter) glyph_left = (W - g) / 2 + o + w / 2;
      }
    } else {
      // Stacked layouts centre glyph, caption and a 4-pixel gap as one block. H 40, F 13 and h 16
      // give a total of 33, so a top glyph starts at 3 and the caption at 19.
      const int total = h > 0 ? F + h + 4 : F;
      if (s.layout == Layout::kGlyphTop) {
        glyph_top = (H - total) / 2 + o;
        cap_top = glyph_top + h;
      } else {
        cap_top = (H - total) / 2 + o;
        glyph_top = cap_top + F;
      }
      glyph_left = o + 4;
      if (s.alignment == A::kRight) glyph_left = W - g - 4 + o;
      if (s.alignment == A::kCenter) glyph_left = (W - g) / 2 + o;
    }
    if (!caption.empty()) {
      // A disabled caption is drawn grey, ignoring the font colour.
      const ColorRef color = s.enabled ? font.color : ColorRef::Rgb(128, 128, 128);
      ops.push_back(text_op({cap_left, cap_top, cap_left + D, cap_top + F}, color, s.alignment));
    }
    if (has_glyph) ops.push_back(glyph_op(glyph_left, glyph_top));
  }

  // Drop-down arrow: rows of 5, 3 and 1 pixels.
  if (s.popup_menu) {
    // The arrow's left edge is 11 pixels in from the right, and its top row sits just above the
    // vertical middle.
    const int x = W - 11, y = H / 2 - 1;
    for (int row = 0; row < 3; ++row) {
      ops.push_back(Fill(Kind::kFillRect, {x + row, y + row, x + 5 - row, y + row + 1},
                         ColorRef::Rgb(0, 0, 0)));
    }
  }
  return ops;
}

}  // namespace bz
