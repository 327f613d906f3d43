/*
 * Tests ModemLineMonitor. The monitor opens a device through a serial device factory and
 * configures it. A worker thread then waits for modem-line changes, or polls for them. It hands
 * each batch of changes to the UI dispatcher, which raises OnCTS, OnDSR, OnRing, OnRLSD and the
 * other notifications. A FakeSerialLine flips lines, vanishes, or fails opening and configuration
 * on demand. A QueueUiDispatcher's queue is run by the test's own thread, so the order, thread and
 * count of every notification can be checked. The cases cover defaults, the open and close life
 * cycle, error messages, handlers that close, reopen or throw, destruction during a hand-over, and
 * a stress loop of open and close cycles.
 */
#include "serial/modem_line_monitor.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_serial_device.h"
#include "fakes/queue_ui_dispatcher.h"
#include "platform/io_result.h"

namespace bz {
namespace {

using namespace std::chrono_literals;
using test::FakeSerialDeviceFactory;
using test::FakeSerialLine;
using test::QueueUiDispatcher;

// Defaults before any setter. BaudRateUser already holds 28800, but only kUser makes the device
// use it. A port that is not connected reads 0 for ModemStatus and InQueCount.
TEST(ModemLineMonitorProperties, ConstructionValues) {
  QueueUiDispatcher ui;
  ModemLineMonitor port(ui, std::make_shared<FakeSerialDeviceFactory>());
  EXPECT_EQ(port.BaudRate(), BaudRateSetting::k9600);
  EXPECT_EQ(port.BaudRateUser(), 28800);
  EXPECT_EQ(port.Port(), 1);
  EXPECT_EQ(port.Parity(), ParitySetting::kNone);
  EXPECT_EQ(port.StopBits(), StopBitsSetting::kOne);
  EXPECT_EQ(port.FlowControl(), FlowControlSetting::kNone);
  EXPECT_EQ(port.DataBits(), 8);
  EXPECT_EQ(port.Events(), SerialEvents::All());
  EXPECT_TRUE(port.EnableDTR());
  EXPECT_EQ(port.WriteBufSize(), 2048);
  EXPECT_EQ(port.ReadBufSize(), 2048);
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(port.ModemStatus(), 0u);
  EXPECT_EQ(port.InQueCount(), 0);
}

// Each pair is (value set, value read back). Values above 8 read back as 8 and values below 5 as
// 5: 9 gives 8 and 0 gives 5. The values 5 to 8 are kept.
TEST(ModemLineMonitorProperties, DataBitsAreClampedToFiveToEight) {
  QueueUiDispatcher ui;
  ModemLineMonitor port(ui, std::make_shared<FakeSerialDeviceFactory>());
  const std::pair<uint8_t, uint8_t> cases[] = {{9, 8}, {255, 8}, {4, 5}, {0, 5},
                                               {5, 5}, {6, 6},   {7, 7}, {8, 8}};
  for (auto [set, read] : cases) {
    port.SetDataBits(set);
    EXPECT_EQ(port.DataBits(), read) << int{set};
  }
}

// Records every notification on the "UI thread" (the test's own thread, which runs the queue).
class ComPortTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so devices_ and ui_ exist before port_ is given them.
  ComPortTest() : devices_(std::make_shared<FakeSerialDeviceFactory>()), port_(ui_, devices_) {
    line_ = &devices_->Line(1);
    port_.SetPort(1);
    // Only CTS and DSR are watched, so the worker's wait mask is kCTS | kDSR, as the first open
    // test checks.
    port_.SetEvents({SerialEvent::kCts, SerialEvent::kDsr});
    // Each note checks that the sender is port_ and that it runs on the thread running ui_, then
    // appends its name to log_.
    auto note = [this](const char* name) {
      return [this, name](ModemLineMonitor& sender) {
        EXPECT_EQ(&sender, &port_);
        EXPECT_EQ(std::this_thread::get_id(), ui_thread_);
        log_.push_back(name);
      };
    };
    // A test may put its own CTS handler in place of the note.
    port_.OnCTS += [this, cts = note("CTS")](ModemLineMonitor& sender) {
      // on_cts_ is read each time the notification runs, so a test may set it after Open or while
      // a hand-over is pending.
      if (on_cts_) {
        on_cts_(sender);
      } else {
        cts(sender);
      }
    };
    port_.OnDSR += note("DSR");
    port_.OnRing += note("Ring");
    port_.OnRLSD += note("RLSD");
    port_.OnOpen += note("Open");
    port_.OnClose += note("Close");
  }

