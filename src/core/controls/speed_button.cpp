/*
 * Keeps the state of an owner-drawn speed button and turns it into drawing operations, and
 * supplies colour presets and accelerator parsing for it. Each setter ignores an unchanged value;
 * otherwise it stores the value and asks the view to refresh through OnRefresh, either with
 * Repaint or with Invalidate (Changed picks by transparency). Buttons register in their parent's
 * list, which SetDown walks so that buttons sharing a non-zero group index stay mutually
 * exclusive. Mouse and accelerator input flow through MouseDown, MouseUp, MouseEnter, MouseLeave
 * and DialogChar into Click and the callbacks. Paint combines FaceState with DrawFace, after a
 * colour-key fill when the face needs one.
 */
#include "controls/speed_button.h"

#include <algorithm>

namespace bz {
namespace {

using Style = SpeedButtonStyle;

constexpr ColorRef Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return ColorRef::Rgb(r, g, b);
}

const ColorRef kButtonFace = ColorRef::Sys(SystemColor::ButtonFace);

// Decodes the UTF-8 character at s[i] and moves i past it.
char32_t NextChar(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  // The lead byte sets how many continuation bytes follow: 0xF0 and up takes 3, 0xE0 and up 2,
  // 0xC0 and up 1, and smaller bytes are taken as they are. For example, 0xC3 0xA9 gives extra 1
  // and c = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
  char32_t c = extra == 3 ? b0 & 0x07 : extra == 2 ? b0 & 0x0F : extra == 1 ? b0 & 0x1F : b0;
  while (extra-- > 0 && i < s.size()) c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return c;
}

// Upper case of ASCII and Latin-1 letters, enough for accelerators.
char32_t Upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Covers Latin-1 lower-case letters, which sit 32 above their capitals; 0xF7 is skipped because
  // it is not a letter.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

}  // namespace

// Each preset lists its fields in this order: style, face colour, font colour, light colour,
// shadow colour, hot-track colour, colour when down, flat.
std::optional<SpeedButtonColorPreset> SpeedButtonColorStylePreset(SpeedButtonColorStyle style) {
  using CS = SpeedButtonColorStyle;
  const ColorRef black = Rgb(0, 0, 0);
  switch (style) {
    case CS::kCustom:
      return std::nullopt;
    case CS::kGold:
      return SpeedButtonColorPreset{
          Style::kModern,   Rgb(192, 192, 0), black,        Rgb(255, 255, 0),
          Rgb(128, 128, 0), Rgb(223, 223, 0), std::nullopt, false};
    case CS::kChrome:
      return SpeedButtonColorPreset{
          Style::kModern,     Rgb(192, 192, 192), black,        Rgb(255, 255, 255),
          Rgb(128, 128, 128), std::nullopt,       std::nullopt, false};
    case CS::kBlue:
      return SpeedButtonColorPreset{
          Style::kModern, Rgb(0, 128, 255), black,        Rgb(0, 255, 255),
          Rgb(0, 0, 255), std::nullopt,     std::nullopt, false};
    case CS::kRed:
      return SpeedButtonColorPreset{Style::kModern,     Rgb(255, 0, 0), black,
                                    Rgb(255, 192, 192), Rgb(192, 0, 0), std::nullopt,
                                    std::nullopt,       false};
    case CS::kUltraFlat1:
      return SpeedButtonColorPreset{
          Style::kNormal,     kButtonFace,        black, Rgb(132, 146, 181), Rgb(132, 146, 181),
          Rgb(214, 211, 222), Rgb(132, 146, 181), true};
    case CS::kUltraFlat2:
      return SpeedButtonColorPreset{Style::kNormal,     kButtonFace,       black, black, black,
                                    Rgb(228, 246, 140), Rgb(188, 218, 36), true};
    case CS::kUltraFlatXp:
      return SpeedButtonColorPreset{
          Style::kNormal,     Rgb(219, 216, 209), black, Rgb(132, 146, 181), Rgb(133, 146, 181),
          Rgb(182, 189, 210), Rgb(133, 146, 181), true};
    case CS::kAqua:
      return SpeedButtonColorPreset{
          Style::kModern, Rgb(148, 206, 236), black,        Rgb(212, 230, 252),
          black,          std::nullopt,       std::nullopt, false};
    case CS::kDefault:
      return SpeedButtonColorPreset{
          Style::kNormal,     kButtonFace,  black,        Rgb(255, 255, 255),
          Rgb(128, 128, 128), std::nullopt, std::nullopt, false};
    case CS::kQuicken:
      return SpeedButtonColorPreset{
          Style::kQuicken,    Rgb(0, 48, 96),     Rgb(255, 255, 255), Rgb(192, 192, 192),
          Rgb(192, 192, 192), Rgb(156, 174, 206), Rgb(41, 101, 173),  false};
  }
  // Reached only for a value outside the enumerators, because every named style returns inside the
  // switch.
  return std::nullopt;
}

