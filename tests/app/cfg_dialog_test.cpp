/*
 * Drives the settings dialog in two ways: through the main window, where F2 opens it and a
 * zero-delay timer set up beforehand works its fields and closes it, and as a standalone dialog
 * built from a port bit mask and a locale. The window tests check what OK, Cancel, Escape and an
 * invalid length leave in the settings, the display window and the barrier lockout, and that focus
 * returns to the left panel. The standalone tests check port entries, enabled controls, geometry,
 * captions and the monitor list.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "app_fixture.h"
#include "platform/qt_locale.h"
#include "serial/com_port_names.h"
#include "widgets/float_spin_edit.h"
#include "windows/cfg_dialog.h"
#include "windows/display_window.h"

namespace bz::app::test {
namespace {

// A number as the fields show it, with the locale's separator for the comma.
QString Num(QString text) {
  // The expected strings are written with a comma; on a locale whose separator is a point, "2,50"
  // becomes "2.50", so the checks hold under any system locale.
  return text.replace(',', QChar(SystemLocale().decimal_separator));
}

// Runs `inside` once the settings dialog is up; the dialog is closed after it
// in any case, so that a failing check never hangs the run.
void WhileDialogShows(MainWindow& w, std::function<void(TCfgDialog&)> inside) {
  // The zero-delay timer fires only when events are next processed, which is after the caller's F2
  // press, so each test calls this first and presses F2 afterwards; `w` is captured by reference
  // and must outlive the dialog.
  QTimer::singleShot(0, &w, [&w, inside] {
    TCfgDialog* dialog = w.CfgDialog();
    ASSERT_TRUE(dialog->isVisible());
    inside(*dialog);
    // Skipped when `inside` already closed the dialog with OK, Cancel, Escape or Enter; otherwise
    // reject closes it so that handling of the F2 key can return.
    if (dialog->isVisible()) dialog->reject();
  });
}

// Answers every message box that comes up, keeping its text.
class MessageBoxAnswerer {
 public:
  // Polling every 5 ms also answers a box that comes up while the test's own code is not running,
  // such as the length error raised after Enter.
  MessageBoxAnswerer() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts_ << box->text();
        box->accept();
      }
    });
    timer_.start();
  }
  const QStringList& Texts() const { return texts_; }

 private:
  QTimer timer_;
  QStringList texts_;
};

using CfgDialogTest = MainWindowTest;

// Length 2500 is shown as "2,50" Km and WaitStart 3000 as "3,0" seconds: the fields show both
// divided by 1000, with two and one decimals.
TEST_F(CfgDialogTest, TheFieldsShowTheSettingsAndCancelChangesNothing) {
  MainWindow& w = Open();
  w.Settings().Length = 2500;
  w.Settings().WaitStart = 3000;
  w.Settings().Title = "Cup";
  const TSettings before = w.Settings();
  WhileDialogShows(w, [](TCfgDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Einstellungen");
    EXPECT_EQ(d.size(), QSize(208, TCfgDialog::kClientHeight));
    EXPECT_EQ(d.SfeLen()->text(), Num("2,50"));
    EXPECT_EQ(d.SeWait()->text(), Num("3,0"));
    ASSERT_EQ(d.CbPort()->count(), 1);  // no usable port in the test
    EXPECT_EQ(d.CbPort()->currentText(), "Kein");
    EXPECT_FALSE(d.CbAlg()->isEnabled());
    EXPECT_FALSE(d.SeWait()->isEnabled());
    ASSERT_EQ(d.CbMonitor()->count(), 1);
    EXPECT_EQ(d.CbMonitor()->currentText(), "Default");
    EXPECT_FALSE(d.CbMonitor()->isEnabled());
    EXPECT_FALSE(d.LabMonitor()->isEnabled());
    EXPECT_EQ(d.ETitle()->text(), "Cup");
    // Everything changed, then Escape.
    d.ETitle()->setText("Neu");
    d.SfeLen()->Model().SetValue(7);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.Settings(), before);
  // Title was set on the settings only, which does not reach the display, and Escape applied
  // nothing, so the display still shows "* * *".
  EXPECT_EQ(w.DisplayWindow()->Title(), "* * *");
  EXPECT_EQ(w.focusWidget(), w.PanelLeft());

  // The Cancel button does the same.
  WhileDialogShows(w, [](TCfgDialog& d) {
    d.ETitle()->setText("Neu");
    QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.Settings(), before);
  EXPECT_EQ(w.focusWidget(), w.PanelLeft());
}

// The entered 2.5 and 4.5 come back multiplied by 1000, as 2500 and 4500, the wait also reaches
// the barriers' start lockout, and the hidden display takes the title.
TEST_F(CfgDialogTest, OkAppliesTitleAtOnceLengthAndLockOut) {
  MainWindow& w = Open();
  WhileDialogShows(w, [](TCfgDialog& d) {
    EXPECT_EQ(d.SfeLen()->text(), Num("1,00"));  // the default course
    d.ETitle()->setText("Kreismeisterschaft");
    d.SfeLen()->Model().SetValue(2.5L);
    d.SeWait()->Model().SetValue(4.5L);
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.Settings().Title, "Kreismeisterschaft");
  EXPECT_FALSE(w.DisplayWindow()->isVisible());
  EXPECT_EQ(w.DisplayWindow()->Title(), "Kreismeisterschaft");
  EXPECT_EQ(w.Settings().Length, 2500);
  EXPECT_EQ(w.Settings().WaitStart, 4500);
  EXPECT_EQ(w.Barriers().StartLockoutMs(), 4500u);
  EXPECT_EQ(w.Settings().Port, 0);
  EXPECT_EQ(w.Settings().Monitor, 0);
  EXPECT_EQ(w.focusWidget(), w.PanelLeft());
}

// Port 7 is not among the entries, which here are only "Kein", so index 0 is shown and OK stores
// port 0, while Alg keeps its stored 1.
TEST_F(CfgDialogTest, AStoredPortThatIsNotListedShowsKeinAndOkStoresNoPort) {
  MainWindow& w = Open();
  w.Settings().Port = 7;
  w.Settings().Alg = 1;
  WhileDialogShows(w, [](TCfgDialog& d) {
    EXPECT_EQ(d.CbPort()->currentIndex(), 0);
    EXPECT_FALSE(d.CbAlg()->isEnabled());
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.Settings().Port, 0);
  EXPECT_EQ(w.Settings().Alg, 1);  // kept with "Kein"
}

TEST_F(CfgDialogTest, ALengthThatIsNoNumberShowsTheErrorAfterTitleAndMonitor) {
  MainWindow& w = Open();
  w.Settings().Length = 2500;
  w.Settings().WaitStart = 3000;
  // Created before F2, so its timer is already polling when the error box comes up.
  MessageBoxAnswerer answerer;
  WhileDialogShows(w, [](TCfgDialog& d) {
    d.ETitle()->setText("Titel neu");
    d.SeWait()->Model().SetValue(9);
    // Pasted into the length field and confirmed with Enter, the dialog's
    // default button, so the field never validates on leaving.
    d.SfeLen()->setFocus();
    QCoreApplication::processEvents();
    QApplication::clipboard()->setText("abc");
    d.SfeLen()->selectAll();
    QTest::keyClick(d.SfeLen(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(d.SfeLen()->text(), "abc");
    QTest::keyClick(d.SfeLen(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(answerer.Texts(), QStringList{"'abc' is not a valid floating point value"});
  // The title is applied although the length fails, while the length and the wait of 9 stay at
  // 2500 and 3000, and the lockout keeps 3000 too.
  EXPECT_EQ(w.Settings().Title, "Titel neu");
  EXPECT_EQ(w.DisplayWindow()->Title(), "Titel neu");
  EXPECT_EQ(w.Settings().Length, 2500);
  EXPECT_EQ(w.Settings().WaitStart, 3000);
  EXPECT_EQ(w.Barriers().StartLockoutMs(), 3000u);
  EXPECT_EQ(w.focusWidget(), w.PanelLeft());
}

TEST(CfgDialogControls, PortListAndTheControlsThatFollowThePort) {
  // Usable ports COM1, COM3 and COM5; the highest is 5.
  TCfgDialog d((5u << 16) | 0b10101u, Locale::German());
  const std::vector<std::string> expected{"Kein", ComPortDisplayName(1), ComPortDisplayName(3),
                                          "COM5 (ttyUSB0)"};
  EXPECT_EQ(d.PortEntries(), expected);
  ASSERT_EQ(d.CbPort()->count(), 4);
  EXPECT_EQ(d.CbPort()->itemText(3), "COM5 (ttyUSB0)");
  EXPECT_EQ(d.CbPort()->maxVisibleItems(), 10);
  EXPECT_EQ(d.CbPort()->toolTip(), "START (4-6), STOPP (7-8)");
  ASSERT_EQ(d.CbAlg()->count(), 2);
  EXPECT_EQ(d.CbAlg()->itemText(0), "Ein");
  EXPECT_EQ(d.CbAlg()->itemText(1), "Aus");
  EXPECT_FALSE(d.CbAlg()->isEnabled());

  // Entry 3 is COM5; a real port enables the algorithm and wait controls, and "Kein" at entry 0
  // disables them again.
  d.CbPort()->setCurrentIndex(3);
  EXPECT_TRUE(d.CbAlg()->isEnabled());
  EXPECT_TRUE(d.SeWait()->isEnabled());
  EXPECT_EQ(PortNumberOfEntry(d.Values().port_entry), 5);
  d.CbPort()->setCurrentIndex(0);
  EXPECT_FALSE(d.CbAlg()->isEnabled());
  EXPECT_FALSE(d.SeWait()->isEnabled());

  TSettings settings;
  settings.Port = 3;
  settings.Alg = 1;
  settings.Length = 1000;
  // Port 3 sits at entry 2, behind "Kein" and COM1, and Alg 1 selects the second algorithm item,
  // "Aus".
  d.SetFields(PrepareCfgDialog(settings, d.PortEntries(), Locale::German()), 0);
  EXPECT_EQ(d.CbPort()->currentIndex(), 2);
  EXPECT_EQ(d.CbAlg()->currentIndex(), 1);
  EXPECT_TRUE(d.CbAlg()->isEnabled());
  EXPECT_TRUE(d.SeWait()->isEnabled());
}

TEST(CfgDialogControls, ControlsSitAtTheirPlaces) {
  TCfgDialog d(0, Locale::German());
  EXPECT_EQ(d.width(), 208);
  EXPECT_EQ(d.SfeLen()->geometry(), QRect(87, 5, 62, 22));
  EXPECT_EQ(d.SfeLen()->toolTip(), "Km");
  EXPECT_EQ(d.SfeLen()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(d.SeWait()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(d.SeWait()->text(), "5,0");
  EXPECT_EQ(d.CbMonitor()->geometry(), QRect(72, 103, 129, 21));
  EXPECT_EQ(d.ETitle()->geometry(), QRect(32, 126, 168, 21));
  EXPECT_EQ(d.OkButton()->geometry(), QRect(16, d.height() - 7 - 25, 81, 25));
  EXPECT_EQ(d.CancelButton()->geometry(), QRect(112, d.height() - 7 - 25, 81, 25));
  EXPECT_TRUE(d.OkButton()->isDefault());
  EXPECT_EQ(d.CancelButton()->text(), "Abbrechen");
  // The buttons sit below the title row.
  EXPECT_GT(d.OkButton()->y(), d.ETitle()->geometry().bottom());
  QStringList labels;
  for (const QLabel* label : d.findChildren<QLabel*>()) labels << label->text();
  // The captions are given as UTF-8 bytes, hence fromUtf8 when they are compared with the labels'
  // texts.
  for (const char* caption : {"Streckenl\xC3\xA4nge:", "Km", "Port:", "Algorithmus:",
                              "Start-Sperrzeit:", "Sek.", "Multimonitor:", "Titel:"}) {
    EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
  }
}

TEST(CfgDialogControls, TheMonitorListIsRebuiltOnEveryShowing) {
  TCfgDialog d(0, Locale::German());
  // Monitors is asked again on each showing, so replacing it between showings changes the list;
  // each item shows the index and the four values given to Rect::FromBounds.
  d.Monitors = [] {
    return std::vector<Rect>{Rect::FromBounds(0, 0, 1280, 800),
                             Rect::FromBounds(1280, 0, 1024, 768)};
  };
  d.SetFields(PrepareCfgDialog(TSettings{}, d.PortEntries(), Locale::German()), 1);
  d.show();
  EXPECT_TRUE(d.CbMonitor()->isEnabled());
  EXPECT_TRUE(d.LabMonitor()->isEnabled());
  ASSERT_EQ(d.CbMonitor()->count(), 2);
  EXPECT_EQ(d.CbMonitor()->itemText(0), "0=(0,0)-(1280,800)");
  EXPECT_EQ(d.CbMonitor()->itemText(1), "1=(1280,0)-(1024,768)");
  // With 1 as the last argument of SetFields, the second monitor is current and Values reports
  // index 1.
  EXPECT_EQ(d.CbMonitor()->currentIndex(), 1);
  EXPECT_EQ(d.Values().monitor_index, 1);
  d.hide();

  // A single monitor collapses the list to a disabled "Default", and the chosen index falls back
  // to 0 although 1 was current before.
  d.Monitors = [] { return std::vector<Rect>{Rect::FromBounds(0, 0, 1280, 800)}; };
  d.show();
  ASSERT_EQ(d.CbMonitor()->count(), 1);
  EXPECT_EQ(d.CbMonitor()->currentText(), "Default");
  EXPECT_FALSE(d.CbMonitor()->isEnabled());
  EXPECT_EQ(d.Values().monitor_index, 0);
  d.hide();
}

// With a second monitor of 1920 x 1080 at index 1 (CTest entry app_multi_monitor).
class MultiMonitorCfgTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Skips before the base SetUp, so no device folder is made and no window opens.
    if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "needs two screens";
    MainWindowTest::SetUp();
  }
};

TEST_F(MultiMonitorCfgTest, ChoosingTheSecondMonitorPlacesTheHiddenDisplayThere) {
  MainWindow& w = Open();
  const QList<QScreen*> screens = QGuiApplication::screens();
  WhileDialogShows(w, [&screens](TCfgDialog& d) {
    EXPECT_TRUE(d.CbMonitor()->isEnabled());
    ASSERT_EQ(d.CbMonitor()->count(), screens.size());
    const QRect second = screens.at(1)->geometry();
    EXPECT_EQ(d.CbMonitor()->itemText(1), QString("1=(%1,%2)-(%3,%4)")
                                              .arg(second.x())
                                              .arg(second.y())
                                              .arg(second.width())
                                              .arg(second.height()));
    EXPECT_EQ(d.CbMonitor()->currentIndex(), 0);
    d.CbMonitor()->setCurrentIndex(1);
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.Settings().Monitor, 1);
  EXPECT_FALSE(w.DisplayWindow()->isVisible());
  // The hidden display is moved to the second screen's top-left corner at 600 x 450.
  EXPECT_EQ(w.DisplayWindow()->geometry(),
            QRect(screens.at(1)->geometry().topLeft(), QSize(600, 450)));
}

}  // namespace
}  // namespace bz::app::test
