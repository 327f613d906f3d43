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

}  // namespace
}  // namespace bz