  // Open returns before the worker is ready. AwaitWaiter blocks until the worker waits on the
  // line, so a following SetLines is a change it sees rather than its starting state.
  void OpenAndWait() {
    port_.Open();
    ASSERT_TRUE(line_->AwaitWaiter());
  }
  // Runs the UI queue until n entries are logged and returns RunUntil's result, which the tests
  // assert on.
  bool RunUntilLogged(size_t n) {
    return ui_.RunUntil([&] { return log_.size() >= n; });
  }

  // Captured when the fixture is built on the test thread, which is also the thread that runs ui_.
  std::thread::id ui_thread_ = std::this_thread::get_id();
  std::vector<std::string> log_;  // outlives the port, whose destruction notifies OnClose
  // While empty, the fixture's CTS note is used.
  std::function<void(ModemLineMonitor&)> on_cts_;
  QueueUiDispatcher ui_;
  std::shared_ptr<FakeSerialDeviceFactory> devices_;
  // port_ is declared after ui_ and devices_, so it is destroyed first and can still notify
  // OnClose through them.
  ModemLineMonitor port_;
  FakeSerialLine* line_ = nullptr;
};

// Settings set before Open reach the device as one LineSettings.
TEST_F(ComPortTest, OpenConfiguresAndWatchesTheAskedLines) {
  port_.SetBaudRate(BaudRateSetting::k9600);
  port_.SetDataBits(5);
  port_.SetFlowControl(FlowControlSetting::kRtsCts);
  OpenAndWait();
  EXPECT_TRUE(port_.Connected());
  EXPECT_EQ(log_, (std::vector<std::string>{"Open"}));
  const LineSettings expected{
      9600, 5, ParitySetting::kNone, StopBitsSetting::kOne, FlowControlSetting::kRtsCts, true};
  EXPECT_EQ(line_->last_settings(), expected);
  // The wait mask comes from the events chosen in the fixture, not from the flow control.
  EXPECT_EQ(line_->last_wait_mask(), modem_line::kCTS | modem_line::kDSR);
}

// kUser sends BaudRateUser (31250), k76500 reaches the device as 57600, and k256000 as itself.
// Each Open of the already open port closes it first, so the loop reopens it.
TEST_F(ComPortTest, UserAndMislabelledRatesReachTheDevice) {
  const std::pair<BaudRateSetting, int32_t> cases[] = {{BaudRateSetting::kUser, 31250},
                                                       {BaudRateSetting::k76500, 57600},
                                                       {BaudRateSetting::k256000, 256000}};
  port_.SetBaudRateUser(31250);
  for (auto [rate, baud] : cases) {
    port_.SetBaudRate(rate);
    port_.Open();
    // Checks that some settings were recorded before reading the baud out of them.
    ASSERT_TRUE(line_->last_settings());
    EXPECT_EQ(line_->last_settings()->baud, baud);
  }
}

// The extra 30 ms shows that no second CTS arrives for the same change.
TEST_F(ComPortTest, CtsAloneGivesExactlyOneOnCts) {
  OpenAndWait();
  line_->SetLines(modem_line::kCTS);
  ASSERT_TRUE(RunUntilLogged(2));
  ui_.RunFor(30ms);
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "CTS"}));
  EXPECT_EQ(port_.ModemStatus(), modem_line::kCTS);
}

// Both lines change in one wait, so a single posted hand-over raises CTS and then DSR.
TEST_F(ComPortTest, CtsAndDsrInOneWaitGiveCtsThenDsr) {
  OpenAndWait();
  line_->SetLines(modem_line::kCTS | modem_line::kDSR);
  ASSERT_TRUE(RunUntilLogged(3));
  ui_.RunFor(30ms);
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "CTS", "DSR"}));
  EXPECT_EQ(ui_.posted(), 1) << "one hand-over for one wait";
}

