/*
 * Tests the settings dialog both as the main window shows it and as a standalone widget. For the
 * main window, WhileDialogShows queues a callback that runs once F2 has opened the modal dialog,
 * and DialogControls looks up its controls by object name. The test then checks what OK, Cancel or
 * Escape left in CurrentSettings, the display window, the barriers and the stored file. The
 * standalone tests build SettingsDialog from a port mask and a German locale to check the port
 * list, the controls enabled only with a port, the layout and the monitor list. The multi-monitor
 * test skips itself when there are fewer than two screens.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <functional>

#include "app_fixture.h"
#include "find_widget.h"
#include "message_box_answerer.h"
#include "platform/qt_locale.h"
#include "serial/com_port_names.h"
#include "widgets/float_spin_edit.h"
#include "windows/public_display_window.h"
#include "windows/settings_dialog.h"

namespace bz::app::test {
namespace {

// A number as the fields show it, with the locale's separator for the comma.
QString Num(QString text) {
  // Under a locale whose decimal separator is a dot, '2,50' becomes '2.50', so one expectation
  // serves both kinds of locale.
  return text.replace(',', QChar(SystemLocale().decimal_separator));
}

// The settings dialog's controls, found by their object names.
struct DialogControls {
  // Each lookup goes through FindWidget. A control that is not found ends the construction with
  // WidgetNotFound, which WhileDialogShows catches.
  explicit DialogControls(const SettingsDialog& d)
      : course_length_edit(FindWidget<FloatSpinEdit>(d, "courseLengthEdit")),
        port_box(FindWidget<QComboBox>(d, "barrierPortBox")),
        trigger_rule_box(FindWidget<QComboBox>(d, "triggerRuleBox")),
        lockout_seconds_edit(FindWidget<FloatSpinEdit>(d, "startLockoutEdit")),
        monitor_label(FindWidget<QLabel>(d, "monitorLabel")),
        monitor_box(FindWidget<QComboBox>(d, "monitorBox")),
        title_edit(FindWidget<QLineEdit>(d, "titleEdit")),
        ok_button(FindWidget<QPushButton>(d, "okButton")),
        cancel_button(FindWidget<QPushButton>(d, "cancelButton")) {}

  FloatSpinEdit* course_length_edit;
  QComboBox* port_box;
  QComboBox* trigger_rule_box;
  FloatSpinEdit* lockout_seconds_edit;
  QLabel* monitor_label;
  QComboBox* monitor_box;
  QLineEdit* title_edit;
  QPushButton* ok_button;
  QPushButton* cancel_button;
};

// Runs `inside` once the settings dialog is up; the dialog is closed after it
// in any case, so that a failing check never hangs the run.
void WhileDialogShows(MainWindow& w, std::function<void(SettingsDialog&)> inside) {
  SettingsDialog* dialog = FindWidget<SettingsDialog>(w, "settingsDialog");
  // The lambda keeps its own copy of `inside` because it runs after this function has returned,
  // once the key that opens the dialog starts its modal loop.
  QTimer::singleShot(0, &w, [dialog, inside] {
    ASSERT_TRUE(dialog->isVisible());
    try {
      inside(*dialog);
    } catch (const WidgetNotFound&) {
      // Reported already; the dialog still closes.
    }
    if (dialog->isVisible()) dialog->reject();
  });
}

QWidget* RaceKeysPanel(const MainWindow& w) {
  return FindWidget<QWidget>(w, "raceKeysPanel");
}

using SettingsDialogTest = MainWindowTest;

TEST_F(SettingsDialogTest, TheFieldsShowTheSettingsAndCancelChangesNothing) {
  MainWindow& w = Open();
  // These are set directly rather than through the dialog, so the fields must show them when it
  // opens.
  w.CurrentSettings().course_length_m = 2500;
  w.CurrentSettings().start_lockout_ms = 3000;
  w.CurrentSettings().title = "Cup";
  const Settings before = w.CurrentSettings();
  WhileDialogShows(w, [](SettingsDialog& d) {
    const DialogControls c(d);
    EXPECT_EQ(d.windowTitle(), "Einstellungen");
    EXPECT_EQ(d.size(), QSize(208, SettingsDialog::kClientHeight));
    // 2500 m shows as 2,50 km with two decimals, and 3000 ms shows as 3,0 s with one.
    EXPECT_EQ(c.course_length_edit->text(), Num("2,50"));
    EXPECT_EQ(c.lockout_seconds_edit->text(), Num("3,0"));
    ASSERT_EQ(c.port_box->count(), 1);  // no usable port in the test
    EXPECT_EQ(c.port_box->currentText(), "Kein");
    // The trigger rule and the lockout are disabled because Kein is the only entry.
    EXPECT_FALSE(c.trigger_rule_box->isEnabled());
    EXPECT_FALSE(c.lockout_seconds_edit->isEnabled());
    ASSERT_EQ(c.monitor_box->count(), 1);
    // With a single monitor the box holds only Default and is disabled together with its label.
    EXPECT_EQ(c.monitor_box->currentText(), "Default");
    EXPECT_FALSE(c.monitor_box->isEnabled());
    EXPECT_FALSE(c.monitor_label->isEnabled());
    EXPECT_EQ(c.title_edit->text(), "Cup");
    // Everything changed, then Escape.
    c.title_edit->setText("Neu");
    c.course_length_edit->Model().SetValue(7);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  // F2 opens the dialog, and the queued callback runs inside it.
  Key(Qt::Key_F2);
  EXPECT_EQ(w.CurrentSettings(), before);
  // A title set only in the settings does not reach the display, and Escape applies nothing.
  EXPECT_EQ(DisplayWindowOf(w)->Title(), "* * *");
  // Closing the dialog gives the focus back to the race keys panel.
  EXPECT_EQ(w.focusWidget(), RaceKeysPanel(w));

  // The Cancel button does the same.
  WhileDialogShows(w, [](SettingsDialog& d) {
    const DialogControls c(d);
    c.title_edit->setText("Neu");
    QTest::mouseClick(c.cancel_button, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.CurrentSettings(), before);
  EXPECT_EQ(w.focusWidget(), RaceKeysPanel(w));
}

TEST_F(SettingsDialogTest, OkAppliesTitleAtOnceLengthAndLockOut) {
  MainWindow& w = Open();
  WhileDialogShows(w, [](SettingsDialog& d) {
    const DialogControls c(d);
    EXPECT_EQ(c.course_length_edit->text(), Num("1,00"));  // the default course
    c.title_edit->setText("Kreismeisterschaft");
    // 2.5 km is stored as 2500 m and 4.5 s as 4500 ms; the lockout is also handed to the barriers.
    c.course_length_edit->Model().SetValue(2.5L);
    c.lockout_seconds_edit->Model().SetValue(4.5L);
    QTest::mouseClick(c.ok_button, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.CurrentSettings().title, "Kreismeisterschaft");
  // The title reaches the display at once, even though the display window stays hidden.
  EXPECT_FALSE(DisplayWindowOf(w)->isVisible());
  EXPECT_EQ(DisplayWindowOf(w)->Title(), "Kreismeisterschaft");
  EXPECT_EQ(w.CurrentSettings().course_length_m, 2500);
  EXPECT_EQ(w.CurrentSettings().start_lockout_ms, 4500);
  EXPECT_EQ(w.Barriers().StartLockoutMs(), 4500u);
  // No port and no monitor were chosen, so both stay at 0.
  EXPECT_EQ(w.CurrentSettings().port, 0);
  EXPECT_EQ(w.CurrentSettings().monitor, 0);
  EXPECT_EQ(w.focusWidget(), RaceKeysPanel(w));
}

TEST_F(SettingsDialogTest, AStoredPortThatIsNotListedShowsKeinAndOkStoresNoPort) {
  MainWindow& w = Open();
  w.CurrentSettings().port = 7;
  w.CurrentSettings().trigger_rule = 1;
  WhileDialogShows(w, [](SettingsDialog& d) {
    const DialogControls c(d);
    // Port 7 has no entry, so the box falls back to Kein at index 0.
    EXPECT_EQ(c.port_box->currentIndex(), 0);
    EXPECT_FALSE(c.trigger_rule_box->isEnabled());
    QTest::mouseClick(c.ok_button, Qt::LeftButton);
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.CurrentSettings().port, 0);
  EXPECT_EQ(w.CurrentSettings().trigger_rule, 1);  // kept with "Kein"
}

TEST_F(SettingsDialogTest, ALengthThatIsNoNumberShowsTheErrorAfterTitleAndMonitor) {
  MainWindow& w = Open();
  w.CurrentSettings().course_length_m = 2500;
  w.CurrentSettings().start_lockout_ms = 3000;
  MessageBoxAnswerer answerer;
  WhileDialogShows(w, [](SettingsDialog& d) {
    const DialogControls c(d);
    c.title_edit->setText("Titel neu");
    c.lockout_seconds_edit->Model().SetValue(9);
    // Pasted into the length field and confirmed with Enter, the dialog's
    // default button, so the field never validates on leaving.
    c.course_length_edit->setFocus();
    // Lets the focus change take effect before the key events are sent.
    QCoreApplication::processEvents();
    QApplication::clipboard()->setText("abc");
    // Selecting everything makes the paste replace the shown number instead of inserting into it.
    c.course_length_edit->selectAll();
    QTest::keyClick(c.course_length_edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(c.course_length_edit->text(), "abc");
    QTest::keyClick(c.course_length_edit, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  // Exactly one message box appeared, and it carried the parse error for the pasted text.
  EXPECT_EQ(answerer.Texts(), QStringList{"'abc' ist kein gültiger Gleitkommawert"});
  EXPECT_EQ(w.CurrentSettings().title, "Titel neu");
  EXPECT_EQ(DisplayWindowOf(w)->Title(), "Titel neu");
  // The title was applied before the length failed to parse. The length, and the lockout of 9 s
  // set above, are left as they were.
  EXPECT_EQ(w.CurrentSettings().course_length_m, 2500);
  EXPECT_EQ(w.CurrentSettings().start_lockout_ms, 3000);
  EXPECT_EQ(w.Barriers().StartLockoutMs(), 3000u);
  EXPECT_EQ(w.focusWidget(), RaceKeysPanel(w));
}

TEST(SettingsDialogControls, PortListAndTheControlsThatFollowThePort) {
  // Usable ports COM1, COM3 and COM5; the highest is 5.
  SettingsDialog d((5u << 16) | 0b10101u, Locale::German());
  const DialogControls c(d);
  const std::vector<std::string> expected{"Kein", ComPortDisplayName(1), ComPortDisplayName(3),
                                          "COM5 (ttyUSB0)"};
  // The first three entries come from ComPortDisplayName; the last one carries its device name in
  // brackets.
  EXPECT_EQ(d.PortEntries(), expected);
  ASSERT_EQ(c.port_box->count(), 4);
  EXPECT_EQ(c.port_box->itemText(3), "COM5 (ttyUSB0)");
  EXPECT_EQ(c.port_box->maxVisibleItems(), 10);
  EXPECT_EQ(c.port_box->toolTip(), "START (4-6), STOPP (7-8)");
  ASSERT_EQ(c.trigger_rule_box->count(), 2);
  EXPECT_EQ(c.trigger_rule_box->itemText(0), "Ein");
  EXPECT_EQ(c.trigger_rule_box->itemText(1), "Aus");
  EXPECT_FALSE(c.trigger_rule_box->isEnabled());

  // Choosing a port enables the rule and the lockout, and going back to Kein disables them again.
  c.port_box->setCurrentIndex(3);
  EXPECT_TRUE(c.trigger_rule_box->isEnabled());
  EXPECT_TRUE(c.lockout_seconds_edit->isEnabled());
  // Entry 3 maps to port number 5, not 3, because the entries list only usable ports.
  EXPECT_EQ(PortNumberOfEntry(d.Values().port_entry), 5);
  c.port_box->setCurrentIndex(0);
  EXPECT_FALSE(c.trigger_rule_box->isEnabled());
  EXPECT_FALSE(c.lockout_seconds_edit->isEnabled());

  Settings settings;
  settings.port = 3;
  settings.trigger_rule = 1;
  settings.course_length_m = 1000;
  d.SetFields(PrepareSettingsDialog(settings, d.PortEntries(), Locale::German()), 0);
  // Port 3 is the third entry (Kein, COM1, COM3), so index 2; rule 1 selects Aus.
  EXPECT_EQ(c.port_box->currentIndex(), 2);
  EXPECT_EQ(c.trigger_rule_box->currentIndex(), 1);
  EXPECT_TRUE(c.trigger_rule_box->isEnabled());
  EXPECT_TRUE(c.lockout_seconds_edit->isEnabled());
}

// Every port entry can be read whole, in the closed box and in its list; the longest name a
// USB or ACM device ("COM13 (ttyACM0)").
TEST(SettingsDialogControls, EveryPortEntryIsReadableInTheBoxAndInItsList) {
  // All 16 low bits are set and the highest port is 16, which gives Kein plus 16 ports, 17
  // entries.
  SettingsDialog d((16u << 16) | 0xFFFFu, Locale::German());
  d.show();
  // The popup and the geometry checks need the dialog shown and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  const DialogControls c(d);
  QComboBox* box = c.port_box;
  ASSERT_EQ(box->count(), 17);
  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(list->isVisible());
  for (int i = 0; i < box->count(); ++i) {
    const QString text = box->itemText(i);
    SCOPED_TRACE(text.toStdString());
    const int text_width = box->fontMetrics().horizontalAdvance(text);
    // The closed box: the room the style gives the current entry's text.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.currentText = text;
    // The style's edit field rect for this text is the room the closed box gives it, and the
    // text's advance width must fit inside it.
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    EXPECT_LE(text_width, field.width());
    // The open list: the entry's own width (text and the delegate's margins) fits its row.
    const QModelIndex index = box->model()->index(i, 0);
    // Both the row's size hint, margins included, and the bare text must fit, so no entry is cut
    // off in the open list.
    EXPECT_LE(list->sizeHintForIndex(index).width(), list->viewport()->width());
    EXPECT_LE(text_width, list->visualRect(index).width());
  }
  box->hidePopup();
  // The box stays inside its group, right of its label and left of the rule's box, whose
  // entries still fit it.
  for (const QLabel* label : box->parentWidget()->findChildren<QLabel*>()) {
    // Only the label reading Port: is checked; the group's other labels are passed over.
    if (label->text() == "Port:") {
      EXPECT_LE(label->geometry().right(), box->geometry().left());
    }
  }
  EXPECT_LE(box->geometry().right(), c.trigger_rule_box->geometry().left());
  EXPECT_LE(c.trigger_rule_box->geometry().right(), box->parentWidget()->contentsRect().right());
  // Each entry of the rule's box is checked the same way as the closed port box.
  for (int i = 0; i < c.trigger_rule_box->count(); ++i) {
    QStyleOptionComboBox option;
    option.initFrom(c.trigger_rule_box);
    option.currentText = c.trigger_rule_box->itemText(i);
    const QRect field = c.trigger_rule_box->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c.trigger_rule_box);
    EXPECT_LE(c.trigger_rule_box->fontMetrics().horizontalAdvance(option.currentText),
              field.width());
  }
}

TEST(SettingsDialogControls, ControlsSitAtTheirPlaces) {
  // A mask of 0 gives a dialog with no ports.
  SettingsDialog d(0, Locale::German());
  const DialogControls c(d);
  EXPECT_EQ(d.width(), 208);
  EXPECT_EQ(c.course_length_edit->geometry(), QRect(87, 5, 62, 22));
  EXPECT_EQ(c.course_length_edit->toolTip(), "Km");
  EXPECT_EQ(c.course_length_edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(c.lockout_seconds_edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  // The dialog uses the German locale it was given, so the comma is written literally here instead
  // of going through Num. 5,0 is the lockout shown before any settings are set.
  EXPECT_EQ(c.lockout_seconds_edit->text(), "5,0");
  EXPECT_EQ(c.monitor_box->geometry(), QRect(72, 103, 129, 21));
  EXPECT_EQ(c.title_edit->geometry(), QRect(32, 126, 168, 21));
  // Both buttons are 25 high, with their bottom edge 7 pixels above the dialog's bottom.
  EXPECT_EQ(c.ok_button->geometry(), QRect(16, d.height() - 7 - 25, 81, 25));
  EXPECT_EQ(c.cancel_button->geometry(), QRect(112, d.height() - 7 - 25, 81, 25));
  // OK being the default button is what lets Return in a field confirm the dialog.
  EXPECT_TRUE(c.ok_button->isDefault());
  EXPECT_EQ(c.cancel_button->text(), "Abbrechen");
  // The buttons sit below the title row.
  EXPECT_GT(c.ok_button->y(), c.title_edit->geometry().bottom());
  QStringList labels;
  for (const QLabel* label : d.findChildren<QLabel*>()) labels << label->text();
  for (const char* caption : {"Streckenl\xC3\xA4nge:", "Km", "Port:", "Algorithmus:",
                              "Start-Sperrzeit:", "Sek.", "Multimonitor:", "Titel:"}) {
    // The captions are UTF-8 byte literals, so they are converted with fromUtf8 before the
    // comparison.
    EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
  }
}

TEST(SettingsDialogControls, TheMonitorListIsRebuiltOnEveryShowing) {
  SettingsDialog d(0, Locale::German());
  const DialogControls c(d);
  // The source is queried on each show; the second show below relies on this after the source is
  // replaced.
  d.SetMonitorSource([] {
    return std::vector<Rect>{Rect::FromBounds(0, 0, 1280, 800),
                             Rect::FromBounds(1280, 0, 1024, 768)};
  });
  d.SetFields(PrepareSettingsDialog(Settings{}, d.PortEntries(), Locale::German()), 1);
  d.show();
  EXPECT_TRUE(c.monitor_box->isEnabled());
  EXPECT_TRUE(c.monitor_label->isEnabled());
  ASSERT_EQ(c.monitor_box->count(), 2);
  // Each entry shows its index and the four numbers of its Rect as they were given to FromBounds.
  EXPECT_EQ(c.monitor_box->itemText(0), "0=(0,0)-(1280,800)");
  EXPECT_EQ(c.monitor_box->itemText(1), "1=(1280,0)-(1024,768)");
  EXPECT_EQ(c.monitor_box->currentIndex(), 1);
  EXPECT_EQ(d.Values().monitor_index, 1);
  d.hide();

  d.SetMonitorSource([] { return std::vector<Rect>{Rect::FromBounds(0, 0, 1280, 800)}; });
  d.show();
  ASSERT_EQ(c.monitor_box->count(), 1);
  // With one monitor the list collapses to Default and the index drops to 0, although 1 was chosen
  // at the first show.
  EXPECT_EQ(c.monitor_box->currentText(), "Default");
  EXPECT_FALSE(c.monitor_box->isEnabled());
  EXPECT_EQ(d.Values().monitor_index, 0);
  d.hide();
}

// With a second monitor of 1920 x 1080 at index 1 (CTest entry app_multi_monitor).
TEST_F(SettingsDialogTest, TheSettingsAreOnTheDiskRightAfterOk) {
  MainWindow& w = Open();
  // QSettings is used here only for the path of the file the window writes.
  const QString file = QSettings("Tempomark", options_.settings_title).fileName();
  WhileDialogShows(w, [](SettingsDialog& d) {
    const DialogControls c(d);
    c.title_edit->setText("Tagesrennen");
    c.course_length_edit->Model().SetValue(2.5L);
    QTest::mouseClick(c.ok_button, Qt::LeftButton);
  });
  Key(Qt::Key_F2);
  // The window is still open: a crash now must not lose the day's settings. The file is read as
  // bytes, since QSettings objects of one process share what they have not yet written.
  QFile stored(file);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << file.toStdString();
  const QByteArray content = stored.readAll();
  // 2.5 km is written as Length=2500, and Alg=0 is checked as the rule the dialog left in place.
  EXPECT_TRUE(content.contains("Title=Tagesrennen")) << content.toStdString();
  EXPECT_TRUE(content.contains("Length=2500")) << content.toStdString();
  EXPECT_TRUE(content.contains("Alg=0")) << content.toStdString();
}

class MultiMonitorCfgTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so on a single screen the base SetUp never runs and no window
    // is built.
    if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "needs two screens";
    MainWindowTest::SetUp();
  }
};

TEST_F(MultiMonitorCfgTest, ChoosingTheSecondMonitorPlacesTheHiddenDisplayThere) {
  MainWindow& w = Open();
  const QList<QScreen*> screens = QGuiApplication::screens();
  WhileDialogShows(w, [&screens](SettingsDialog& d) {
    const DialogControls c(d);
    EXPECT_TRUE(c.monitor_box->isEnabled());
    ASSERT_EQ(c.monitor_box->count(), screens.size());
    const QRect second = screens.at(1)->geometry();
    // The entry's text is built from the second screen's geometry in the same x, y, width, height
    // form.
    EXPECT_EQ(c.monitor_box->itemText(1), QString("1=(%1,%2)-(%3,%4)")
                                              .arg(second.x())
                                              .arg(second.y())
                                              .arg(second.width())
                                              .arg(second.height()));
    // The dialog starts on monitor 0.
    EXPECT_EQ(c.monitor_box->currentIndex(), 0);
    c.monitor_box->setCurrentIndex(1);
    QTest::mouseClick(c.ok_button, Qt::LeftButton);
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.CurrentSettings().monitor, 1);
  // The display stays hidden after OK, but it already has the second screen's whole geometry.
  EXPECT_FALSE(DisplayWindowOf(w)->isVisible());
  // It fills that monitor.
  EXPECT_EQ(DisplayWindowOf(w)->geometry(), screens.at(1)->geometry());
}

}  // namespace
}  // namespace bz::app::test
