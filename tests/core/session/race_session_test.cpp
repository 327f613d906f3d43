#include "session/race_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fakes/fake_serial_device.h"
#include "fakes/fake_tick_counter.h"
#include "fakes/queue_ui_dispatcher.h"
#include "fakes/recording_sound_player.h"
#include "fakes/virtual_timer_service.h"
#include "protocol/file_io.h"

namespace bz {
namespace {

namespace fs = std::filesystem;
using test::FakeSerialDeviceFactory;
using test::FakeSerialLine;

// A whole session on fake seams, with a real backup file in a folder of its own and the light
// barriers on a fake serial device.
class RaceSessionTest : public ::testing::Test {
 protected:
  RaceSessionTest()
      : folder_(fs::temp_directory_path() / ("race_session_test_" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    line_ = &devices_->Line(1);
  }
  ~RaceSessionTest() override {
    session_.reset();
    fs::remove_all(folder_);
  }

  void StartSession() {
    RaceSessionOptions options;
    options.backup_path = (folder_ / "Bergzeit2x-Sicherungsdatei.txt").string();
    session_ = std::make_unique<RaceSession>(
        RaceSessionSeams{ticks_, timers_, ui_, sound_, racer_, devices_}, options);
    session_->SetCourseLengthM(1000);
    session_->LoadBackup();
  }

  // Sets the lines and runs the UI thread until the barrier logic has seen them.
  void Lines(uint32_t lines) {
    line_->SetLines(lines);
    const uint32_t status = lines;
    ASSERT_TRUE(ui_.RunUntil([&] { return session_->Barriers().LastModemStatus() == status; }));
  }

  // Runs the UI thread until the backup file holds `text` (the writer has a thread of its own).
  bool BackupHolds(const std::string& text) {
    for (int i = 0; i < 500; ++i) {
      ui_.RunFor(std::chrono::milliseconds(10));
      if (Backup().find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::string Backup() const {
    auto bytes = ReadFileBytes(session_->BackupPath());
    return bytes ? *bytes : std::string();
  }

  fs::path folder_;
  test::FakeTickCounter ticks_{1000};
  test::VirtualTimerService timers_{&ticks_};
  test::QueueUiDispatcher ui_;
  test::RecordingSoundPlayer sound_;
  RacerFieldValues racer_;
  std::shared_ptr<FakeSerialDeviceFactory> devices_ = std::make_shared<FakeSerialDeviceFactory>();
  FakeSerialLine* line_ = nullptr;
  std::unique_ptr<RaceSession> session_;
};

TEST_F(RaceSessionTest, AFinishBarrierChangeTravelsFromTheDeviceToTheBackup) {
  StartSession();
  ASSERT_EQ(session_->OpenBarrierPort(1), "");
  ASSERT_TRUE(line_->AwaitWaiter());
  EXPECT_TRUE(session_->Barriers().IndicatorsVisible());
  session_->Barriers().ToggleArmed(Barrier::Start);  // F11: the operator arms the start barrier

  Lines(modem_line::kDSR);  // the racer leaves the start
  ASSERT_TRUE(session_->Lane(LaneId::One).Running());
  timers_.Advance(61234);
  Lines(0);
  Lines(modem_line::kCTS);  // and crosses the finish
  EXPECT_TRUE(session_->Lane(LaneId::One).Finished());

  // The backup is scheduled on the UI thread and written by the backup writer.
  ASSERT_TRUE(BackupHolds("1.01,23")) << Backup();
  EXPECT_NE(Backup().find("1\t \t \t \t \t \t58,8\t1.01,23\t1\t"), std::string::npos) << Backup();
}

TEST_F(RaceSessionTest, TheBackupOfOneSessionIsTheProtocolOfTheNext) {
  StartSession();
  session_->Race().start_command.Trigger();
  timers_.Advance(12340);
  session_->Race().stop_command.Trigger();
  session_.reset();  // the end of the program writes the last backup

  StartSession();
  EXPECT_EQ(session_->Protocol().Grid().Cell(ProtocolTable::kTime, 1), "12,34");
  EXPECT_EQ(session_->Protocol().Grid().Cell(ProtocolTable::kRank, 1), "1");
}

TEST_F(RaceSessionTest, ClosingTheSessionClosesThePortBeforeTheLastBackup) {
  StartSession();
  ASSERT_EQ(session_->OpenBarrierPort(1), "");
  ASSERT_TRUE(line_->AwaitWaiter());
  EXPECT_TRUE(session_->BarrierPort().Connected());
  EXPECT_TRUE(session_->Finish().ok());
  EXPECT_FALSE(session_->BarrierPort().Connected());
  EXPECT_FALSE(session_->Barriers().IndicatorsVisible());
}

TEST_F(RaceSessionTest, APortThatCannotBeOpenedSaysWhy) {
  StartSession();
  line_->SetOpenError(EBUSY);
  const std::string reason = session_->OpenBarrierPort(1);
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(session_->BarrierPort().Connected());
  // The keys keep working.
  EXPECT_TRUE(session_->Race().start_command.Trigger());
}

TEST_F(RaceSessionTest, AStarterListPresetsTheLanesAndRenamesTheHeads) {
  StartSession();
  session_->Starters().Load(
      "Startnummer\tName\r\n7\tHuber\r\n8\tMoser\r\n9\tKern\r\n10\tLeitner\r\n");
  EXPECT_EQ(session_->Lane(LaneId::One).CurrentStartNumber(), 7);
  EXPECT_EQ(session_->Lane(LaneId::Two).CurrentStartNumber(), 8);
  EXPECT_EQ(session_->Lane(LaneId::One).NextStartNumber(), 9);
  EXPECT_EQ(session_->Lane(LaneId::Two).NextStartNumber(), 10);
  EXPECT_EQ(session_->Protocol().Grid().Cell(0, 0), "Startnummer");
}

// The stamps are taken where the change happened: a UI thread that is busy for 40 ms before it
// serves the change (a repaint, a print) shifts neither end of the run.
TEST_F(RaceSessionTest, ABusyUiThreadShiftsNeitherEndOfTheRun) {
  StartSession();
  ASSERT_EQ(session_->OpenBarrierPort(1), "");
  ASSERT_TRUE(line_->AwaitWaiter());
  session_->Barriers().ToggleArmed(Barrier::Start);
  const int posted = ui_.posted();
  line_->SetLines(modem_line::kDSR);
  ASSERT_TRUE(ui_.AwaitPosted(posted + 1));
  timers_.Advance(40);  // the UI thread is stalled
  ASSERT_TRUE(ui_.RunUntil([&] { return session_->Lane(LaneId::One).Running(); }));
  timers_.Advance(12300);
  const int posted_stop = ui_.posted();
  line_->SetLines(modem_line::kDSR | modem_line::kCTS);
  ASSERT_TRUE(ui_.AwaitPosted(posted_stop + 1));
  timers_.Advance(40);
  ASSERT_TRUE(ui_.RunUntil([&] { return session_->Lane(LaneId::One).Finished(); }));
  EXPECT_EQ(session_->Protocol().Grid().Cell(ProtocolTable::kTime, 1), "12,34");
}

// Two racers on the course; the finish contact chatters for 3 ms: one stop, at its first edge.
TEST_F(RaceSessionTest, ABouncingFinishBarrierStopsOneLaneAtItsFirstEdge) {
  StartSession();
  ASSERT_EQ(session_->OpenBarrierPort(1), "");
  ASSERT_TRUE(line_->AwaitWaiter());
  session_->Race().start_command.Trigger();
  timers_.Advance(1000);
  session_->Race().start_command.Trigger();
  timers_.Advance(20000);
  const uint32_t first_edge = ticks_.Now();
  for (uint32_t level : {modem_line::kCTS, 0u, modem_line::kCTS, 0u, modem_line::kCTS}) {
    const int reads = line_->line_reads();
    line_->SetLines(level);
    ASSERT_TRUE(line_->AwaitLineReads(reads + 2));
    ticks_.Advance(1);
  }
  timers_.Advance(10);  // the hold-off is over
  ui_.RunFor(std::chrono::milliseconds(30));
  EXPECT_TRUE(session_->Lane(LaneId::One).Finished());
  EXPECT_TRUE(session_->Lane(LaneId::Two).Running()) << "one racer, one stop";
  EXPECT_EQ(session_->Lane(LaneId::One).StopTick(), first_edge);
  EXPECT_EQ(session_->Protocol().Grid().Cell(ProtocolTable::kTime, 1), "21,00");
}

TEST_F(RaceSessionTest, AVanishedBarrierDeviceIsShownAndReopenedWhenItReturns) {
  StartSession();
  int lost_changes = 0;
  session_->OnBarrierPortLostChanged += [&](RaceSession&) { ++lost_changes; };
  ASSERT_EQ(session_->OpenBarrierPort(1), "");
  ASSERT_TRUE(line_->AwaitWaiter());
  session_->Race().start_command.Trigger();  // a racer is on the course

  line_->Vanish();
  ASSERT_TRUE(ui_.RunUntil([&] { return session_->BarrierPortLost(); }));
  EXPECT_EQ(lost_changes, 1);
  EXPECT_FALSE(session_->Barriers().IndicatorsVisible());
  EXPECT_FALSE(session_->BarrierPort().Connected());
  EXPECT_EQ(session_->BarrierPortName(), "COM1 (ttyS0)");
  timers_.Advance(3000);  // tries every second; the adapter is still out
  EXPECT_TRUE(session_->BarrierPortLost());
  EXPECT_TRUE(session_->Race().stop_command.Enabled()) << "the keys keep working";

  line_->Reappear();
  timers_.Advance(1000);
  EXPECT_FALSE(session_->BarrierPortLost());
  EXPECT_EQ(lost_changes, 2);
  EXPECT_TRUE(session_->BarrierPort().Connected());
  EXPECT_TRUE(session_->Barriers().IndicatorsVisible());
  ASSERT_TRUE(line_->AwaitWaiter());
  timers_.Advance(500);
  Lines(modem_line::kCTS);  // the racer crosses the finish: the barrier works again
  EXPECT_TRUE(session_->Lane(LaneId::One).Finished());
}

// The running racer keeps their number: the time lands on their row, the preset applies after.
TEST_F(RaceSessionTest, AStarterListLoadedDuringARunKeepsTheRunnersRow) {
  StartSession();
  session_->Race().start_command.Trigger();  // start number 1 runs on lane 1
  session_->Starters().Load("Startnummer\tName\r\n7\tHuber\r\n8\tMoser\r\n9\tKern\r\n");
  EXPECT_EQ(session_->Lane(LaneId::One).CurrentStartNumber(), 1) << "locked while it runs";
  timers_.Advance(4560);
  session_->Race().stop_command.Trigger();
  const int row = session_->Protocol().FindRunRow("1");
  ASSERT_GE(row, 1);
  EXPECT_EQ(session_->Protocol().Grid().Cell(ProtocolTable::kTime, row), "4,56");
  EXPECT_LT(session_->Protocol().FindRunRow("7"), 0);
  session_->Race().reset_command.Trigger();
  EXPECT_EQ(session_->Lane(LaneId::One).CurrentStartNumber(), 7) << "the preset, after the run";
  EXPECT_EQ(session_->Lane(LaneId::One).NextStartNumber(), 9);
}

// A change the worker still has queued when the program ends is in the last backup.
TEST_F(RaceSessionTest, AnEventDispatchedDuringShutdownReachesTheBackup) {
  StartSession();
  ASSERT_EQ(session_->OpenBarrierPort(1), "");
  ASSERT_TRUE(line_->AwaitWaiter());
  session_->Race().start_command.Trigger();
  timers_.Advance(7890);
  const int posted = ui_.posted();
  line_->SetLines(modem_line::kCTS);
  ASSERT_TRUE(ui_.AwaitPosted(posted + 1));  // queued; the UI thread never serves it
  EXPECT_TRUE(session_->Finish().ok());
  EXPECT_NE(Backup().find("7,89"), std::string::npos) << Backup();
}

TEST_F(RaceSessionTest, TheBarrierPortRaisesDtrAndRtsAndDropsReceivedBytes) {
  StartSession();
  ASSERT_EQ(session_->OpenBarrierPort(1), "");
  EXPECT_TRUE(line_->dtr()) << "powers the start barrier";
  EXPECT_TRUE(line_->rts()) << "powers the finish barrier";
  ASSERT_TRUE(line_->last_settings());
  EXPECT_TRUE(line_->last_settings()->discard_input);
}

}  // namespace
}  // namespace bz
