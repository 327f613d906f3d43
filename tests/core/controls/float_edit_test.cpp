/*
 * Tests the numeric edit control FloatEdit and its spin variant SpinFloatEdit through their
 * setters and their key and focus entry points, with recorded callbacks in place of a real window.
 * Text and value stay tied to each other: changing the bounds, the digits or the value reformats
 * the text, and reading Value parses the text and clamps the result into Min..Max. A focus round
 * runs DoEnter, then typing, then DoExit. DoExit validates the text and either reformats it or
 * restores the value saved on entry. The last tests check the spin-button repeat schedule on a
 * virtual timer and the geometry helpers.
 */
#include "controls/float_edit.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/virtual_timer_service.h"

namespace bz {
namespace {

// The course length field of the settings dialog: 0,1 to 999 km, 2 decimals,
// step 0,1.
struct LengthField : ::testing::Test {
  // Sets up the course length field. The callbacks only record messages, beeps and focus requests,
  // so the tests can count them without any UI.
  LengthField() {
    e.SetDigits(2);
    e.SetMax(999);
    e.SetMin(0.1L);
    e.SetIncrement(0.1L);
    e.show_message = [this](const std::string& m) { messages.push_back(m); };
    e.beep = [this] { ++beeps; };
    e.set_focus = [this] { ++focus_requests; };
  }
  // Each char goes through unsigned char so that bytes above 127 do not widen into negative key
  // codes.
  void Type(const std::string& chars) {
    for (char c : chars) e.TypeChar(static_cast<unsigned char>(c));
  }