std::optional<char32_t> SpeedButtonAcceleratorChar(std::string_view caption) {
  size_t i = 0;
  while (i < caption.size()) {
    if (caption[i] != '&') {
      // Skips whole UTF-8 sequences, so a byte inside a multi-byte character is never taken for
      // '&'.
      NextChar(caption, i);
      continue;
    }
    ++i;
    // A '&' at the very end has nothing after it, so there is no accelerator.
    if (i >= caption.size()) return std::nullopt;
    if (caption[i] == '&') {
      ++i;
      continue;
    }
    // For example, in "Save &&As &Copy" the "&&" is skipped and 'C' is returned.
    return NextChar(caption, i);
  }
  return std::nullopt;
}

// Registers the button in the parent's list as a raw pointer, and the destructor removes it again,
// so a parent must outlive its buttons.
SpeedButton::SpeedButton(SpeedButtonParent* parent, SpeedButtonContext context)
    : parent_(parent), context_(std::move(context)) {
  color_ = context_.parent_color;
  font_ = context_.parent_font;
  if (context_.owner_form_font) hot_track_font_ = *context_.owner_form_font;
  if (parent_) parent_->buttons_.push_back(this);
}

SpeedButton::~SpeedButton() {
  // Set first so that a FadeStep delivered while the ticker is being stopped does nothing.
  destroying_ = true;
  StopTicker();
  if (parent_) std::erase(parent_->buttons_, this);
}

void SpeedButton::Repaint() {
  // The counters grow even when no OnRefresh handler is set.
  ++repaint_count_;
  if (OnRefresh) OnRefresh(*this, SpeedButtonRefresh::kRepaint);
}

void SpeedButton::Invalidate() {
  ++invalidate_count_;
  if (OnRefresh) OnRefresh(*this, SpeedButtonRefresh::kInvalidate);
}

void SpeedButton::Changed() {
  // A transparent button needs the parent redrawn behind it, so it is invalidated instead of
  // repainted.
  if (transparent_) {
    Invalidate();
  } else {
    Repaint();
  }
}

void SpeedButton::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  Invalidate();
}

void SpeedButton::SetAlignment(CaptionAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  Changed();
}

void SpeedButton::SetCaption(std::string v) {
  if (v == caption_) return;
  caption_ = std::move(v);
  Invalidate();
}

void SpeedButton::SetColor(ColorRef v) {
  if (v == color_) return;
  color_ = v;
  Invalidate();
}

void SpeedButton::SetColorWhenDown(std::optional<ColorRef> v) {
  if (v == color_when_down_) return;
  color_when_down_ = v;
  Changed();
}

void SpeedButton::SetColorStyle(SpeedButtonColorStyle v) {
  if (v == color_style_) return;
  color_style_ = v;
  // kCustom gives no preset, so only the style value is stored and every colour stays as it was.
  const auto preset = SpeedButtonColorStylePreset(v);
  if (!preset) return;
  SpeedButtonStyle style = preset->style;
  // Applies the same low-colour rule as SetStyle: at 8 or fewer bits per pixel, and outside design
  // time, kModern becomes kNormal.
  if (style == Style::kModern && context_.screen_bits_per_pixel <= 8 && !context_.designing) {
    style = Style::kNormal;
  }
  style_ = style;
  color_ = preset->color;
  font_.color = preset->font_color;
  light_color_ = preset->light_color;
  shadow_color_ = preset->shadow_color;
  hot_track_color_ = preset->hot_track_color;
  color_when_down_ = preset->color_when_down;
  flat_ = preset->flat;
  Changed();
}

void SpeedButton::SetDown(bool v) {
  if (v == down_) return;
  // Pressing one button of a group releases every other button with the same index; SetDown(false)
  // on a button that is already up returns at once, so this does not recurse further.
  if (group_index_ != 0 && parent_) {
    for (SpeedButton* other : parent_->buttons_) {
      if (other != this && other->group_index_ == group_index_) other->SetDown(false);
    }
  }
  down_ = v;
  Changed();
}

void SpeedButton::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Invalidate();
}

void SpeedButton::SetFlat(bool v) {
  if (v == flat_) return;
  flat_ = v;
  Changed();
}

void SpeedButton::SetFont(SpeedButtonFont v) {
  if (v == font_) return;
  font_ = std::move(v);
  Invalidate();
}

