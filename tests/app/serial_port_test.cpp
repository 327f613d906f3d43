#include <QSettings>

#include "app_fixture.h"
#include "fakes/pty_folder.h"

namespace bz::app::test {
namespace {

class SerialPortTest : public MainWindowTest {
 protected:
  void UsePorts(bz::test::PtyFolder& ports, uint8_t configured) {
    options_.device_folder = QString::fromStdString(ports.path());
    QSettings stored("Tempomark", options_.settings_title);
    for (const char* name : {"Left", "Top", "Width", "Height"}) stored.setValue(name, 500);
    stored.setValue("Sound", 1);
    stored.setValue("Port", configured);
    stored.sync();
  }
};

TEST_F(SerialPortTest, TheConfiguredPortOpensAtStartAndTheScanSeesTheFreePorts) {
  bz::test::PtyFolder ports;
  ports.AddPty("ttyS0");  // COM1
  ports.AddPty("ttyS2");  // COM3
  UsePorts(ports, 3);
  MainWindow& w = Open();
  EXPECT_EQ(w.ComPortMask(), 3u * 65536u + 5u);
  EXPECT_TRUE(w.ComPort().Connected());
  EXPECT_EQ(w.ComPort().Port(), 3);
  EXPECT_TRUE(w.Barriers().IndicatorsVisible());
  w.ComPort().Close();
  EXPECT_FALSE(w.Barriers().IndicatorsVisible());
}

TEST_F(SerialPortTest, AMissingPortIsIgnoredAndTheIndicatorsStayVisible) {
  bz::test::PtyFolder ports;
  UsePorts(ports, 4);
  MainWindow& w = Open();
  EXPECT_EQ(w.ComPortMask(), 0u);
  EXPECT_FALSE(w.ComPort().Connected());
  EXPECT_TRUE(w.Barriers().IndicatorsVisible());
  EXPECT_EQ(w.Settings().Port, 4);  // kept for the next start
}

}  // namespace
}  // namespace bz::app::test
