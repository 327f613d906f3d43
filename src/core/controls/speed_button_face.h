#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"

namespace bz {

// Names and order are those of stored form descriptions.
enum class SpeedButtonStyle { kNormal, kEncarta, kModern, kOld, kShape, kQuicken };
enum class SpeedButtonLayout { kGlyphLeft, kGlyphRight, kGlyphTop, kGlyphBottom };
enum class CaptionAlignment { kLeft, kRight, kCenter };

struct SpeedButtonFont {
  std::string name;  // empty: the toolkit's default face
  int pixel_size = 11;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  ColorRef color = ColorRef::Rgb(0, 0, 0);
  friend bool operator==(const SpeedButtonFont&, const SpeedButtonFont&) = default;
};

struct SpeedButtonRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  friend constexpr bool operator==(const SpeedButtonRect&, const SpeedButtonRect&) = default;
};

struct SpeedButtonPoint {
  int x = 0, y = 0;
  friend constexpr bool operator==(const SpeedButtonPoint&, const SpeedButtonPoint&) = default;
};

struct SpeedButtonSize {
  int width = 0, height = 0;
  friend constexpr bool operator==(const SpeedButtonSize&, const SpeedButtonSize&) = default;
};

// One drawing operation of a button face, in button coordinates.
struct SpeedButtonDrawOp {
  enum class Kind {
    kFillRect,          // rect filled with color
    kGradientBand,      // one band of a vertical gradient: rect filled with color
    kPolyline,          // pen color through points; the last point is not drawn
    kRectOutline,       // one-pixel outline of rect in pen color, inside rect
    kRoundRectOutline,  // rounded outline of rect, corner ellipse corner_w x corner_h
    kRoundRectFill,     // rounded rect filled with color, no outline
    kGlyph,             // cell glyph_index of the glyph strip drawn at rect (cell size);
                        // the colour of the cell's bottom-left pixel is transparent
    kText,              // text in rect: font, color, alignment, word break; "&" marks
                        // the accelerator character ("&&" is a literal "&")
  };
  Kind kind = Kind::kFillRect;
  SpeedButtonRect rect;
  ColorRef color;
  std::vector<SpeedButtonPoint> points;
  int corner_w = 0, corner_h = 0;
  int glyph_index = 0;
  std::string text;
  SpeedButtonFont font;
  CaptionAlignment alignment = CaptionAlignment::kLeft;
  bool word_break = false;
};

// Everything DrawFace needs to know about a button.
struct SpeedButtonFaceState {
  int width = 100, height = 23;
  SpeedButtonStyle style = SpeedButtonStyle::kNormal;
  SpeedButtonLayout layout = SpeedButtonLayout::kGlyphLeft;
  CaptionAlignment alignment = CaptionAlignment::kLeft;
  bool enabled = true;
  bool down = false;
  bool flat = false;
  bool transparent = false;
  bool mouse_inside = false;
  bool word_wrap = false;
  bool popup_menu = false;
  int fade_level = 0;  // 0 to 8
  ColorRef color = ColorRef::Sys(SystemColor::ButtonFace);
  std::optional<ColorRef> color_when_down;
  std::optional<ColorRef> hot_track_color;
  ColorRef light_color = ColorRef::Rgb(255, 255, 255);
  std::optional<ColorRef> shadow_color = ColorRef::Rgb(0, 0, 0);  // none: no shadow lines
  SpeedButtonFont font;  // the caption font in use (the hot-track font while hot)
  std::string caption;
  int glyph_width = 0, glyph_height = 0, num_glyphs = 0;
};

// Text measurement of the toolkit, injected.
struct SpeedButtonTextMeasure {
  // Width of the text on one line, every character counted as it stands.
  std::function<int(const SpeedButtonFont&, std::string_view)> width;
  // Size of the text word-wrapped into the given width, as drawn ("&"
  // marking the accelerator).
  std::function<SpeedButtonSize(const SpeedButtonFont&, std::string_view, int max_width)> wrapped;
};

using SystemColorResolver = std::function<Color(SystemColor)>;

// The usual values of the desktop's system colours.
Color DefaultSystemColor(SystemColor c);

// The colour key of buttons that show their parent through: magenta.
inline constexpr Color kLbTransparentKey = colors::kMagenta;

// The face colour: Color faded towards HotTrackColor by FadeLevel/8 when
// enabled, ColorWhenDown while pressed. Kept symbolic where no mixing is done.
ColorRef SpeedButtonFaceColor(const SpeedButtonFaceState& s, const SystemColorResolver& resolve);

// The glyph cell shown: 0 normal, 1 disabled, 2 pressed, 3 hot.
int SpeedButtonGlyphIndex(const SpeedButtonFaceState& s);

// The button face as drawing operations, in drawing order.
std::vector<SpeedButtonDrawOp> DrawFace(const SpeedButtonFaceState& s,
                                        const SpeedButtonTextMeasure& measure,
                                        const SystemColorResolver& resolve = DefaultSystemColor);

}  // namespace bz