  SpinFloatEdit e;
  std::vector<std::string> messages;
  int beeps = 0;
  int focus_requests = 0;
};

// A new control has Min 0, Max 100, one decimal and right alignment, and shows Min as text. The
// separator is a comma unless the constructor is given another one.
TEST(FloatEdit, NewControlShowsMinInTextForm) {
  FloatEdit e;
  EXPECT_EQ(e.Text(), "0,0");
  EXPECT_EQ(e.Value(), 0);
  EXPECT_EQ(e.Digits(), 1);
  EXPECT_EQ(e.Min(), 0);
  EXPECT_EQ(e.Max(), 100);
  EXPECT_EQ(e.Alignment(), EditAlignment::kRight);
  FloatEdit dot('.');
  EXPECT_EQ(dot.Text(), "0.0");
}

// A setter that would cross the other bound throws invalid_argument and keeps the old bound. Min
// equal to Max is accepted.
TEST(FloatEdit, InconsistentBoundsRaiseAndKeepTheOldOnes) {
  FloatEdit e;
  try {
    e.SetMin(200);
    FAIL() << "no error";
  } catch (const std::invalid_argument& err) {
    EXPECT_STREQ(err.what(), "Minimum value must not be greater than maximum value !");
  }
  EXPECT_EQ(e.Min(), 0);
  try {
    e.SetMax(-1);
    FAIL() << "no error";
  } catch (const std::invalid_argument& err) {
    EXPECT_STREQ(err.what(), "Maximum value must not be less than minimum value !");
  }
  EXPECT_EQ(e.Max(), 100);
  e.SetMin(100);  // equal to Max is allowed
  EXPECT_EQ(e.Min(), 100);
}

// Narrowing the bounds clamps the value already shown. After SetMin(5), SetValue(0) also lands on
// 5,0.
TEST(FloatEdit, NewBoundsClampTheShownValue) {
  FloatEdit e;
  e.SetValue(50);
  e.SetMax(20);
  EXPECT_EQ(e.Text(), "20,0");
  e.SetMin(5);
  e.SetValue(0);
  EXPECT_EQ(e.Text(), "5,0");
}

// Each case pairs a text with the value Value() returns when Min is 1 and Max is 600. Half-typed
// texts read as 0 and unparsable ones fall back to Min, so with Min 1 both kinds give 1.
TEST(FloatEdit, ReadingValueParsesTheText) {
  FloatEdit e;
  e.SetMin(1);
  e.SetMax(600);
  struct Case {
    const char* text;
    long double value;
  };
  const Case cases[] = {
      {"-", 1},         // 0, clamped into the range
      {",", 1},         // likewise
      {"", 1},          // likewise
      {"E", 1},         // likewise
      {"abc", 1},       // not a number: Min
      {"12,5", 12.5L},  // plain
      {"1e2", 100},     // exponent
      {"1e4", 600},     // clamped to Max
      {"-5", 1},        // clamped to Min
  };
  for (const auto& c : cases) {
    e.SetText(c.text);
    EXPECT_EQ(e.Value(), c.value) << '"' << c.text << '"';
  }
}

// An out-of-range value is clamped, and the error message is shown only when one has been set. NaN
// also counts as out of range and becomes Min. So -3 and NaN produce the two recorded messages,
// while 42,25 is in range, shows no message and rounds half away from zero to 42,3.
TEST(FloatEdit, WritingAValueOutsideTheRangeClampsAndShowsTheMessage) {
  FloatEdit e;
  std::vector<std::string> shown;
  e.show_message = [&](const std::string& m) { shown.push_back(m); };
  e.SetValue(150);  // no message set: nothing shown
  EXPECT_EQ(e.Text(), "100,0");
  EXPECT_TRUE(shown.empty());
  e.SetErrorMessage("Wert außerhalb");
  e.SetValue(-3);
  EXPECT_EQ(e.Text(), "0,0");
  e.SetValue(42.25L);
  EXPECT_EQ(e.Text(), "42,3");
  e.SetValue(std::numeric_limits<long double>::quiet_NaN());
  EXPECT_EQ(e.Text(), "0,0");
  EXPECT_EQ(shown, (std::vector<std::string>{"Wert außerhalb", "Wert außerhalb"}));
}

// Changing the digits reformats the current text, and the text stays the value. Going to 0 digits
// rounds 2,50 to 3, so raising the digits again shows 3,000… and not 2,5. Digits are clamped into
// 0..18.
TEST(FloatEdit, DigitsReformatAndStopAt18) {
  FloatEdit e;
  e.SetValue(2.5L);
  e.SetDigits(2);
  EXPECT_EQ(e.Text(), "2,50");
  e.SetDigits(0);
  EXPECT_EQ(e.Text(), "3");  // the text is the value: 2,5 is gone
  EXPECT_EQ(e.Value(), 3);
  e.SetDigits(25);
  EXPECT_EQ(e.Digits(), 18);
  EXPECT_EQ(e.Text(), "3,000000000000000000");
  e.SetDigits(-1);
  EXPECT_EQ(e.Digits(), 0);
}

// Values divided by 1000 (2500 m as km, 3000 ms as s) must format exactly, with no binary rounding
// showing through.
TEST(FloatEdit, CourseLengthOf2500mShowsAs2Comma50) {
  SpinFloatEdit len;
  len.SetDigits(2);
  len.SetMax(999);
  len.SetMin(0.1L);
  len.SetValue(2500 / 1000.0L);
  EXPECT_EQ(len.Text(), "2,50");
  SpinFloatEdit wait;
  wait.SetMax(600);
  wait.SetMin(1);
  wait.SetValue(3000 / 1000.0L);
  EXPECT_EQ(wait.Text(), "3,0");
}

// While loading, SetValue stores the value without clamping or showing it, so 500 survives even
// though Max is still 100. Bound changes leave the text alone, and Loaded finally applies the
// stored value to the text.
TEST(FloatEdit, LoadingHoldsTheValueUntilTheBoundsAreKnown) {
  FloatEdit e;
  e.BeginLoading();
  e.SetValue(500);
  EXPECT_EQ(e.Value(), 500);
  e.SetMax(600);
  e.SetMin(1);
  EXPECT_EQ(e.Text(), "0,0");  // nothing shown while loading
  e.Loaded();
  EXPECT_EQ(e.Text(), "500,0");
}

// The field starts out showing Min as 0,10. Typing '0' over the selection would leave "0", which
// is below Min, so the key is refused. Typing ',' over the full selection rewrites the text to 0,0
// and selects the last zero, so the next digit replaces that zero. Of "01", the '0' makes 0,50 and
// the '1' would add a third decimal.
TEST_F(LengthField, TypingTheSeparatorFirstAllowsSmallNumbers) {
  e.DoEnter(false);
  ASSERT_EQ(e.SelText(), e.Text());  // auto-select
  e.TypeChar('0');                   // "0" alone is below 0,1
  EXPECT_EQ(e.Text(), "0,10");
  e.TypeChar(',');
  EXPECT_EQ(e.Text(), "0,0");
  EXPECT_EQ(e.SelStart(), 2);
  EXPECT_EQ(e.SelLength(), 1);
  Type("5");
  EXPECT_EQ(e.Text(), "0,5");
  Type("01");  // a third decimal is refused
  EXPECT_EQ(e.Text(), "0,50");
  ASSERT_TRUE(e.DoExit());
  EXPECT_EQ(e.Value(), 0.5L);
}

// A lone minus over the whole selection is rewritten to -0 with the zero selected. Exit then
// refuses -0 as below Min and restores 5,00, the value saved on entry.
TEST_F(LengthField, MinusAloneGivesMinusZeroAndIsValidatedOnExit) {
  e.SetValue(5);
  e.DoEnter(false);
  e.TypeChar('-');
  EXPECT_EQ(e.Text(), "-0");
  EXPECT_EQ(e.SelText(), "0");
  EXPECT_FALSE(e.DoExit());  // -0 is below 0,1
  EXPECT_EQ(e.Text(), "5,00");
}

// Backspace passes the typing rule and the editor deletes the last char of 12,50. Typing '7' over
// the selected "12" gives 7,5 and leaves the caret after the 7.
TEST_F(LengthField, BackspaceAndSelectionsAreTheEditorsWork) {
  e.SetValue(12.5L);
  e.SetSelection(static_cast<int>(e.Text().size()), 0);
  e.TypeChar(8);
  EXPECT_EQ(e.Text(), "12,5");
  e.SetSelection(0, 2);
  e.TypeChar('7');
  EXPECT_EQ(e.Text(), "7,5");
  EXPECT_EQ(e.SelStart(), 1);
}

// CR and LF go only to OnEnterPress, and all other keys reach OnKeyPress. The key is zeroed
// afterwards unless the typing rule accepted it: 'x' is refused, while '7' replaces the selection
// and is kept. Neither kind of key moves the focus.
TEST_F(LengthField, EnterCallsOnEnterPressOnlyAndOthersReachOnKeyPress) {
  std::vector<char32_t> enter, keys;
  e.OnEnterPress = [&](FloatEdit& s, char32_t& k) {
    EXPECT_EQ(&s, &e);
    enter.push_back(k);
  };
  e.OnKeyPress = [&](FloatEdit&, char32_t& k) { keys.push_back(k); };
  e.DoEnter(false);
  const std::string before = e.Text();
  for (char32_t k : {char32_t{13}, char32_t{10}, char32_t{'x'}, char32_t{'7'}}) {
    char32_t key = k;
    e.KeyPress(key);
    EXPECT_EQ(key, k == '7' ? k : 0) << static_cast<int>(k);
  }
  EXPECT_EQ(enter, (std::vector<char32_t>{13, 10}));
  EXPECT_EQ(keys, (std::vector<char32_t>{'x', '7'}));
  EXPECT_TRUE(e.Focused());
}

// OnKeyPress runs before the typing rule, so the rule sees the changed key. A '.' mapped to ',' in
// empty text gets the lone-separator rewrite, and a key set to 0 is swallowed.
TEST_F(LengthField, OwnerMayChangeOrSwallowTheKey) {
  e.OnKeyPress = [](FloatEdit&, char32_t& k) {
    if (k == '.') k = ',';  // the owner maps the dot onto the separator
    if (k == '9') k = 0;
  };
  e.SetText("");
  e.TypeChar('.');
  EXPECT_EQ(e.Text(), "0,0");
  e.SetText("1");
  e.TypeChar('9');
  EXPECT_EQ(e.Text(), "1");
}

// Escape (27) puts back the text of the value saved at DoEnter and selects all of it.
TEST_F(LengthField, EscapeRestoresTheValueOnEntry) {
  e.SetValue(5);
  e.DoEnter(false);
  Type("7");  // replaces the selected text
  EXPECT_EQ(e.Text(), "7");
  e.TypeChar(27);
  EXPECT_EQ(e.Text(), "5,00");
  EXPECT_EQ(e.SelText(), "5,00");
}

// Entering by mouse does not select. Exit reformats any valid text, calls OnExit once and gives up
// the focus. Empty text reads as Min and leaves as 0,10.
TEST_F(LengthField, LeavingReformatsValidText) {
  int exits = 0;
  e.OnExit = [&](FloatEdit&) { ++exits; };
  e.DoEnter(true);
  e.SetText("2,5");
  EXPECT_TRUE(e.DoExit());
  EXPECT_EQ(e.Text(), "2,50");
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(e.Focused());

  e.DoEnter(true);
  e.SetText("");  // empty means Min
  EXPECT_TRUE(e.DoExit());
  EXPECT_EQ(e.Text(), "0,10");
  EXPECT_EQ(exits, 2);
}

// In each bad case the exit is refused: "1000" is above Max, "0,05" is below Min, and "-" and "1e"
// do not parse. Each refusal restores and selects 3,00, keeps the focus, shows the message, calls
// set_focus and never calls OnExit.
TEST_F(LengthField, LeavingWithInvalidTextIsRefused) {
  e.SetErrorMessage("Ungültige Länge");
  int exits = 0;
  e.OnExit = [&](FloatEdit&) { ++exits; };
  e.SetValue(3);
  for (const char* bad : {"abc", "1000", "0,05", "-", "1e"}) {
    e.DoEnter(true);
    e.SetText(bad);
    EXPECT_FALSE(e.DoExit()) << bad;
    EXPECT_EQ(e.Text(), "3,00") << bad;
    EXPECT_EQ(e.SelText(), "3,00") << bad;
    EXPECT_TRUE(e.Focused()) << bad;
  }
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(messages.size(), 5u);
  EXPECT_EQ(focus_requests, 5);
}

// Everything is selected only on entry other than by mouse, and only while AutoSelect is on.
TEST_F(LengthField, AutoSelectOnlyWhenNotEnteredByMouseClick) {
  e.DoEnter(true);
  EXPECT_EQ(e.SelLength(), 0);
  ASSERT_TRUE(e.DoExit());
  e.SetAutoSelect(false);
  e.DoEnter(false);
  EXPECT_EQ(e.SelLength(), 0);
  ASSERT_TRUE(e.DoExit());
  e.SetAutoSelect(true);
  e.DoEnter(false);
  EXPECT_EQ(e.SelText(), e.Text());
}

// A step adds the increment to the shown value and clamps the sum. 998,95 + 0,1 = 999,05 becomes
// 999,00, and further steps stay there. 0,15 - 0,1 = 0,05 is raised to Min, 0,10.
TEST_F(LengthField, StepUpClampsAtMaxAndStays) {
  e.SetValue(998.95L);
  EXPECT_EQ(e.Text(), "998,95");
  e.StepUp();
  EXPECT_EQ(e.Text(), "999,00");
  e.StepUp();
  EXPECT_EQ(e.Text(), "999,00");
  e.SetValue(0.15L);
  e.StepDown();
  EXPECT_EQ(e.Text(), "0,10");
}

// Each step starts from the two-decimal text, so float error cannot build up: 100 steps of 0,1
// from 0,10 land exactly on 10,10 and back.
TEST_F(LengthField, StepsStartFromTheShownText) {
  e.SetValue(0.1L);
  for (int i = 0; i < 100; ++i) e.StepUp();
  EXPECT_EQ(e.Text(), "10,10");
  for (int i = 0; i < 100; ++i) e.StepDown();
  EXPECT_EQ(e.Text(), "0,10");
}

// KeyDown returns true for the keys it handles. Up and Down step, and any other key is left to the
// caller.
TEST_F(LengthField, ArrowKeysStep) {
  e.SetValue(1);
  EXPECT_TRUE(e.KeyDown(EditKey::kUp));
  EXPECT_EQ(e.Text(), "1,10");
  EXPECT_TRUE(e.KeyDown(EditKey::kDown));
  EXPECT_TRUE(e.KeyDown(EditKey::kDown));
  EXPECT_EQ(e.Text(), "0,90");
  EXPECT_FALSE(e.KeyDown(EditKey::kOther));
}

// A read-only control beeps on StepUp and on a spin click instead of stepping. Typing, Paste and
// Cut change nothing; Paste returns false and Cut returns an empty string.
TEST_F(LengthField, ReadOnlyBeepsOnStepsAndRefusesEditing) {
  e.SetValue(1);
  e.SetReadOnly(true);
  e.StepUp();
  e.SpinClick(false);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(e.Text(), "1,00");
  e.SetSelection(0, 4);
  e.TypeChar('-');
  e.TypeChar('5');
  EXPECT_EQ(e.Text(), "1,00");
  EXPECT_FALSE(e.Paste("7"));
  EXPECT_EQ(e.Cut(), "");
  EXPECT_EQ(e.Text(), "1,00");
}

// When OnComputedIncrement is set, it receives the direction in place of the built-in step, and
// the text stays unchanged.
TEST_F(LengthField, ComputedIncrementReplacesTheStep) {
  std::vector<bool> calls;
  e.OnComputedIncrement = [&](SpinFloatEdit& s, bool up) {
    EXPECT_EQ(&s, &e);
    calls.push_back(up);
  };
  e.SetValue(1);
  e.StepUp();
  e.KeyDown(EditKey::kDown);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(e.Text(), "1,00");
}

// With the editor disabled, typing, backspace, Paste and Cut do nothing, and KeyDown swallows
// every key by returning true. Only the spin buttons still step.
TEST_F(LengthField, EditorDisabledLeavesOnlyTheSpinButtons) {
  e.SetValue(1);
  e.SetEditorEnabled(false);
  e.DoEnter(false);
  Type("-,5");
  e.TypeChar(8);
  EXPECT_EQ(e.Text(), "1,00");
  EXPECT_TRUE(e.KeyDown(EditKey::kUp));  // swallowed
  EXPECT_TRUE(e.KeyDown(EditKey::kOther));
  EXPECT_EQ(e.Text(), "1,00");
  EXPECT_FALSE(e.Paste("7"));
  EXPECT_EQ(e.Cut(), "");
  e.SpinClick(true);
  EXPECT_EQ(e.Text(), "1,10");
}

// The first spin click on an unfocused control requests the focus and enters before stepping. A
// second click does not request it again. Escape goes back to the value saved at that entry.
TEST_F(LengthField, SpinClickMovesTheFocusInBeforeStepping) {
  e.SetValue(2);
  e.SpinClick(true);
  EXPECT_EQ(focus_requests, 1);
  EXPECT_TRUE(e.Focused());
  EXPECT_EQ(e.Text(), "2,10");
  e.SpinClick(true);
  EXPECT_EQ(focus_requests, 1);
  e.TypeChar(27);  // back to the value before the first click
  EXPECT_EQ(e.Text(), "2,00");
}

// Cut and Paste skip the typing rule, so the text can become unparsable. Value then falls back to
// Min.
TEST_F(LengthField, CutAndPasteChangeTheTextUnchecked) {
  e.SetValue(12);
  e.SetSelection(0, 2);
  EXPECT_EQ(e.Cut(), "12");
  EXPECT_EQ(e.Text(), ",00");
  EXPECT_TRUE(e.Paste("abc"));
  EXPECT_EQ(e.Text(), "abc,00");
  EXPECT_EQ(e.Value(), 0.1L);  // not a number: Min
}

// Setting the alignment the control already has does not rebuild it. A real change calls
// OnRecreate once.
TEST(FloatEdit, AlignmentChangeRebuildsTheView) {
  FloatEdit e;
  int rebuilds = 0;
  e.OnRecreate = [&](FloatEdit&) { ++rebuilds; };
  e.SetAlignment(EditAlignment::kRight);
  EXPECT_EQ(rebuilds, 0);
  e.SetAlignment(EditAlignment::kLeft);
  EXPECT_EQ(rebuilds, 1);
}

// A press steps at once, then 400 ms later, then every 100 ms: by t=700 the steps are at 0, 400,
// 500, 600 and 700. Release stops the schedule. A new press at t=1700 steps at once and again at
// 2100, within the 450 ms advanced.
TEST(SpinButtonRepeat, StepsAtOnceThenAfter400ThenEvery100) {
  test::VirtualTimerService timers;
  SpinButtonRepeat repeat(timers);
  std::vector<uint64_t> steps;
  repeat.Press([&] { steps.push_back(timers.Now()); });
  timers.Advance(399);
  EXPECT_EQ(steps, (std::vector<uint64_t>{0}));
  timers.Advance(301);
  EXPECT_EQ(steps, (std::vector<uint64_t>{0, 400, 500, 600, 700}));
  repeat.Release();
  EXPECT_FALSE(repeat.Held());
  timers.Advance(1000);
  EXPECT_EQ(steps.size(), 5u);
  // A new press starts the schedule over.
  repeat.Press([&] { steps.push_back(timers.Now()); });
  timers.Advance(450);
  EXPECT_EQ(steps, (std::vector<uint64_t>{0, 400, 500, 600, 700, 1700, 2100}));
}

// The bool argument changes both the position and the size of the rectangle, as the two
// expectations show.
TEST(SpinButtonGeometry, SitsAtTheRightEdge) {
  EXPECT_EQ(SpinButtonBounds(62, 22, 15, true), (EditRect{42, 0, 15, 17}));
  EXPECT_EQ(SpinButtonBounds(62, 22, 15, false), (EditRect{47, 1, 15, 19}));
  EXPECT_EQ(MinFloatEditHeight(16, 13, 16, 1), 16 + 3 + 4 + 2);
}

}  // namespace
}  // namespace bz