// With every event watched, all lines set at once arrive in Ring, CTS, DSR, RLSD order, not in bit
// order.
TEST_F(ComPortTest, LineEventsComeInDispatchOrder) {
  port_.SetEvents(SerialEvents::All());
  OpenAndWait();
  line_->SetLines(modem_line::kAll);
  ASSERT_TRUE(RunUntilLogged(5));
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "Ring", "CTS", "DSR", "RLSD"}));
}

// DSR turning off after it was on is reported as DSR again. The AwaitWaiter in between keeps the
// two changes from falling into one wait.
TEST_F(ComPortTest, SwitchingOffIsAChangeToo) {
  OpenAndWait();
  line_->SetLines(modem_line::kDSR);
  ASSERT_TRUE(RunUntilLogged(2));
  ASSERT_TRUE(line_->AwaitWaiter());
  line_->SetLines(0);
  ASSERT_TRUE(RunUntilLogged(3));
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "DSR", "DSR"}));
}

// The mask holds only CTS, so the DSR, Ring and RLSD changes raise nothing. The later CTS change
// raises only CTS, even though DSR is still on.
TEST_F(ComPortTest, LinesNotAskedForAreNotReported) {
  port_.SetEvents({SerialEvent::kCts});
  OpenAndWait();
  EXPECT_EQ(line_->last_wait_mask(), modem_line::kCTS);
  line_->SetLines(modem_line::kDSR | modem_line::kRing | modem_line::kRLSD);
  ui_.RunFor(30ms);
  line_->SetLines(modem_line::kDSR | modem_line::kCTS);
  ASSERT_TRUE(RunUntilLogged(2));
  ui_.RunFor(20ms);
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "CTS"}));
}

// AwaitPosted(1) holds the worker in its hand-over. The DSR change made meanwhile must still reach
// the UI thread as DSR.
TEST_F(ComPortTest, ChangeDuringTheHandOverIsNotLost) {
  OpenAndWait();
  line_->SetLines(modem_line::kCTS);
  ASSERT_TRUE(ui_.AwaitPosted(1));
  // The worker now waits for the UI thread; the DSR line changes meanwhile.
  line_->SetLines(modem_line::kCTS | modem_line::kDSR);
  ASSERT_TRUE(RunUntilLogged(3));
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "CTS", "DSR"}));
}

// Close is called while a hand-over is posted but not yet run. Close runs that dispatch itself, so
// CTS and DSR come before Close, and then it ends the worker.
TEST_F(ComPortTest, CloseWhileTheWorkerWaitsForItsHandOverDispatchesItFirst) {
  OpenAndWait();
  line_->SetLines(modem_line::kCTS | modem_line::kDSR);
  ASSERT_TRUE(ui_.AwaitPosted(1));  // the worker is handing over; the UI loop has not run it
  bool inside_close = false;
  on_cts_ = [&](ModemLineMonitor&) { log_.push_back(inside_close ? "CTS during close" : "CTS"); };
  // Marks whether the CTS handler runs inside the Close call.
  inside_close = true;
  port_.Close();
  inside_close = false;
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "CTS during close", "DSR", "Close"}));
  EXPECT_FALSE(port_.Connected());
  EXPECT_EQ(line_->open_devices(), 0);
  EXPECT_EQ(line_->purges(), 1) << "the worker ended";
  // RunPending returns how many queued calls it ran. The one left is the worker's own posted call,
  // which adds no notification.
  EXPECT_EQ(ui_.RunPending(), 1);  // the worker's own call, now late: it finds nothing to do
  EXPECT_EQ(log_.size(), 4u);
}

// Close ends a worker that is waiting on the lines and resets ModemStatus to 0. A second Close
// adds no notification.
TEST_F(ComPortTest, CloseStopsAWaitingWorker) {
  OpenAndWait();
  port_.Close();
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "Close"}));
  EXPECT_FALSE(port_.Connected());
  EXPECT_EQ(line_->open_devices(), 0);
  EXPECT_EQ(line_->purges(), 1);
  EXPECT_EQ(port_.ModemStatus(), 0u);
  port_.Close();  // closed already: nothing
  EXPECT_EQ(log_.size(), 2u);
}

