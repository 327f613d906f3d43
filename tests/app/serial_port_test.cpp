/*
 * Checks how the main window opens the barrier's serial port, both from stored settings and from
 * the settings dialog. A folder of pseudo terminals stands in for the device folder.
 * SerialPortTest::UsePorts points the window at that folder and writes the stored settings,
 * including the configured port, before Open builds the window. ChoosePort queues the answer to
 * the settings dialog before the action that opens it is triggered. The tests then read the port
 * mask, the port's connection and whether the barrier indicators show.
 */
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "app_fixture.h"
#include "fakes/pty_folder.h"
#include "find_widget.h"
#include "windows/settings_dialog.h"

namespace bz::app::test {
namespace {

class SerialPortTest : public MainWindowTest {
 protected:
  // Every test calls this before Open, so the window starts with this folder and these stored
  // values.
  void UsePorts(bz::test::PtyFolder& ports, uint8_t configured) {
    options_.device_folder = QString::fromStdString(ports.path());
    QSettings stored("Tempomark", options_.settings_title);
    for (const char* name : {"Left", "Top", "Width", "Height"}) stored.setValue(name, 500);
    stored.setValue("Sound", 1);
    stored.setValue("Port", configured);
    // Writes the values out before the window reads them.
    stored.sync();
  }
};

TEST_F(SerialPortTest, TheConfiguredPortOpensAtStartAndTheScanSeesTheFreePorts) {
  bz::test::PtyFolder ports;
  ports.AddPty("ttyS0");  // COM1
  ports.AddPty("ttyS2");  // COM3
  UsePorts(ports, 3);
  MainWindow& w = Open();
  // The high 16 bits hold the highest usable port, and the low bits hold one bit per usable port.
  // Here 3 * 65536 + 5 means highest port 3 with bits 0b101, that is COM1 and COM3.
  EXPECT_EQ(w.ComPortMask(), 3u * 65536u + 5u);
  EXPECT_TRUE(w.ComPort().Connected());
  EXPECT_EQ(w.ComPort().Port(), 3);
  EXPECT_TRUE(w.Barriers().IndicatorsVisible());
  w.ComPort().Close();
  // Closing the port from outside hides the indicators too.
  EXPECT_FALSE(w.Barriers().IndicatorsVisible());
}

TEST_F(SerialPortTest, AMissingPortIsIgnoredAndTheIndicatorsStayVisible) {
  bz::test::PtyFolder ports;
  UsePorts(ports, 4);
  MainWindow& w = Open();
  // An empty folder gives no usable port, so the mask is zero.
  EXPECT_EQ(w.ComPortMask(), 0u);
  EXPECT_FALSE(w.ComPort().Connected());
  EXPECT_TRUE(w.Barriers().IndicatorsVisible());
  EXPECT_EQ(w.CurrentSettings().port, 4);  // kept for the next start
}

// Confirms the settings dialog with the port entry `entry` chosen.
void ChoosePort(MainWindow& w, int entry) {
  SettingsDialog* dialog = FindWidget<SettingsDialog>(w, "settingsDialog");
  QComboBox* port_box = FindWidget<QComboBox>(*dialog, "barrierPortBox");
  QPushButton* ok_button = FindWidget<QPushButton>(*dialog, "okButton");
  // Queued with a zero delay, the lambda runs inside the dialog's modal loop once the caller
  // triggers the action, so ChoosePort has to be called first.
  QTimer::singleShot(0, &w, [dialog, port_box, ok_button, entry] {
    ASSERT_TRUE(dialog->isVisible());
    port_box->setCurrentIndex(entry);
    QTest::mouseClick(ok_button, Qt::LeftButton);
    // Closes the dialog if OK left it open, so a failed check does not hang the test.
    if (dialog->isVisible()) dialog->reject();
  });
}

TEST_F(SerialPortTest, KeinWithOkClosesTheOpenPortAndHidesTheIndicators) {
  bz::test::PtyFolder ports;
  ports.AddPty("ttyS0");
  UsePorts(ports, 1);
  MainWindow& w = Open();
  ASSERT_TRUE(w.ComPort().Connected());
  // Entry 0 is Kein. Unlike a missing port, choosing it hides the indicators.
  ChoosePort(w, 0);
  w.Action("Einstellungen")->trigger();
  EXPECT_FALSE(w.ComPort().Connected());
  EXPECT_FALSE(w.Barriers().IndicatorsVisible());
  EXPECT_EQ(w.CurrentSettings().port, 0);
}

TEST_F(SerialPortTest, OkReopensTheChosenPortAfterAPause) {
  bz::test::PtyFolder ports;
  ports.AddPty("ttyS0");  // COM1
  ports.AddPty("ttyS2");  // COM3
  UsePorts(ports, 1);
  MainWindow& w = Open();
  ChoosePort(w, 2);  // "Kein", COM1, COM3
  w.Action("Einstellungen")->trigger();
  EXPECT_EQ(w.CurrentSettings().port, 3);
  EXPECT_FALSE(w.ComPort().Connected());  // closed, opened again after 50 ms
  // Waits up to 2 s for the pause and the reopening.
  QTRY_VERIFY_WITH_TIMEOUT(w.ComPort().Connected(), 2000);
  EXPECT_EQ(w.ComPort().Port(), 3);
  EXPECT_TRUE(w.Barriers().IndicatorsVisible());
}

}  // namespace
}  // namespace bz::app::test
