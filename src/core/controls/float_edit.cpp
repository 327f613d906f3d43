/*
 * Implements the number edit model and its spin variant. After construction every change of the
 * text goes through SetTextKeepSelection, which raises OnChange; Value parses the text, and
 * SetValue writes it clamped and formatted. KeyPress lets ApplyFloatTyping judge the text a key
 * would produce, DoEnter records the value to fall back on, and DoExit checks the text before the
 * focus may leave. SpinFloatEdit steps the value from arrow keys and buttons, and SpinButtonRepeat
 * repeats a step on a timer while a button is held.
 */
#include "controls/float_edit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bz {
namespace {

// Encodes one code point as UTF-8 in one to four bytes; for example U+00E9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t kBackspace = 8;
constexpr char32_t kLineFeed = 10;
constexpr char32_t kCarriageReturn = 13;
constexpr char32_t kEscape = 27;

}  // namespace

FloatEdit::FloatEdit(char decimal_separator) : separator_(decimal_separator) {
  text_ = Format(min_);
}

void FloatEdit::SetText(std::string text) {
  const int end = static_cast<int>(text.size());
  SetTextKeepSelection(text, end, 0);
}

// By reference: GCC 12 takes a moved-in parameter for uninitialised in the comparison below
// when it inlines this into SetText (a false -Wmaybe-uninitialized in optimised builds).
void FloatEdit::SetTextKeepSelection(const std::string& text, int sel_start, int sel_length) {
  // The selection is set before OnChange, so a handler already sees the new caret; an unchanged
  // text raises nothing.
  const bool changed = text != text_;
  if (changed) text_ = text;
  SetSelection(sel_start, sel_length);
  if (changed && OnChange) OnChange(*this);
}

void FloatEdit::SetSelection(int start, int length) {
  const int size = static_cast<int>(text_.size());
  sel_start_ = std::clamp(start, 0, size);
  sel_length_ = std::clamp(length, 0, size - sel_start_);
}

void FloatEdit::SelectAll() {
  SetSelection(0, static_cast<int>(text_.size()));
}

std::string FloatEdit::SelText() const {
  return text_.substr(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_));
}

void FloatEdit::SetAlignment(EditAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  if (OnRecreate) OnRecreate(*this);
}

void FloatEdit::SetDigits(int n) {
  if (n == digits_) return;
  digits_ = std::clamp(n, 0, kMaxFloatDigits);
  // Rewrites the text at the new precision; for example "12,5" becomes "12,50" for two decimals.
  SetValue(Value());
}

void FloatEdit::SetMin(long double x) {
  if (std::isnan(x) || x == min_) return;
  if (x > max_)
    throw std::invalid_argument("Minimum value must not be greater than maximum value !");
  min_ = x;
  SetValue(Value());
}

void FloatEdit::SetMax(long double x) {
  if (std::isnan(x) || x == max_) return;
  if (x < min_) throw std::invalid_argument("Maximum value must not be less than minimum value !");
  max_ = x;
  SetValue(Value());
}

long double FloatEdit::Value() const {
  if (loading_) return loading_value_;
  std::string_view t = text_;
  if (t == "-" || t.empty() || t == "E" || (t.size() == 1 && t[0] == separator_)) t = "0";
  const long double v = ParseFloatText(t, separator_).value_or(min_);
  return std::clamp(v, min_, max_);
}

void FloatEdit::SetValue(long double x) {
  if (loading_) {
    loading_value_ = x;
    return;
  }
  if (std::isnan(x)) {
    ShowError();
    x = min_;
  }
  if (x > max_) {
    ShowError();
    x = max_;
  }
  if (x < min_) {
    ShowError();
    x = min_;
  }
  std::string text = Format(x);
  const int end = static_cast<int>(text.size());
  SetTextKeepSelection(text, end, 0);
}

void FloatEdit::ShowError() {
  if (!error_message_.empty() && show_message) show_message(error_message_);
}

// The value is read before the flag is set, because afterwards Value would return the held value
// itself.
void FloatEdit::BeginLoading() {
  loading_value_ = Value();
  loading_ = true;
}

void FloatEdit::Loaded() {
  if (!loading_) return;
  // The flag is cleared first, so that SetValue clamps and writes the text instead of holding the
  // value again.
  loading_ = false;
  SetValue(loading_value_);
}

void FloatEdit::KeyPress(char32_t& key) {
  // Enter and line feed reach only OnEnterPress and never the text.
  if (key == kCarriageReturn || key == kLineFeed) {
    if (OnEnterPress) OnEnterPress(*this, key);
    key = 0;
    return;
  }
  if (OnKeyPress) OnKeyPress(*this, key);
  // OnKeyPress may suppress the key by setting it to 0.
  if (key == 0) return;
  if (key == kEscape) {
    SetValue(value_on_entry_);
    SelectAll();
    key = 0;
    return;
  }
  // A read-only field lets control characters through (the editor ignores
  // them) but never changes its text by typing.
  if (read_only_ && key >= 32) {
    key = 0;
    return;
  }
  // ApplyFloatTyping judges the text the key would produce; typing "-" into an empty field
  // rewrites the text to "-0" with the 0 selected and drops the key itself.
  const FloatTypingResult r =
      ApplyFloatTyping({text_, sel_start_, sel_length_, key, min_, max_, digits_, separator_});
  if (r.rewrite) SetTextKeepSelection(r.text, r.sel_start, r.sel_length);
  if (!r.accept) key = 0;
}

bool FloatEdit::KeyDown(EditKey) {
  return false;
}