// Port 0 has no device name, and a port that was never opened is not touched by Close.
TEST_F(ComPortTest, CloseOfAPortNeverOpenedDoesNothing) {
  port_.SetPort(0);
  port_.Close();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(line_->opens(), 0);
}

// The second Open notifies Close, then Open, and leaves exactly one device open.
TEST_F(ComPortTest, OpenOfAnOpenPortClosesItFirst) {
  OpenAndWait();
  OpenAndWait();
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "Close", "Open"}));
  EXPECT_EQ(line_->opens(), 2);
  EXPECT_EQ(line_->open_devices(), 1);
}

// Port 1 fails with the error set on its line. Port 2 is held by another monitor and fails with
// EWOULDBLOCK. Port 7 has no fake line and fails with ENOENT. Port 0 has no device name, so its
// error names "COM0".
TEST_F(ComPortTest, DeviceThatCannotBeOpenedRaisesEComHandle) {
  struct Case {
    uint8_t port;
    int error;
    std::string device;  // as the error names it
  };
  line_->SetOpenError(EACCES);
  devices_->Line(2);  // exists and is free, but held below
  // holder has no handlers subscribed, so its opening and closing leave log_ empty.
  ModemLineMonitor holder(ui_, devices_);
  holder.SetPort(2);
  holder.Open();
  const Case cases[] = {{1, EACCES, "/fake-dev/ttyS0"},
                        {2, EWOULDBLOCK, "/fake-dev/ttyS1"},
                        {7, ENOENT, "/fake-dev/ttyUSB2"},
                        {0, ENOENT, "COM0"}};
  for (const Case& c : cases) {
    port_.SetPort(c.port);
    try {
      port_.Open();
      ADD_FAILURE() << "opened " << int{c.port};
    } catch (const SerialOpenError& e) {
      EXPECT_EQ(e.ErrorCode(), c.error);
      EXPECT_EQ(e.Error().path, c.device);
      // The message reads "Unable to open com port: <errno> - <system text> (<path>)".
      EXPECT_EQ(std::string(e.what()), "Unable to open com port: " + std::to_string(c.error) +
                                           " - " + SystemErrorText(c.error) + " (" + c.device +
                                           ")");
    }
    EXPECT_FALSE(port_.Connected());
  }
  EXPECT_TRUE(log_.empty()) << "no OnOpen, no OnClose";
  // Once holder lets go, port 2 opens for port_.
  holder.Close();
  port_.SetPort(2);
  port_.Open();  // free again
  EXPECT_TRUE(port_.Connected());
}

// A configuration failure after a successful open releases the device without Open or Close
// notifications. A user baud of 0 is refused the same way.
TEST_F(ComPortTest, DeviceThatCannotBeConfiguredRaisesEComStateAndIsReleased) {
  line_->SetConfigureError(EIO);
  try {
    port_.Open();
    ADD_FAILURE() << "opened";
  } catch (const SerialConfigError& e) {
    EXPECT_EQ(e.ErrorCode(), EIO);
    EXPECT_EQ(e.Error().path, "/fake-dev/ttyS0");
    // The 5 in the expected text is the numeric value of EIO that the message prints.
    EXPECT_EQ(std::string(e.what()),
              "Unable to set com state: 5 - " + SystemErrorText(EIO) + " (/fake-dev/ttyS0)");
  }
  EXPECT_FALSE(port_.Connected());
  EXPECT_EQ(line_->open_devices(), 0);
  EXPECT_TRUE(log_.empty());
  port_.Close();  // nothing to close
  EXPECT_TRUE(log_.empty());

  // 0 clears the configuration error set above.
  line_->SetConfigureError(0);
  port_.SetBaudRate(BaudRateSetting::kUser);
  port_.SetBaudRateUser(0);
  EXPECT_THROW(port_.Open(), SerialConfigError) << "a baud of 0 would hang the line up";
  EXPECT_EQ(line_->open_devices(), 0);
}

