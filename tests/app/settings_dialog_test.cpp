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
#include "windows/settings_dialog.h"
#include "windows/public_display_window.h"

namespace bz::app::test {
namespace {

// A number as the fields show it, with the locale's separator for the comma.
QString Num(QString text) {
  return text.replace(',', QChar(SystemLocale().decimal_separator));
}

// Runs `inside` once the settings dialog is up; the dialog is closed after it
// in any case, so that a failing check never hangs the run.
void WhileDialogShows(MainWindow& w, std::function<void(SettingsDialog&)> inside) {
  QTimer::singleShot(0, &w, [&w, inside] {
    SettingsDialog* dialog = w.SettingsWindow();
    ASSERT_TRUE(dialog->isVisible());
    inside(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

// Answers every message box that comes up, keeping its text.
class MessageBoxAnswerer {
 public:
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

using SettingsDialogTest = MainWindowTest;

TEST_F(SettingsDialogTest, TheFieldsShowTheSettingsAndCancelChangesNothing) {
  MainWindow& w = Open();
  w.CurrentSettings().course_length_m = 2500;
  w.CurrentSettings().start_lockout_ms = 3000;
  w.CurrentSettings().title = "Cup";
  const Settings before = w.CurrentSettings();
  WhileDialogShows(w, [](SettingsDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Einstellungen");
    EXPECT_EQ(d.size(), QSize(208, SettingsDialog::kClientHeight));
    EXPECT_EQ(d.CourseLengthEdit()->text(), Num("2,50"));
    EXPECT_EQ(d.LockoutSecondsEdit()->text(), Num("3,0"));
    ASSERT_EQ(d.PortBox()->count(), 1);  // no usable port in the test
    EXPECT_EQ(d.PortBox()->currentText(), "Kein");
    EXPECT_FALSE(d.TriggerRuleBox()->isEnabled());
    EXPECT_FALSE(d.LockoutSecondsEdit()->isEnabled());
    ASSERT_EQ(d.MonitorBox()->count(), 1);
    EXPECT_EQ(d.MonitorBox()->currentText(), "Default");
    EXPECT_FALSE(d.MonitorBox()->isEnabled());
    EXPECT_FALSE(d.MonitorLabel()->isEnabled());
    EXPECT_EQ(d.TitleEdit()->text(), "Cup");
    // Everything changed, then Escape.
    d.TitleEdit()->setText("Neu");
    d.CourseLengthEdit()->Model().SetValue(7);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.CurrentSettings(), before);
  EXPECT_EQ(w.DisplayWindow()->Title(), "* * *");
  EXPECT_EQ(w.focusWidget(), w.RacePanel());

  // The Cancel button does the same.
  WhileDialogShows(w, [](SettingsDialog& d) {
    d.TitleEdit()->setText("Neu");
    QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.CurrentSettings(), before);
  EXPECT_EQ(w.focusWidget(), w.RacePanel());
}

TEST_F(SettingsDialogTest, OkAppliesTitleAtOnceLengthAndLockOut) {
  MainWindow& w = Open();
  WhileDialogShows(w, [](SettingsDialog& d) {
    EXPECT_EQ(d.CourseLengthEdit()->text(), Num("1,00"));  // the default course
    d.TitleEdit()->setText("Kreismeisterschaft");
    d.CourseLengthEdit()->Model().SetValue(2.5L);
    d.LockoutSecondsEdit()->Model().SetValue(4.5L);
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.CurrentSettings().title, "Kreismeisterschaft");
  EXPECT_FALSE(w.DisplayWindow()->isVisible());
  EXPECT_EQ(w.DisplayWindow()->Title(), "Kreismeisterschaft");
  EXPECT_EQ(w.CurrentSettings().course_length_m, 2500);
  EXPECT_EQ(w.CurrentSettings().start_lockout_ms, 4500);
  EXPECT_EQ(w.Barriers().StartLockoutMs(), 4500u);
  EXPECT_EQ(w.CurrentSettings().port, 0);
  EXPECT_EQ(w.CurrentSettings().monitor, 0);
  EXPECT_EQ(w.focusWidget(), w.RacePanel());
}

TEST_F(SettingsDialogTest, AStoredPortThatIsNotListedShowsKeinAndOkStoresNoPort) {
  MainWindow& w = Open();
  w.CurrentSettings().port = 7;
  w.CurrentSettings().trigger_rule = 1;
  WhileDialogShows(w, [](SettingsDialog& d) {
    EXPECT_EQ(d.PortBox()->currentIndex(), 0);
    EXPECT_FALSE(d.TriggerRuleBox()->isEnabled());
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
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
    d.TitleEdit()->setText("Titel neu");
    d.LockoutSecondsEdit()->Model().SetValue(9);
    // Pasted into the length field and confirmed with Enter, the dialog's
    // default button, so the field never validates on leaving.
    d.CourseLengthEdit()->setFocus();
    QCoreApplication::processEvents();
    QApplication::clipboard()->setText("abc");
    d.CourseLengthEdit()->selectAll();
    QTest::keyClick(d.CourseLengthEdit(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(d.CourseLengthEdit()->text(), "abc");
    QTest::keyClick(d.CourseLengthEdit(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(answerer.Texts(), QStringList{"'abc' is not a valid floating point value"});
  EXPECT_EQ(w.CurrentSettings().title, "Titel neu");
  EXPECT_EQ(w.DisplayWindow()->Title(), "Titel neu");
  EXPECT_EQ(w.CurrentSettings().course_length_m, 2500);
  EXPECT_EQ(w.CurrentSettings().start_lockout_ms, 3000);
  EXPECT_EQ(w.Barriers().StartLockoutMs(), 3000u);
  EXPECT_EQ(w.focusWidget(), w.RacePanel());
}

TEST(SettingsDialogControls, PortListAndTheControlsThatFollowThePort) {
  // Usable ports COM1, COM3 and COM5; the highest is 5.
  SettingsDialog d((5u << 16) | 0b10101u, Locale::German());
  const std::vector<std::string> expected{"Kein", ComPortDisplayName(1), ComPortDisplayName(3),
                                          "COM5 (ttyUSB0)"};
  EXPECT_EQ(d.PortEntries(), expected);
  ASSERT_EQ(d.PortBox()->count(), 4);
  EXPECT_EQ(d.PortBox()->itemText(3), "COM5 (ttyUSB0)");
  EXPECT_EQ(d.PortBox()->maxVisibleItems(), 10);
  EXPECT_EQ(d.PortBox()->toolTip(), "START (4-6), STOPP (7-8)");
  ASSERT_EQ(d.TriggerRuleBox()->count(), 2);
  EXPECT_EQ(d.TriggerRuleBox()->itemText(0), "Ein");
  EXPECT_EQ(d.TriggerRuleBox()->itemText(1), "Aus");
  EXPECT_FALSE(d.TriggerRuleBox()->isEnabled());

  d.PortBox()->setCurrentIndex(3);
  EXPECT_TRUE(d.TriggerRuleBox()->isEnabled());
  EXPECT_TRUE(d.LockoutSecondsEdit()->isEnabled());
  EXPECT_EQ(PortNumberOfEntry(d.Values().port_entry), 5);
  d.PortBox()->setCurrentIndex(0);
  EXPECT_FALSE(d.TriggerRuleBox()->isEnabled());
  EXPECT_FALSE(d.LockoutSecondsEdit()->isEnabled());

  Settings settings;
  settings.port = 3;
  settings.trigger_rule = 1;
  settings.course_length_m = 1000;
  d.SetFields(PrepareSettingsDialog(settings, d.PortEntries(), Locale::German()), 0);
  EXPECT_EQ(d.PortBox()->currentIndex(), 2);
  EXPECT_EQ(d.TriggerRuleBox()->currentIndex(), 1);
  EXPECT_TRUE(d.TriggerRuleBox()->isEnabled());
  EXPECT_TRUE(d.LockoutSecondsEdit()->isEnabled());
}

TEST(SettingsDialogControls, ControlsSitAtTheirPlaces) {
  SettingsDialog d(0, Locale::German());
  EXPECT_EQ(d.width(), 208);
  EXPECT_EQ(d.CourseLengthEdit()->geometry(), QRect(87, 5, 62, 22));
  EXPECT_EQ(d.CourseLengthEdit()->toolTip(), "Km");
  EXPECT_EQ(d.CourseLengthEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(d.LockoutSecondsEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(d.LockoutSecondsEdit()->text(), "5,0");
  EXPECT_EQ(d.MonitorBox()->geometry(), QRect(72, 103, 129, 21));
  EXPECT_EQ(d.TitleEdit()->geometry(), QRect(32, 126, 168, 21));
  EXPECT_EQ(d.OkButton()->geometry(), QRect(16, d.height() - 7 - 25, 81, 25));
  EXPECT_EQ(d.CancelButton()->geometry(), QRect(112, d.height() - 7 - 25, 81, 25));
  EXPECT_TRUE(d.OkButton()->isDefault());
  EXPECT_EQ(d.CancelButton()->text(), "Abbrechen");
  // The buttons sit below the title row.
  EXPECT_GT(d.OkButton()->y(), d.TitleEdit()->geometry().bottom());
  QStringList labels;
  for (const QLabel* label : d.findChildren<QLabel*>()) labels << label->text();
  for (const char* caption : {"Streckenl\xC3\xA4nge:", "Km", "Port:", "Algorithmus:",
                              "Start-Sperrzeit:", "Sek.", "Multimonitor:", "Titel:"}) {
    EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
  }
}

TEST(SettingsDialogControls, TheMonitorListIsRebuiltOnEveryShowing) {
  SettingsDialog d(0, Locale::German());
  d.SetMonitorSource([] {
    return std::vector<Rect>{Rect::FromBounds(0, 0, 1280, 800),
                             Rect::FromBounds(1280, 0, 1024, 768)};
  });
  d.SetFields(PrepareSettingsDialog(Settings{}, d.PortEntries(), Locale::German()), 1);
  d.show();
  EXPECT_TRUE(d.MonitorBox()->isEnabled());
  EXPECT_TRUE(d.MonitorLabel()->isEnabled());
  ASSERT_EQ(d.MonitorBox()->count(), 2);
  EXPECT_EQ(d.MonitorBox()->itemText(0), "0=(0,0)-(1280,800)");
  EXPECT_EQ(d.MonitorBox()->itemText(1), "1=(1280,0)-(1024,768)");
  EXPECT_EQ(d.MonitorBox()->currentIndex(), 1);
  EXPECT_EQ(d.Values().monitor_index, 1);
  d.hide();

  d.SetMonitorSource([] { return std::vector<Rect>{Rect::FromBounds(0, 0, 1280, 800)}; });
  d.show();
  ASSERT_EQ(d.MonitorBox()->count(), 1);
  EXPECT_EQ(d.MonitorBox()->currentText(), "Default");
  EXPECT_FALSE(d.MonitorBox()->isEnabled());
  EXPECT_EQ(d.Values().monitor_index, 0);
  d.hide();
}

// With a second monitor of 1920 x 1080 at index 1 (CTest entry app_multi_monitor).
class MultiMonitorCfgTest : public MainWindowTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "needs two screens";
    MainWindowTest::SetUp();
  }
};

TEST_F(MultiMonitorCfgTest, ChoosingTheSecondMonitorPlacesTheHiddenDisplayThere) {
  MainWindow& w = Open();
  const QList<QScreen*> screens = QGuiApplication::screens();
  WhileDialogShows(w, [&screens](SettingsDialog& d) {
    EXPECT_TRUE(d.MonitorBox()->isEnabled());
    ASSERT_EQ(d.MonitorBox()->count(), screens.size());
    const QRect second = screens.at(1)->geometry();
    EXPECT_EQ(d.MonitorBox()->itemText(1), QString("1=(%1,%2)-(%3,%4)")
                                              .arg(second.x())
                                              .arg(second.y())
                                              .arg(second.width())
                                              .arg(second.height()));
    EXPECT_EQ(d.MonitorBox()->currentIndex(), 0);
    d.MonitorBox()->setCurrentIndex(1);
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  });
  Key(Qt::Key_F2);
  EXPECT_EQ(w.CurrentSettings().monitor, 1);
  EXPECT_FALSE(w.DisplayWindow()->isVisible());
  EXPECT_EQ(w.DisplayWindow()->geometry(),
            QRect(screens.at(1)->geometry().topLeft(), QSize(600, 450)));
}

}  // namespace
}  // namespace bz::app::test