void FloatEdit::ReplaceSelection(std::string_view with) {
  std::string t = text_;
  t.replace(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_), with);
  const int caret = sel_start_ + static_cast<int>(with.size());
  SetTextKeepSelection(t, caret, 0);
}

void FloatEdit::TypeChar(char32_t ch) {
  char32_t key = ch;
  KeyPress(key);
  if (key == 0 || read_only_) return;
  if (key == kBackspace) {
    // Without a selection, backspace removes the whole character before the caret by stepping back
    // over UTF-8 continuation bytes (10xxxxxx); with a selection it removes the selection.
    if (sel_length_ == 0 && sel_start_ > 0) {
      int start = sel_start_ - 1;  // back to the first byte of the character
      while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
      SetSelection(start, sel_start_ - start);
    }
    ReplaceSelection("");
  } else if (key >= 32) {
    std::string s;
    AppendUtf8(s, key);
    ReplaceSelection(s);
  }
}

bool FloatEdit::Paste(std::string_view text) {
  if (!CanCutPaste()) return false;
  ReplaceSelection(text);
  return true;
}

std::string FloatEdit::Cut() {
  if (!CanCutPaste()) return {};
  std::string cut = SelText();
  ReplaceSelection("");
  return cut;
}

void FloatEdit::DoEnter(bool by_mouse_click) {
  if (focused_) return;
  focused_ = true;
  if (auto_select_ && !by_mouse_click) SelectAll();
  // Recorded on every entry; Escape and a refused exit go back to it.
  value_on_entry_ = Value();
}

bool FloatEdit::DoExit() {
  const std::string text = text_.empty() ? Format(min_) : text_;
  const auto number = ParseFloatText(text, separator_);
  // Here the parsed number is checked rather than clamped: with the range 0 to 100, "150" is
  // refused and the value on entry comes back.
  if (!number || *number < min_ || *number > max_) {
    ShowError();
    SetValue(value_on_entry_);
    SelectAll();
    if (set_focus) set_focus();
    return false;
  }
  // Normalises the text: "3,14159" with two decimals is written as "3,14".
  const std::string formatted = Format(*number);
  SetText(formatted);
  SetValue(ParseFloatText(formatted, separator_).value_or(min_));
  focused_ = false;
  if (OnExit) OnExit(*this);
  return true;
}

void SpinFloatEdit::SetIncrement(long double v) {
  if (!std::isnan(v)) increment_ = v;
}

void SpinFloatEdit::StepUp() {
  Step(true);
}

void SpinFloatEdit::StepDown() {
  Step(false);
}

void SpinFloatEdit::Step(bool up) {
  if (ReadOnly()) {
    if (beep) beep();
    return;
  }
  if (OnComputedIncrement) {
    OnComputedIncrement(*this, up);
    return;
  }
  // SetValue clamps: at 99,5 with increment 1 and Max 100 the text becomes "100,0", and the error
  // shows when ErrorMessage is set.
  SetValue(Value() + (up ? increment_ : -increment_));
}

void SpinFloatEdit::SpinClick(bool up) {
  if (!Focused()) {
    if (set_focus) set_focus();
    DoEnter(false);
  }
  if (up) {
    StepUp();
  } else {
    StepDown();
  }
}

void SpinFloatEdit::KeyPress(char32_t& key) {
  // With the editor disabled, only Enter, line feed and Escape get through.
  if (!editor_enabled_ && key != kCarriageReturn && key != kLineFeed && key != kEscape) {
    key = 0;
    return;
  }
  FloatEdit::KeyPress(key);
}

bool SpinFloatEdit::KeyDown(EditKey key) {
  if (!editor_enabled_) return true;
  switch (key) {
    case EditKey::kUp:
      StepUp();
      return true;
    case EditKey::kDown:
      StepDown();
      return true;
    case EditKey::kOther:
      break;
  }
  return false;
}

SpinButtonRepeat::SpinButtonRepeat(TimerService& timers) {
  timer_ = timers.CreateTimer(kSpinRepeatFirstDelayMs, [this] {
    if (timer_->Interval() != kSpinRepeatIntervalMs) timer_->SetInterval(kSpinRepeatIntervalMs);
    if (step_) step_();
  });
}

void SpinButtonRepeat::Press(std::function<void()> step) {
  step_ = std::move(step);
  // Stopping the timer before resetting the interval restarts the first delay on every press, and
  // the first step comes at once, before the timer runs.
  timer_->SetEnabled(false);
  timer_->SetInterval(kSpinRepeatFirstDelayMs);
  if (step_) step_();
  timer_->SetEnabled(true);
}

void SpinButtonRepeat::Release() {
  timer_->SetEnabled(false);
}

bool SpinButtonRepeat::Held() const {
  return timer_->Enabled();
}

EditRect SpinButtonBounds(int edit_width, int edit_height, int button_width, bool ctl3d) {
  // Example for a field 100 by 21 with 15-pixel buttons: {80, 0, 15, 16} with ctl3d, else {85, 1,
  // 15, 18}.
  if (ctl3d) return {edit_width - button_width - 5, 0, button_width, edit_height - 5};
  return {edit_width - button_width, 1, button_width, edit_height - 3};
}

int MinFloatEditHeight(int text_height, int system_font_height, int font_height,
                       int border_height) {
  // Example: text height 13, system font 16, font 13 and border 1 give 13 + 3 + 4 + 2 = 22.
  return text_height + std::min(system_font_height, font_height) / 4 + 4 * border_height + 2;
}

}  // namespace bz