// Both values are read from the open device. After Close they read 0 again.
TEST_F(ComPortTest, ModemStatusAndInQueCountAskTheOpenDevice) {
  line_->SetLines(modem_line::kDSR | modem_line::kRLSD);
  line_->SetInQueue(17);
  OpenAndWait();
  EXPECT_EQ(port_.ModemStatus(), modem_line::kDSR | modem_line::kRLSD);
  EXPECT_EQ(port_.InQueCount(), 17);
  port_.Close();
  EXPECT_EQ(port_.ModemStatus(), 0u);
  EXPECT_EQ(port_.InQueCount(), 0);
}

// Both ways of waiting: TIOCMIWAIT-like waits, and polling where the driver has no such wait.
class ComPortWaitModeTest : public ComPortTest, public ::testing::WithParamInterface<bool> {
 protected:
  // GetParam true selects polling, false selects blocking waits.
  bool polling() const { return GetParam(); }
  void OpenInMode() {
    // Reporting waits as unsupported makes the worker poll the lines instead.
    line_->SetWaitSupported(!polling());
    port_.Open();
    if (polling()) {
      // No waiter ever appears in polling mode. Three line reads past the current count show that
      // the poll loop is running.
      ASSERT_TRUE(line_->AwaitLineReads(line_->line_reads() + 3));  // polling
    } else {
      ASSERT_TRUE(line_->AwaitWaiter());
    }
  }
};

TEST_P(ComPortWaitModeTest, LineChangesArrive) {
  OpenInMode();
  line_->SetLines(modem_line::kCTS);
  ASSERT_TRUE(RunUntilLogged(2));
  ui_.RunFor(20ms);
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "CTS"}));
  // The fake records no waits exactly when the worker polls.
  EXPECT_EQ(line_->waits() == 0, polling());
  port_.Close();
  EXPECT_EQ(log_.back(), "Close");
}

// A pulled adapter used to end the worker silently with the port still "connected".
TEST_P(ComPortWaitModeTest, VanishedDeviceClosesThePortAndSaysSo) {
  // When the device vanishes, the port closes (the Close note) and then raises OnDeviceLost with
  // the error, EIO here. The worker stops calling the device, and Open fails until the line
  // reappears.
  int lost_error = 0;
  port_.OnDeviceLost += [&](ModemLineMonitor&, int error) {
    log_.push_back("Lost");
    lost_error = error;
  };
  OpenInMode();
  line_->Vanish();
  ASSERT_TRUE(RunUntilLogged(3));
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "Close", "Lost"}));
  EXPECT_EQ(lost_error, EIO);
  EXPECT_FALSE(port_.Connected());
  EXPECT_EQ(line_->open_devices(), 0) << "the dead device is released";
  // Counted after the loss, so 30 ms later the count must be unchanged.
  const int calls = line_->calls_after_gone();
  ui_.RunFor(30ms);
  EXPECT_EQ(line_->calls_after_gone(), calls) << "no retrying on a gone device";
  EXPECT_THROW(port_.Open(), SerialOpenError) << "still unplugged";
  line_->Reappear();
  port_.Open();
  EXPECT_TRUE(port_.Connected());
  EXPECT_EQ(log_.back(), "Open");
}

// Runs every ComPortWaitModeTest case in both modes, named Polling or Waiting.
INSTANTIATE_TEST_SUITE_P(WaitAndPoll, ComPortWaitModeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Polling" : "Waiting"; });

// Two cases give the worker nothing to watch: a device without modem lines, and events whose lines
// are none. The worker stays alive, with no purge before Close, no waits and at most one line
// read, and it ends on Close.
TEST_F(ComPortTest, WorkerWithNothingToWatchIdlesUntilClosed) {
  struct Case {
    bool has_lines;
    SerialEvents events;
  };
  const Case cases[] = {{false, SerialEvents::All()},  // a device without modem lines
                        {true, SerialEvents{SerialEvent::kRxChar, SerialEvent::kError}}};
  for (const Case& c : cases) {
    line_->SetHasModemLines(c.has_lines);
    port_.SetEvents(c.events);
    // Counted per case, because each earlier cycle added one purge.
    const int purges = line_->purges();
    port_.Open();
    ui_.RunFor(20ms);
    EXPECT_EQ(line_->purges(), purges) << "still running: the receive side is purged at its end";
    EXPECT_EQ(line_->waits(), 0);
    EXPECT_LE(line_->line_reads(), 1);
    port_.Close();
    EXPECT_EQ(line_->purges(), purges + 1);
  }
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "Close", "Open", "Close"}));
}

