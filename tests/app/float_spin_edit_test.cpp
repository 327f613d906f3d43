/*
 * Drives a FloatSpinEdit through real key presses, mouse clicks and focus changes in a shown,
 * active window. Each check reads both the widget's text and its model, reached through Model().
 * SetUp leaves the focus in the second field, so each test enters the edit itself with FocusEdit.
 * That matters here because Escape restores the value the field had on entry, and leaving the
 * field formats or refuses its text. Configure must run before the field is entered, so that the
 * entry sees the configured value.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "widgets/float_spin_edit.h"

namespace bz::app::test {
namespace {

// A float spin edit with a comma as separator and a second field to move the
// focus to, in a window of their own.
class FloatSpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<QWidget>();
    host_->resize(160, 90);
    edit_ = new FloatSpinEdit(',', host_.get());
    edit_->setGeometry(10, 10, 80, 22);
    other_ = new QLineEdit(host_.get());
    other_->setGeometry(10, 50, 80, 22);
    host_->show();
    // The window must be exposed and active before focus and key events reach the widgets;
    // otherwise setFocus would not give hasFocus() a true result.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    host_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    // The field is entered by each test itself.
    FocusOther();
    ASSERT_TRUE(other_->hasFocus());
  }

  // Range, decimals and value as the settings dialog uses them.
  void Configure(int digits, long double min, long double max, long double value,
                 long double increment = 0.1L) {
    SpinFloatEdit& m = edit_->Model();
    m.SetDigits(digits);
    m.SetMax(max);
    m.SetMin(min);
    m.SetValue(value);
    m.SetIncrement(increment);
  }

  void FocusEdit() {
    edit_->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit_->hasFocus());
  }

  // Focus is not asserted here, because leaving the field with a bad number keeps the focus in the
  // edit. The second processEvents pass runs events posted while the first pass handled the focus
  // change.
  void FocusOther() {
    other_->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // Each character is sent as its own key click, so the model judges every keystroke as it would
  // judge typing.
  void Type(const char* chars) {
    for (const char* c = chars; *c; ++c) QTest::keyClick(edit_, *c);
  }

  QWidget* Buttons() const { return edit_->SpinButtons(); }
  // The middle of the button column, 3 px below its top edge, lies on the up button. The tests
  // click height - 3 for the down button.
  QPoint UpButton() const { return QPoint(Buttons()->width() / 2, 3); }

  std::unique_ptr<QWidget> host_;
  FloatSpinEdit* edit_ = nullptr;
  QLineEdit* other_ = nullptr;
};

struct TypingCase {
  const char* name;
  int digits;
  double min, max;
  const char* text;
  int sel_start, sel_length;  // sel_length -1: the whole text
  const char* typed;
  const char* expected;
  // With -1, the selection after typing is left unchecked, and expected_selected is ignored.
  int expected_sel_start = -1;  // -1: not checked
  const char* expected_selected = "";
};

TEST_F(FloatSpinEditTest, TypingFollowsTheModelsRules) {
  // The separator case and the next case form a pair. Typing "," over the whole of "1,00" gives
  // "0,0" with the final "0" selected (start 2). Typing ",5" over the same text then ends at
  // "0,5", because the "5" replaces that selected zero.
  const TypingCase cases[] = {
      {"two decimals refused", 1, 1, 600, "5,0", 3, 0, "0", "5,0"},
      {"a digit in front accepted", 1, 1, 600, "5,0", 0, 0, "1", "15,0"},
      {"above the maximum refused", 1, 1, 600, "95,0", 0, 0, "9", "95,0"},
      {"a letter refused", 1, 1, 600, "5,0", 3, 0, "x", "5,0"},
      {"a minus over everything", 1, 1, 600, "5,0", 0, -1, "-", "-0", 1, "0"},
      {"a separator over everything", 2, 0.1, 999, "1,00", 0, -1, ",", "0,0", 2, "0"},
      {"then a digit replaces the selected zero", 2, 0.1, 999, "1,00", 0, -1, ",5", "0,5"},
      {"an exponent between digits", 1, 0, 600, "12", 1, 0, "e", "1e2"},
      {"backspace removes a character", 1, 1, 600, "15,0", 1, 0, "\b", "5,0"},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Configure(c.digits, c.min, c.max, c.min);
    FocusEdit();
    edit_->Model().SetText(c.text);
    ASSERT_EQ(edit_->text(), c.text);
    const int length = c.sel_length < 0 ? static_cast<int>(edit_->text().size()) : c.sel_length;
    // A zero length places only the caret at sel_start, since setSelection needs a length.
    if (length > 0) {
      edit_->setSelection(c.sel_start, length);
    } else {
      edit_->setCursorPosition(c.sel_start);
    }
    // "\b" stands for the Backspace key. It is sent as Qt::Key_Backspace rather than as a
    // character.
    if (std::string(c.typed) == "\b") {
      QTest::keyClick(edit_, Qt::Key_Backspace);
    } else {
      Type(c.typed);
    }
    EXPECT_EQ(edit_->text().toStdString(), c.expected);
    EXPECT_EQ(edit_->Model().Text(), c.expected);
    if (c.expected_sel_start >= 0) {
      EXPECT_EQ(edit_->selectionStart(), c.expected_sel_start);
      EXPECT_EQ(edit_->selectedText().toStdString(), c.expected_selected);
    }
  }
}

// "12" with the caret after the "1" becomes "1e2" once "e" is typed, and the model reads it as 1 ×
// 10² = 100.
TEST_F(FloatSpinEditTest, TheExponentFormReadsAsItsNumber) {
  Configure(1, 0, 600, 0);
  FocusEdit();
  edit_->Model().SetText("12");
  edit_->setCursorPosition(1);
  Type("e");
  EXPECT_EQ(static_cast<double>(edit_->Model().Value()), 100.0);
}

// With increment 0.1, Up from 998.95 would reach 999.05, which is above the maximum, so the value
// clamps to 999,00. A second Up stays there, and Down from 999 gives 998,90.
TEST_F(FloatSpinEditTest, StepsClampAtTheMaximum) {
  Configure(2, 0.1L, 999, 998.95L);
  FocusEdit();
  EXPECT_EQ(edit_->text(), "998,95");
  QTest::keyClick(edit_, Qt::Key_Up);
  EXPECT_EQ(edit_->text(), "999,00");
  QTest::keyClick(edit_, Qt::Key_Up);
  EXPECT_EQ(edit_->text(), "999,00");
  QTest::keyClick(edit_, Qt::Key_Down);
  EXPECT_EQ(edit_->text(), "998,90");
  // The up button steps from the shown text as well.
  edit_->Model().SetValue(998.95L);
  QTest::mouseClick(Buttons(), Qt::LeftButton, {}, UpButton());
  EXPECT_EQ(edit_->text(), "999,00");
  QTest::mouseClick(Buttons(), Qt::LeftButton, {},
                    QPoint(Buttons()->width() / 2, Buttons()->height() - 3));
  EXPECT_EQ(edit_->text(), "998,90");
}

// The field was entered showing 5,0. Typing "1" in front gives 15,0, and Escape brings back 5,0
// with the whole text selected.
TEST_F(FloatSpinEditTest, EscapeRestoresTheValueTheFieldHadOnEntry) {
  Configure(1, 1, 600, 5);
  FocusEdit();
  edit_->setCursorPosition(0);
  Type("1");
  ASSERT_EQ(edit_->text(), "15,0");
  QTest::keyClick(edit_, Qt::Key_Escape);
  EXPECT_EQ(edit_->text(), "5,0");
  EXPECT_EQ(edit_->selectedText(), "5,0");
}

// Leaving with "2,5" formats it with two decimals as "2,50". Leaving with "0,0", which is below
// the minimum, keeps the focus and restores the last good text, selected. The qWait lets the
// deferred refocus take place before the check.
TEST_F(FloatSpinEditTest, LeavingFormatsAGoodNumberAndRefusesABadOne) {
  Configure(2, 0.1L, 999, 1);
  FocusEdit();
  edit_->selectAll();
  Type("2,5");
  ASSERT_EQ(edit_->text(), "2,5");
  FocusOther();
  EXPECT_EQ(edit_->text(), "2,50");
  EXPECT_TRUE(other_->hasFocus());

  FocusEdit();
  edit_->selectAll();
  Type(",");
  ASSERT_EQ(edit_->text(), "0,0");  // below the minimum of 0,1
  FocusOther();
  QTest::qWait(20);
  EXPECT_TRUE(edit_->hasFocus());
  EXPECT_EQ(edit_->text(), "2,50");
  EXPECT_EQ(edit_->selectedText(), "2,50");

  // An emptied field leaves with the minimum.
  edit_->selectAll();
  QTest::keyClick(edit_, Qt::Key_Backspace);
  ASSERT_EQ(edit_->text(), "");
  FocusOther();
  QTest::qWait(20);
  EXPECT_TRUE(other_->hasFocus());
  EXPECT_EQ(edit_->text(), "0,10");
}

// Return calls OnEnterPress exactly once. The typed text stays as it is and the focus stays in the
// field.
TEST_F(FloatSpinEditTest, EnterReportsAndKeepsTheText) {
  Configure(1, 1, 600, 5);
  int entered = 0;
  edit_->Model().OnEnterPress = [&entered](FloatEdit&, char32_t&) { ++entered; };
  FocusEdit();
  edit_->setCursorPosition(0);
  Type("1");
  QTest::keyClick(edit_, Qt::Key_Return);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(edit_->text(), "15,0");
  EXPECT_TRUE(edit_->hasFocus());
}

// With the editor disabled, none of these changes the text: typing, the Up key, Backspace or
// pasting "7". The spin button still steps 5,0 to 5,1.
TEST_F(FloatSpinEditTest, WithoutEditorOnlyTheSpinButtonsChangeTheValue) {
  Configure(1, 1, 600, 5);
  edit_->Model().SetEditorEnabled(false);
  FocusEdit();
  edit_->setCursorPosition(0);
  Type("1");
  QTest::keyClick(edit_, Qt::Key_Up);
  QTest::keyClick(edit_, Qt::Key_Backspace);
  QApplication::clipboard()->setText("7");
  QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit_->text(), "5,0");
  QTest::mouseClick(Buttons(), Qt::LeftButton, {}, UpButton());
  EXPECT_EQ(edit_->text(), "5,1");
}

// Only the first line of the clipboard text is pasted. A text that is not a number reads as the
// minimum, 1.0, and cutting moves it to the clipboard.
TEST_F(FloatSpinEditTest, PasteIsUncheckedAndANonNumberReadsAsTheMinimum) {
  Configure(1, 1, 600, 5);
  FocusEdit();
  edit_->selectAll();
  QApplication::clipboard()->setText("abc\nmore");
  QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit_->text(), "abc");
  EXPECT_EQ(static_cast<double>(edit_->Model().Value()), 1.0);
  edit_->selectAll();
  QTest::keyClick(edit_, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edit_->text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "abc");
}

// With pressing at once, then a step after 400 ms and every 100 ms, 1000 ms gives several steps.
// Only 1.3 is required, to allow for timer jitter. After the release, 250 ms bring no further
// step.
TEST_F(FloatSpinEditTest, AHeldSpinButtonRepeatsUntilReleased) {
  Configure(1, 1, 600, 1);
  FocusEdit();
  QTest::mousePress(Buttons(), Qt::LeftButton, {}, UpButton());
  EXPECT_EQ(edit_->text(), "1,1");  // one step at once
  QTest::qWait(1000);               // then after 400 ms and every 100 ms
  QTest::mouseRelease(Buttons(), Qt::LeftButton, {}, UpButton());
  const double held = static_cast<double>(edit_->Model().Value());
  EXPECT_GE(held, 1.3);
  QTest::qWait(250);
  EXPECT_EQ(static_cast<double>(edit_->Model().Value()), held);
}

// SetValue(1000) is above the maximum of 999, so the value clamps to 999,00. The ShowMessage hook
// receives the model's error message once.
TEST_F(FloatSpinEditTest, AClampedValueShowsTheErrorMessage) {
  Configure(2, 0.1L, 999, 1);
  QStringList shown;
  edit_->ShowMessage = [&shown](const QString& message) { shown << message; };
  edit_->Model().SetErrorMessage("Wert außerhalb");
  edit_->Model().SetValue(1000);
  QCoreApplication::processEvents();
  EXPECT_EQ(edit_->text(), "999,00");
  EXPECT_EQ(shown, QStringList{"Wert außerhalb"});
}

// The buttons keep kButtonWidth and lie inside the edit, at most 6 px in from its right edge.
// After Configure the text is right-aligned, and EditAlignment::kLeft maps to Qt::AlignLeft.
TEST_F(FloatSpinEditTest, TheSpinButtonsSitInsideTheRightEdge) {
  const QRect buttons = Buttons()->geometry();
  EXPECT_EQ(buttons.width(), SpinFloatEdit::kButtonWidth);
  EXPECT_LE(buttons.right(), edit_->width() - 1);
  EXPECT_GE(buttons.left(), edit_->width() - SpinFloatEdit::kButtonWidth - 6);
  EXPECT_GE(buttons.top(), 0);
  EXPECT_LE(buttons.bottom(), edit_->height() - 1);
  Configure(1, 1, 600, 5);
  EXPECT_EQ(edit_->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  edit_->Model().SetAlignment(EditAlignment::kLeft);
  EXPECT_EQ(edit_->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

}  // namespace
}  // namespace bz::app::test