void SpeedButton::SetGlyph(int width, int height) {
  glyph_width_ = std::max(0, width);
  glyph_height_ = std::max(0, height);
  // The glyph strip is split into square frames; for example, a 64×16 strip gives 64 / 16 = 4
  // glyphs.
  num_glyphs_ = glyph_height_ > 0 ? glyph_width_ / glyph_height_ : 0;
  Invalidate();
}

void SpeedButton::SetGroupIndex(int v) {
  if (v == group_index_) return;
  group_index_ = v;
  Changed();
}

void SpeedButton::SetHotTrackColor(std::optional<ColorRef> v) {
  if (v == hot_track_color_) return;
  hot_track_color_ = v;
  Invalidate();
}

void SpeedButton::SetHotTrackFont(SpeedButtonFont v) {
  if (v == hot_track_font_) return;
  hot_track_font_ = std::move(v);
  Invalidate();
}

void SpeedButton::SetLayout(SpeedButtonLayout v) {
  if (v == layout_) return;
  layout_ = v;
  Changed();
}

void SpeedButton::SetLightColor(ColorRef v) {
  if (v == light_color_) return;
  light_color_ = v;
  Changed();
}

void SpeedButton::SetNumGlyphs(int v) {
  v = std::max(0, v);
  if (v == num_glyphs_) return;
  num_glyphs_ = v;
  Invalidate();
}

void SpeedButton::SetPopupMenu(bool has_menu) {
  if (has_menu == popup_menu_) return;
  popup_menu_ = has_menu;
  Invalidate();
}

void SpeedButton::SetShadowColor(std::optional<ColorRef> v) {
  if (v == shadow_color_) return;
  shadow_color_ = v;
  Changed();
}

void SpeedButton::SetSlowDecease(bool v) {
  if (v == slow_decease_) return;
  slow_decease_ = v;
  if (v) {
    // A ticker is made only when a UI poster exists; without one, MouseLeave drops the hover state
    // at once. The lambda captures this, which is fine because the button owns the ticker and
    // stops it in the destructor.
    if (!ticker_ && context_.post_to_ui) {
      ticker_ = std::make_unique<HoverFadeTicker>([this] { FadeStep(); }, context_.post_to_ui);
    }
  } else {
    // Turning the fade off drops any fade in progress straight to zero.
    fade_level_ = 0;
    StopTicker();
  }
  Invalidate();
}

void SpeedButton::StopTicker() {
  if (!ticker_) return;
  ticker_->Stop();
  ticker_.reset();
}

void SpeedButton::SetStyle(SpeedButtonStyle v) {
  // The downgrade runs before the equality test, so asking for kModern on a low-colour screen
  // while the style is already kNormal changes nothing.
  if (v == Style::kModern && context_.screen_bits_per_pixel <= 8 && !context_.designing) {
    v = Style::kNormal;
  }
  if (v == style_) return;
  style_ = v;
  Invalidate();
}

void SpeedButton::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  if (v) {
    Invalidate();
  } else {
    Repaint();
  }
}

void SpeedButton::SetUseHotTrackFont(bool v) {
  if (v == use_hot_track_font_) return;
  use_hot_track_font_ = v;
  Invalidate();
}

void SpeedButton::SetWordWrap(bool v) {
  if (v == word_wrap_) return;
  word_wrap_ = v;
  Changed();
}

void SpeedButton::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Invalidate();
}

void SpeedButton::Loaded() {
  if (!loading_) return;
  loading_ = false;
  Invalidate();
}

void SpeedButton::MouseDown(SpeedButtonMouseButton button, int x, int y) {
  if (!enabled_) return;  // a disabled control gets no mouse input
  if (OnMouseDown) OnMouseDown(*this, button, x, y);
  if (button != SpeedButtonMouseButton::kLeft) return;
  left_pressed_ = true;
  // An ungrouped button, or a grouped one that is up, goes down on a left press. A grouped button
  // that is already down goes up only when AllowAllUp is set; otherwise it stays down.
  if (group_index_ == 0 || !down_) {
    SetDown(true);
  } else if (allow_all_up_) {
    SetDown(false);
  }
}

void SpeedButton::MouseUp(SpeedButtonMouseButton button, int x, int y) {
  // The release still reaches a button that was disabled while pressed (the
  // press captured the mouse), so that it does not stay down.
  if (button == SpeedButtonMouseButton::kLeft) {
    // Releasing outside the button's bounds cancels the click, and so does a release without a
    // matching left press.
    const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
    const bool click = left_pressed_ && enabled_ && inside;
    left_pressed_ = false;
    if (click) Click();
  }
  // Ungrouped buttons pop up on any release, while grouped buttons keep their down state.
  if (group_index_ == 0) SetDown(false);
  if (OnMouseUp) OnMouseUp(*this, button, x, y);
}