// The CTS handler closes the port in the middle of a dispatch of CTS and DSR, so the DSR part must
// be dropped.
TEST_F(ComPortTest, NotificationThatClosesThePortEndsTheDispatch) {
  OpenAndWait();
  on_cts_ = [&](ModemLineMonitor& sender) {
    log_.push_back("CTS");
    sender.Close();
  };
  line_->SetLines(modem_line::kCTS | modem_line::kDSR);
  ASSERT_TRUE(RunUntilLogged(3));
  ui_.RunFor(20ms);
  // OnDSR of a closed port would read a status of 0 as "both barriers off".
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "CTS", "Close"}));
  EXPECT_EQ(line_->open_devices(), 0);
}

// Only the first CTS reopens the port, thanks to the size guard. The new worker keeps watching, so
// turning CTS off gives a second CTS.
TEST_F(ComPortTest, NotificationThatReopensThePortKeepsWorking) {
  OpenAndWait();
  on_cts_ = [&](ModemLineMonitor& sender) {
    log_.push_back("CTS");
    if (log_.size() == 2) sender.Open();
  };
  line_->SetLines(modem_line::kCTS);
  ASSERT_TRUE(RunUntilLogged(4));  // Open, CTS, Close, Open
  ASSERT_TRUE(line_->AwaitWaiter());
  line_->SetLines(0);
  ASSERT_TRUE(RunUntilLogged(5));
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "CTS", "Close", "Open", "CTS"}));
}

// Close runs the pending CTS dispatch. An Open from that handler is refused with EBUSY and opens
// no device.
TEST_F(ComPortTest, OpenFromANotificationDuringCloseIsRefused) {
  OpenAndWait();
  line_->SetLines(modem_line::kCTS);
  ASSERT_TRUE(ui_.AwaitPosted(1));
  int error = 0;
  on_cts_ = [&](ModemLineMonitor& sender) {
    try {
      sender.Open();
    } catch (const SerialOpenError& e) {
      error = e.ErrorCode();
    }
  };
  port_.Close();
  EXPECT_EQ(error, EBUSY);
  EXPECT_FALSE(port_.Connected());
  EXPECT_EQ(line_->open_devices(), 0);
  EXPECT_EQ(line_->opens(), 1);
}

// The handler's exception leaves the UI loop, but the worker waits again. CTS stays on in the next
// change, so only DSR is new and only DSR is logged.
TEST_F(ComPortTest, NotificationThatThrowsDoesNotStallTheWorker) {
  OpenAndWait();
  on_cts_ = [&](ModemLineMonitor&) { throw std::runtime_error("handler failed"); };
  line_->SetLines(modem_line::kCTS);
  // The predicate is never true, so only the exception ends this run.
  EXPECT_THROW(ui_.RunUntil([] { return false; }), std::runtime_error);
  ASSERT_TRUE(line_->AwaitWaiter()) << "the worker went on";
  line_->SetLines(modem_line::kCTS | modem_line::kDSR);
  ASSERT_TRUE(RunUntilLogged(2));
  EXPECT_EQ(log_, (std::vector<std::string>{"Open", "DSR"}));
}

