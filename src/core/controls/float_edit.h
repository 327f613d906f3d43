#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controls/float_edit_text.h"
#include "platform/timer_service.h"

namespace bz {

enum class EditAlignment { kLeft, kRight, kCenter };

// Keys a float edit looks at before typing.
enum class EditKey { kUp, kDown, kOther };

// A single-line edit for one decimal number with a fixed number of decimals
// in a closed range. The text is the value: reading Value parses the text.
// The view mirrors Text() and the selection, forwards typed characters to
// KeyPress (inserting those that stay non-zero) or TypeChar, and reports
// focus changes to DoEnter / DoExit.
class FloatEdit {
 public:
  explicit FloatEdit(char decimal_separator = ',');
  virtual ~FloatEdit() = default;
  FloatEdit(const FloatEdit&) = delete;
  FloatEdit& operator=(const FloatEdit&) = delete;

  // Text and selection (byte offsets into the UTF-8 text).
  const std::string& Text() const { return text_; }
  // Replaces the text as the user's editor does (no checks); the selection
  // becomes an empty caret at the end.
  void SetText(std::string text);
  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  void SetSelection(int start, int length);
  void SelectAll();
  std::string SelText() const;

  EditAlignment Alignment() const { return alignment_; }
  // A new alignment takes effect after OnRecreate (the view rebuilds itself).
  void SetAlignment(EditAlignment a);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool v) { read_only_ = v; }
  void SetAutoSelect(bool v) { auto_select_ = v; }
  int Digits() const { return digits_; }
  // Stored as at most 18 (and at least 0); reformats the text.
  void SetDigits(int n);
  long double Min() const { return min_; }
  // Throws std::invalid_argument when x > Max; clamps the shown value.
  void SetMin(long double x);
  long double Max() const { return max_; }
  // Throws std::invalid_argument when x < Min; clamps the shown value.
  void SetMax(long double x);
  // The number in the text clamped into [Min, Max]; "-", the lone separator,
  // "E" and the empty text count as 0, any other text that is not a number as
  // Min.
  long double Value() const;
  // Writes x in text form; x outside [Min, Max] is clamped, showing
  // ErrorMessage (when not empty).
  void SetValue(long double x);
  const std::string& ErrorMessage() const { return error_message_; }
  void SetErrorMessage(std::string m) { error_message_ = std::move(m); }
  char DecimalSeparator() const { return separator_; }
  bool Focused() const { return focused_; }

  // Loading from a form description: Value is held apart until Loaded(),
  // so that Min and Max, loaded after it, are known before it is clamped.
  void BeginLoading();
  void Loaded();

  // One typed character. `key` becomes 0 when it is suppressed; when it stays
  // non-zero the editor inserts it (control characters do their usual work).
  virtual void KeyPress(char32_t& key);
  // A key pressed before typing; true when it is swallowed.
  virtual bool KeyDown(EditKey key);
  // KeyPress plus the editor's own work on the model's text: inserting an
  // accepted printable character over the selection, backspace.
  void TypeChar(char32_t ch);
  virtual bool CanCutPaste() const { return !read_only_; }
  // Replaces the selection with `text` unchecked; false when not allowed.
  bool Paste(std::string_view text);
  // Removes the selection and returns it; empty when not allowed.
  std::string Cut();

  // The field receives the focus; the focus came from a mouse click into the
  // field when `by_mouse_click`. Ignored while already focused.
  void DoEnter(bool by_mouse_click);
  // The field is about to lose the focus. Returns false when the text is
  // refused: the value on entry is restored, the text selected, and the focus
  // must stay in the field. On true the text is reformatted and OnExit runs.
  bool DoExit();

  // Enter or line feed typed.
  std::function<void(FloatEdit& sender, char32_t& key)> OnEnterPress;
  // The owner's ordinary key-press notification (every character but Enter
  // and line feed, before the edit's own filtering).
  std::function<void(FloatEdit& sender, char32_t& key)> OnKeyPress;
  // The text changed.
  std::function<void(FloatEdit& sender)> OnChange;
  // The focus left the field with a valid number.
  std::function<void(FloatEdit& sender)> OnExit;
  // The alignment changed; the view rebuilds itself.
  std::function<void(FloatEdit& sender)> OnRecreate;

  // Platform: shows a message box.
  std::function<void(const std::string& message)> show_message;
  // Platform: gives the warning beep.
  std::function<void()> beep;
  // Platform: moves the focus into the field.
  std::function<void()> set_focus;

 protected:
  void SetTextKeepSelection(const std::string& text, int sel_start, int sel_length);
  void ShowError();
  std::string Format(long double x) const { return FormatFloatText(x, digits_, separator_); }
  void ReplaceSelection(std::string_view with);

 private:
  std::string text_;
  int sel_start_ = 0;
  int sel_length_ = 0;
  EditAlignment alignment_ = EditAlignment::kRight;
  bool read_only_ = false;
  bool auto_select_ = true;
  int digits_ = 1;
  long double min_ = 0;
  long double max_ = 100;
  std::string error_message_;
  char separator_;
  long double value_on_entry_ = 0;
  bool loading_ = false;
  long double loading_value_ = 0;
  bool focused_ = false;
};

// The float edit with up/down spin buttons and arrow keys.
class SpinFloatEdit : public FloatEdit {
 public:
  // Size of the spin button pair at creation.
  static constexpr int kButtonWidth = 15;
  static constexpr int kButtonHeight = 17;

  explicit SpinFloatEdit(char decimal_separator = ',') : FloatEdit(decimal_separator) {}

  void SetIncrement(long double v);
  bool EditorEnabled() const { return editor_enabled_; }
  void SetEditorEnabled(bool v) { editor_enabled_ = v; }

  // Read-only: beep. Else OnComputedIncrement when set, else Value +/- Increment.
  virtual void StepUp();
  virtual void StepDown();
  // A click of the up or down spin button: moves the focus into the field
  // first, then steps.
  void SpinClick(bool up);

  void KeyPress(char32_t& key) override;
  bool KeyDown(EditKey key) override;
  bool CanCutPaste() const override { return editor_enabled_ && !ReadOnly(); }

  // Replaces the built-in step; increment is true for up.
  std::function<void(SpinFloatEdit& sender, bool increment)> OnComputedIncrement;

 private:
  void Step(bool up);

  long double increment_ = 1.0L;
  bool editor_enabled_ = true;
};

// Repeat schedule of a held spin button: one step at once, the next after
// 400 ms, then one every 100 ms until release.
inline constexpr uint32_t kSpinRepeatFirstDelayMs = 400;
inline constexpr uint32_t kSpinRepeatIntervalMs = 100;

class SpinButtonRepeat {
 public:
  explicit SpinButtonRepeat(TimerService& timers);
  // Steps once now and keeps stepping while held.
  void Press(std::function<void()> step);
  void Release();
  bool Held() const;

 private:
  std::function<void()> step_;
  std::unique_ptr<Timer> timer_;
};

struct EditRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend constexpr bool operator==(const EditRect&, const EditRect&) = default;
};

// Where the spin buttons sit inside a field of the given size; the text area
// ends 2 pixels left of them.
EditRect SpinButtonBounds(int edit_width, int edit_height, int button_width, bool ctl3d);
// The least height of the field; a smaller height is raised to it.
int MinFloatEditHeight(int text_height, int system_font_height, int font_height, int border_height);

}  // namespace bz