bool SpeedButton::HotTrackAllowed() const {
  // A button without a parent counts as shown.
  return enabled_ && visible_ && (!parent_ || parent_->Showing());
}

void SpeedButton::MouseEnter() {
  if (!HotTrackAllowed()) return;
  mouse_inside_ = true;
  // Full hover strength; FadeStep counts down from 8, so a slow fade takes eight ticks.
  fade_level_ = 8;
  Changed();
  if (OnMouseEnter) OnMouseEnter(*this);
}

void SpeedButton::MouseLeave() {
  mouse_inside_ = false;
  // A ticker that is already running is left alone. Without a ticker, the hover look ends at once.
  if (slow_decease_ && ticker_) {
    if (ticker_->Suspended()) ticker_->Resume();
  } else {
    fade_level_ = 0;
    Changed();
  }
  // The exit callback fires only when hot tracking is allowed, matching MouseEnter, which is
  // ignored otherwise.
  if (HotTrackAllowed() && OnMouseExit) OnMouseExit(*this);
}

void SpeedButton::FadeStep() {
  if (destroying_) return;
  // For example, fade_level_ 1 becomes 0, the ticker suspends and the face is drawn at rest;
  // MouseLeave resumes it for the next fade.
  if (--fade_level_ <= 0) {
    if (ticker_) ticker_->Suspend();
    fade_level_ = 0;
  }
  Changed();
}

bool SpeedButton::DialogChar(char32_t ch) {
  const auto accel = SpeedButtonAcceleratorChar(caption_);
  // Both sides go through Upper, so "&s" matches 'S' and 'é' matches 'É'.
  if (!accel || Upper(*accel) != Upper(ch)) return false;
  if (!enabled_ || !visible_ || (parent_ && !parent_->Showing())) return false;
  // The face is drawn pressed around the click: one repaint before Click and one after it, with
  // accel_pressed_ cleared.
  accel_pressed_ = true;
  Repaint();
  Click();
  accel_pressed_ = false;
  Repaint();
  return true;
}

void SpeedButton::Click() {
  // The popup opens at the bottom-left corner, before OnClick runs.
  if (popup_menu_ && OnPopup) OnPopup(*this, 0, height_);
  if (OnClick) OnClick(*this);
}

SpeedButtonFaceState SpeedButton::FaceState() const {
  SpeedButtonFaceState s;
  s.width = width_;
  s.height = height_;
  s.style = style_;
  s.layout = layout_;
  s.alignment = alignment_;
  s.enabled = enabled_;
  // Also shown down while an accelerator click is running.
  s.down = down_ || accel_pressed_;
  s.flat = flat_;
  s.transparent = transparent_;
  s.mouse_inside = mouse_inside_;
  s.word_wrap = word_wrap_;
  s.popup_menu = popup_menu_;
  s.fade_level = fade_level_;
  s.color = color_;
  s.color_when_down = color_when_down_;
  s.hot_track_color = hot_track_color_;
  s.light_color = light_color_;
  s.shadow_color = shadow_color_;
  // The hot-track font is used only while the mouse is inside and UseHotTrackFont is set.
  s.font = mouse_inside_ && use_hot_track_font_ ? hot_track_font_ : font_;
  s.caption = caption_;
  s.glyph_width = glyph_width_;
  s.glyph_height = glyph_height_;
  s.num_glyphs = num_glyphs_;
  return s;
}

SpeedButtonPaint SpeedButton::Paint(const SpeedButtonTextMeasure& measure,
                                    const SystemColorResolver& resolve) const {
  SpeedButtonPaint paint;
  // A hidden button still paints at design time, while a button that is loading paints nothing at
  // all.
  if ((!visible_ && !context_.designing) || loading_) return paint;
  // These styles and transparent buttons leave some pixels uncovered, so the view needs a colour
  // key to let the parent show through there.
  paint.color_key = transparent_ || style_ == Style::kModern || style_ == Style::kShape ||
                    style_ == Style::kQuicken;
  if (paint.color_key) {
    SpeedButtonDrawOp clear;
    clear.kind = SpeedButtonDrawOp::Kind::kFillRect;
    clear.rect = {0, 0, width_, height_};
    // Fills the whole button with the key colour first, so any pixel the face does not cover stays
    // see-through.
    clear.color = ColorRef{kLbTransparentKey, {}};
    paint.ops.push_back(clear);
  }
  auto face = DrawFace(FaceState(), measure, resolve);
  paint.ops.insert(paint.ops.end(), std::make_move_iterator(face.begin()),
                   std::make_move_iterator(face.end()));
  return paint;
}

}  // namespace bz
