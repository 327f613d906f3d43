#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/hover_fade_ticker.h"
#include "controls/speed_button_face.h"
#include "platform/color.h"

namespace bz {

class SpeedButton;

enum class SpeedButtonColorStyle {
  kCustom,
  kGold,
  kChrome,
  kBlue,
  kRed,
  kUltraFlat1,
  kUltraFlat2,
  kUltraFlatXp,
  kAqua,
  kDefault,
  kQuicken,
};

// What a colour preset writes into a button.
struct SpeedButtonColorPreset {
  SpeedButtonStyle style;
  ColorRef color;
  ColorRef font_color;
  ColorRef light_color;
  ColorRef shadow_color;
  std::optional<ColorRef> hot_track_color;
  std::optional<ColorRef> color_when_down;
  bool flat;
};

// The preset of a colour style; nullopt for kCustom.
std::optional<SpeedButtonColorPreset> SpeedButtonColorStylePreset(SpeedButtonColorStyle style);

// The accelerator character of a caption: the character after a single "&"
// ("&&" stands for "&" itself); nullopt when there is none.
std::optional<char32_t> SpeedButtonAcceleratorChar(std::string_view caption);

// The window that holds speed buttons. Buttons of the same parent with the
// same non-zero GroupIndex form a group.
class SpeedButtonParent {
 public:
  SpeedButtonParent() = default;
  SpeedButtonParent(const SpeedButtonParent&) = delete;
  SpeedButtonParent& operator=(const SpeedButtonParent&) = delete;
  bool Showing() const { return showing_; }
  void SetShowing(bool v) { showing_ = v; }
  const std::vector<SpeedButton*>& Buttons() const { return buttons_; }

 private:
  friend class SpeedButton;
  std::vector<SpeedButton*> buttons_;
  bool showing_ = true;
};

// Where a speed button is created.
struct SpeedButtonContext {
  ColorRef parent_color = ColorRef::Sys(SystemColor::ButtonFace);
  SpeedButtonFont parent_font;
  // The owner's font when the owner is a form; the hot-track font starts as
  // a copy of it.
  std::optional<SpeedButtonFont> owner_form_font;
  // Colour depth of the screen; at 8 or fewer bits per pixel kModern is
  // stored as kNormal (except while designing).
  int screen_bits_per_pixel = 32;
  bool designing = false;
  // Hands the fade ticks to the user-interface thread; without it the face
  // falls back at once when the mouse leaves, as without SlowDecease.
  UiPoster post_to_ui;
};

enum class SpeedButtonMouseButton { kLeft, kRight, kMiddle };

// How the view brings the button up to date: kRepaint paints it at once,
// kInvalidate lets the parent repaint behind it first.
enum class SpeedButtonRefresh { kRepaint, kInvalidate };

// What to paint: with color_key, magenta pixels leave the parent visible
// (the first operation then fills the button with magenta).
struct SpeedButtonPaint {
  bool color_key = false;
  std::vector<SpeedButtonDrawOp> ops;
};

// A windowless, owner-drawn button with several drawing styles, free colours,
// a glyph strip, hot tracking with an optional slow fade, and group
// behaviour. The view forwards mouse input and paints Paint().
class SpeedButton {
 public:
  explicit SpeedButton(SpeedButtonParent* parent = nullptr, SpeedButtonContext context = {});
  ~SpeedButton();
  SpeedButton(const SpeedButton&) = delete;
  SpeedButton& operator=(const SpeedButton&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height);