// The port is destroyed while a hand-over is posted. Its destructor closes it once, and the posted
// call later finds no port to notify.
TEST_F(ComPortTest, DestroyingThePortClosesIt) {
  std::vector<std::string> log;
  {
    ModemLineMonitor port(ui_, devices_);
    port.OnClose += [&](ModemLineMonitor&) { log.push_back("Close"); };
    port.Open();
    ASSERT_TRUE(line_->AwaitWaiter());
    line_->SetLines(modem_line::kCTS);
    ASSERT_TRUE(ui_.AwaitPosted(1));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Close"}));
  EXPECT_EQ(line_->open_devices(), 0);
  EXPECT_EQ(ui_.RunPending(), 1);  // a call posted for the destroyed port does nothing
}

// Dispatch takes an event bit set directly. 0x01FF is EventMask(SerialEvents::All()), so every
// notification runs, in the order shown. RxChar is passed the device's in-queue count, 3.
TEST_F(ComPortTest, DispatchRunsTheNotificationsInTheirOrder) {
  OpenAndWait();
  line_->SetInQueue(3);
  std::vector<std::string> log;
  auto note = [&](const char* name) {
    return [&log, name](ModemLineMonitor&) { log.push_back(name); };
  };
  port_.OnRxChar +=
      [&](ModemLineMonitor&, int count) { log.push_back("RxChar " + std::to_string(count)); };
  port_.OnTxEmpty += note("TxEmpty");
  port_.OnBreak += note("Break");
  port_.OnRing += note("Ring");
  port_.OnCTS += note("CTS");
  port_.OnDSR += note("DSR");
  port_.OnRxFlag += note("RxFlag");
  port_.OnRLSD += note("RLSD");
  port_.OnError += note("Error");
  port_.Dispatch(0x01FF);
  EXPECT_EQ(log, (std::vector<std::string>{"RxChar 3", "TxEmpty", "Break", "Ring", "CTS", "DSR",
                                           "RxFlag", "RLSD", "Error"}));
  // Notifications nobody subscribed to are skipped.
  log.clear();
  // quiet has only an OnDSR handler, so the CTS and Error bits pass unused.
  ModemLineMonitor quiet(ui_, devices_);
  quiet.OnDSR += note("DSR");
  quiet.Dispatch(com_event::kCTS | com_event::kDSR | com_event::kError);
  EXPECT_EQ(log, (std::vector<std::string>{"DSR"}));
}

// Counts the entries of /proc/self/task, one per thread, skipping "." and "..". It returns 0 when
// the folder cannot be opened.
int ThreadCount() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/task")) {
    while (dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(dir);
  }
  return count;
}

// Three hundred open and close cycles run while another thread changes the lines every 50 µs.
// Afterwards every Open is paired with a Close, every worker has ended and no thread is left.
TEST_F(ComPortTest, ManyOpenCloseCyclesWhileLinesChange) {
  const int threads_before = ThreadCount();
  int lines_seen = 0;
  int opens = 0;
  int closes = 0;
  port_.OnCTS += [&](ModemLineMonitor&) { ++lines_seen; };
  port_.OnDSR += [&](ModemLineMonitor&) { ++lines_seen; };
  port_.OnOpen += [&](ModemLineMonitor&) { ++opens; };
  port_.OnClose += [&](ModemLineMonitor&) { ++closes; };

  std::atomic<bool> run{true};
  std::thread barrier([&] {
    uint32_t n = 0;
    while (run) {
      // (++n & 3) runs 1, 2, 3, 0 and so on. Shifted by 4 it gives 0x10, 0x20, 0x30, 0x00.
      line_->SetLines((++n & 3) << 4);  // CTS and DSR count up
      std::this_thread::sleep_for(50us);
    }
  });
  const int kCycles = 300;
  for (int i = 0; i < kCycles; ++i) {
    port_.Open();
    // i % 3 lets the UI queue run for 0, 1 or 2 ms, so Close lands at different points in the
    // worker's cycle.
    ui_.RunFor(std::chrono::milliseconds(i % 3));
    // Every seventh cycle waits up to 20 ms for one more posted hand-over before Close. Its result
    // is ignored because a change may not come in time.
    if (i % 7 == 0) ui_.AwaitPosted(ui_.posted() + 1, 20ms);  // close during a hand-over
    port_.Close();
  }
  run = false;
  barrier.join();
  // Drains the calls posted by workers that have already ended. They must add no notifications.
  ui_.RunPending();

  EXPECT_EQ(opens, kCycles);
  EXPECT_EQ(closes, kCycles);
  EXPECT_GT(lines_seen, 0);
  EXPECT_EQ(line_->open_devices(), 0);
  // Each worker purges once when it ends, so 300 purges mean 300 ended workers.
  EXPECT_EQ(line_->purges(), kCycles) << "every worker ended";
  EXPECT_EQ(ThreadCount(), threads_before);
}

}  // namespace
}  // namespace bz