  CaptionAlignment Alignment() const { return alignment_; }
  void SetAlignment(CaptionAlignment v);
  bool AllowAllUp() const { return allow_all_up_; }
  void SetAllowAllUp(bool v) { allow_all_up_ = v; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string v);
  const ColorRef& Color() const { return color_; }
  void SetColor(ColorRef v);
  const std::optional<ColorRef>& ColorWhenDown() const { return color_when_down_; }
  void SetColorWhenDown(std::optional<ColorRef> v);
  SpeedButtonColorStyle ColorStyle() const { return color_style_; }
  // Any style but kCustom overwrites Style, Color, the font colour,
  // LightColor, ShadowColor, HotTrackColor, ColorWhenDown and Flat.
  void SetColorStyle(SpeedButtonColorStyle v);
  bool Down() const { return down_; }
  // In a group, pressing one releases the others.
  void SetDown(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  const SpeedButtonFont& Font() const { return font_; }
  void SetFont(SpeedButtonFont v);
  // The glyph bitmap stays with the view; the button knows its size. Sets
  // NumGlyphs to width div height (0 when the height is 0).
  void SetGlyph(int width, int height);
  void ClearGlyph() { SetGlyph(0, 0); }
  int GlyphWidth() const { return glyph_width_; }
  int GroupIndex() const { return group_index_; }
  void SetGroupIndex(int v);
  const std::optional<ColorRef>& HotTrackColor() const { return hot_track_color_; }
  void SetHotTrackColor(std::optional<ColorRef> v);
  const SpeedButtonFont& HotTrackFont() const { return hot_track_font_; }
  void SetHotTrackFont(SpeedButtonFont v);
  SpeedButtonLayout Layout() const { return layout_; }
  void SetLayout(SpeedButtonLayout v);
  const ColorRef& LightColor() const { return light_color_; }
  void SetLightColor(ColorRef v);
  int NumGlyphs() const { return num_glyphs_; }
  void SetNumGlyphs(int v);
  bool PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(bool has_menu);
  // None draws no shadow lines.
  const std::optional<ColorRef>& ShadowColor() const { return shadow_color_; }
  void SetShadowColor(std::optional<ColorRef> v);
  bool SlowDecease() const { return slow_decease_; }
  void SetSlowDecease(bool v);
  SpeedButtonStyle Style() const { return style_; }
  void SetStyle(SpeedButtonStyle v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool UseHotTrackFont() const { return use_hot_track_font_; }
  void SetUseHotTrackFont(bool v);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);

  bool MouseInside() const { return mouse_inside_; }
  int FadeLevel() const { return fade_level_; }
  // The fade ticker; none until SlowDecease is set.
  HoverFadeTicker* Ticker() const { return ticker_.get(); }

  // Loading from a form description: nothing is painted meanwhile.
  void BeginLoading() { loading_ = true; }
  void Loaded();

  // Mouse input in button coordinates. A double click is a second MouseDown.
  void MouseDown(SpeedButtonMouseButton button, int x, int y);
  void MouseUp(SpeedButtonMouseButton button, int x, int y);
  void MouseEnter();
  void MouseLeave();
  // A character typed in the parent window; true when it was this button's
  // accelerator and the button clicked.
  bool DialogChar(char32_t ch);
  // Opens the popup menu (when set), then OnClick.
  void Click();
  // One tick of the slow fade, on the user-interface thread.
  void FadeStep();

  // The state DrawFace draws, with the caption font in use.
  SpeedButtonFaceState FaceState() const;
  SpeedButtonPaint Paint(const SpeedButtonTextMeasure& measure,
                         const SystemColorResolver& resolve = DefaultSystemColor) const;

  std::function<void(SpeedButton& sender)> OnClick;
  std::function<void(SpeedButton& sender, SpeedButtonMouseButton button, int x, int y)> OnMouseDown;
  std::function<void(SpeedButton& sender, SpeedButtonMouseButton button, int x, int y)> OnMouseUp;
  std::function<void(SpeedButton& sender)> OnMouseEnter;
  std::function<void(SpeedButton& sender)> OnMouseExit;
  // The popup menu opens with its top-left corner at (x, y) in button
  // coordinates (the button's bottom-left corner).
  std::function<void(SpeedButton& sender, int x, int y)> OnPopup;
  // The view brings the button up to date.
  std::function<void(SpeedButton& sender, SpeedButtonRefresh kind)> OnRefresh;
  int RepaintCount() const { return repaint_count_; }
  int InvalidateCount() const { return invalidate_count_; }

 private:
  bool HotTrackAllowed() const;
  void Changed();  // repaint when opaque, invalidate when transparent
  void Repaint();
  void Invalidate();
  void StopTicker();

  SpeedButtonParent* parent_;
  SpeedButtonContext context_;
  int width_ = 100, height_ = 23;
  CaptionAlignment alignment_ = CaptionAlignment::kLeft;
  bool allow_all_up_ = false;
  std::string caption_;
  ColorRef color_;
  std::optional<ColorRef> color_when_down_;
  SpeedButtonColorStyle color_style_ = SpeedButtonColorStyle::kCustom;
  bool down_ = false;
  bool enabled_ = true;
  bool flat_ = false;
  SpeedButtonFont font_;
  int glyph_width_ = 0, glyph_height_ = 0;
  int group_index_ = 0;
  std::optional<ColorRef> hot_track_color_;
  SpeedButtonFont hot_track_font_;
  SpeedButtonLayout layout_ = SpeedButtonLayout::kGlyphLeft;
  ColorRef light_color_ = ColorRef::Rgb(255, 255, 255);
  int num_glyphs_ = 0;
  bool popup_menu_ = false;
  std::optional<ColorRef> shadow_color_ = ColorRef::Rgb(0, 0, 0);
  bool slow_decease_ = false;
  SpeedButtonStyle style_ = SpeedButtonStyle::kNormal;
  bool transparent_ = false;
  bool use_hot_track_font_ = false;
  bool word_wrap_ = false;
  bool visible_ = true;

  bool mouse_inside_ = false;
  int fade_level_ = 0;
  bool left_pressed_ = false;   // a left press began on the button
  bool accel_pressed_ = false;  // drawn pressed while the accelerator clicks
  bool loading_ = false;
  bool destroying_ = false;
  std::unique_ptr<HoverFadeTicker> ticker_;
  int repaint_count_ = 0;
  int invalidate_count_ = 0;
};

}  // namespace bz
