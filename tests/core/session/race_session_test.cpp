#include "session/race_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "fakes/fake_serial_device.h"
#include "fakes/fake_tick_counter.h"
#include "fakes/queue_ui_dispatcher.h"
#include "fakes/recording_sound_player.h"
#include "fakes/virtual_timer_service.h"
#include "protocol/backup_copies.h"
#include "protocol/file_io.h"
#include "protocol/protocol_file.h"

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

  BackupStart StartSession() {
    session_ = MakeSession();
    return session_->LoadBackup();
  }

  std::unique_ptr<RaceSession> MakeSession() {
    RaceSessionOptions options;
    options.backup_path = BackupPath();
    options.ask_yes_no = [](const std::string&) { return true; };
    auto session = std::make_unique<RaceSession>(
        RaceSessionSeams{ticks_, timers_, ui_, sound_, racer_, devices_}, options);
    session->SetCourseLengthM(1000);
    return session;
  }

  std::string BackupPath() const { return (folder_ / "Bergzeit2x-Sicherungsdatei.txt").string(); }

  // Starts and stops start number `number` on the next lane.
  void Run(int number, int32_t ms) {
    session_->Lane(LaneId::One).SetCurrentStartNumber(number);
    session_->Lane(LaneId::Two).SetCurrentStartNumber(number);
    ASSERT_TRUE(session_->Race().start_command.Trigger());
    timers_.Advance(ms);
    ASSERT_TRUE(session_->Race().stop_command.Trigger());
    session_->Race().reset_command.Trigger();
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
    auto bytes = ReadFileBytes(BackupPath());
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
  ASSERT_TRUE(session_->OpenBarrierPort(1).ok());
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

TEST_F(RaceSessionTest, NoTextThatEntersTheProtocolMakesTheBackupUnreadable) {
  StartSession();
  // The racer fields and the operator's edits may hold any character; a starter list may hold a
  // form feed or the end mark of old DOS files.
  racer_.SetText(RacerField::FamilyName, std::string("Gr\0\x01\x1B", 5));
  session_->Lane(LaneId::One).SetCurrentStartNumber(6);
  ASSERT_TRUE(session_->Race().start_command.Trigger());
  ASSERT_TRUE(session_->Starters().Load("Nr.\tName\x1A\r\n5\tHuber\f\tAnna\x1A\r\n"));
  session_->Lane(LaneId::Two).SetCurrentStartNumber(5);
  ASSERT_TRUE(session_->Race().start_command.Trigger());
  session_->Protocol().SetEditedCell(ProtocolTable::kFree1, 1, std::string("SC\0Tal\x7F\b", 8));
  const auto data_rows = [this] {
    std::vector<std::vector<std::string>> rows;
    const SortGrid& grid = session_->Protocol().Grid();
    for (int row = 1; row < grid.RowCount(); ++row) rows.push_back(grid.RowTexts(row));
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  const std::vector<std::vector<std::string>> rows = data_rows();
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    for (const std::string& cell : row) {
      for (const char c : cell) {
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << testing::PrintToString(cell);
      }
    }
  }
  EXPECT_EQ(session_->Protocol().Grid().Cell(ProtocolTable::kFamilyName, 0), "Name ");
  EXPECT_EQ(rows[0][ProtocolTable::kFamilyName], "Huber ");
  session_.reset();

  const BackupStart start = StartSession();
  ASSERT_EQ(start.kind, BackupStart::Kind::kLoaded) << start.error.Describe();
  std::vector<std::vector<std::string>> expected = rows;
  for (auto& row : expected) {
    for (auto& cell : row) {
      if (cell.empty()) cell = " ";  // the file's form of an empty cell
    }
  }
  EXPECT_EQ(data_rows(), expected);
}

TEST_F(RaceSessionTest, ClosingTheSessionClosesThePortBeforeTheLastBackup) {
  StartSession();
  ASSERT_TRUE(session_->OpenBarrierPort(1).ok());
  ASSERT_TRUE(line_->AwaitWaiter());
  EXPECT_TRUE(session_->BarrierPort().Connected());
  EXPECT_TRUE(session_->Finish().ok());
  EXPECT_FALSE(session_->BarrierPort().Connected());
  EXPECT_FALSE(session_->Barriers().IndicatorsVisible());
}

TEST_F(RaceSessionTest, APortThatCannotBeOpenedSaysWhy) {
  StartSession();
  line_->SetOpenError(EBUSY);
  const IoResult opened = session_->OpenBarrierPort(1);
  ASSERT_FALSE(opened.ok());
  const std::string reason = opened.error().Describe();
  // In the operator's language, whatever the serial port's own exception says.
  EXPECT_TRUE(
      reason.starts_with("Die Schnittstelle COM1 kann nicht ge\xC3\xB6"
                         "ffnet werden: Das "
                         "Ger\xC3\xA4t ist belegt ("))
      << reason;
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

// A starter list whose first head is "Startnummer" renames column 0; the next session reads the
// backup's head line as the head line, not as a racer who takes rank 1.
TEST_F(RaceSessionTest, ARenamedHeadComesBackAsTheHeadLine) {
  StartSession();
  session_->Starters().Load("Startnummer\tName\r\n7\tHuber\r\n8\tMoser\r\n");
  Run(7, 61234);
  session_.reset();
  ASSERT_NE(Backup().find("Startnummer\t"), std::string::npos) << Backup();

  StartSession();
  const SortGrid& grid = session_->Protocol().Grid();
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(ProtocolTable::kStartNumber, 1), "7");
  EXPECT_EQ(grid.Cell(ProtocolTable::kTime, 1), "1.01,23");
  EXPECT_EQ(grid.Cell(ProtocolTable::kRank, 1), "1");
}

// Two programs on one backup: the second finds it locked, reads nothing and writes nothing, and
// the program must end. Once the first has ended, the next one starts normally.
TEST_F(RaceSessionTest, ASecondSessionOnTheSameBackupIsRefused) {
  EXPECT_EQ(StartSession().kind, BackupStart::Kind::kEmpty);
  Run(7, 12340);
  ASSERT_TRUE(session_->FlushBackup());
  const std::string first_backup = Backup();

  auto second = MakeSession();
  const BackupStart refused = second->LoadBackup();
  EXPECT_EQ(refused.kind, BackupStart::Kind::kOtherInstance);
  EXPECT_TRUE(refused.NeedsMessage());
  EXPECT_EQ(BackupStartMessage(refused, "Zeitnahme"), "Zeitnahme l\xC3\xA4uft bereits.");
  EXPECT_EQ(second->Protocol().Grid().Cell(ProtocolTable::kStartNumber, 1), "");
  second->Protocol().AddRunRow("99", "Fremd", "", "", "");
  ui_.RunFor(std::chrono::milliseconds(20));
  EXPECT_TRUE(second->Finish());
  second.reset();
  EXPECT_EQ(Backup(), first_backup);

  session_.reset();
  EXPECT_EQ(StartSession().kind, BackupStart::Kind::kLoaded);
  EXPECT_EQ(session_->Protocol().Grid().Cell(ProtocolTable::kStartNumber, 1), "7");
}

// Only a missing backup is an empty start. Anything else that cannot be read is moved aside,
// reported, and a new backup is begun.
TEST_F(RaceSessionTest, AnUnreadableBackupIsSetAsideAndNeverOverwritten) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
  };
  const Case cases[] = {
      {"a folder in its place",
       [](const std::string& path) {
         fs::create_directory(path);
         WriteFileBytes(path + "/inside.txt", "Rennen").ok();
       }},
      {"undecodable bytes",
       [](const std::string& path) {
         ASSERT_TRUE(WriteFileBytes(path, std::string("7\tHuber\0\0\0\0", 12)));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.make(BackupPath());
    const BackupStart start = StartSession();
    ASSERT_EQ(start.kind, BackupStart::Kind::kSetAside) << start.error.Describe();
    EXPECT_EQ(start.error.path, BackupPath());
    EXPECT_FALSE(start.error.reason.empty());
    const std::string aside = start.set_aside_path;
    EXPECT_TRUE(aside.starts_with((folder_ / "Bergzeit2x-Sicherungsdatei.unlesbar-").string()))
        << aside;
    EXPECT_TRUE(aside.ends_with(".txt")) << aside;
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_NE(BackupStartMessage(start, "Bergzeit2x").find(aside), std::string::npos);
    EXPECT_EQ(session_->Protocol().Grid().Cell(ProtocolTable::kStartNumber, 1), "");

    Run(5, 40000);
    ASSERT_TRUE(BackupHolds("40,00")) << Backup();
    EXPECT_TRUE(fs::exists(aside));  // still there after the first write
    session_.reset();
  }
}

// A write that fails is shown, further failures for the same reason are not repeated, and the
// next successful write clears the mark. The writer keeps trying on every change.
TEST_F(RaceSessionTest, AFailedBackupWriteIsReportedUntilAWriteSucceeds) {
  StartSession();
  std::vector<std::string> reported;  // the failing path, or "ok"
  session_->OnBackupStateChanged += [&](RaceSession&, const IoResult& result) {
    reported.push_back(result ? "ok" : result.error().path);
  };
  Run(1, 30000);
  ASSERT_TRUE(BackupHolds("30,00"));
  EXPECT_TRUE(reported.empty());

  // A non-empty folder in the backup's place: renaming the new backup over it fails.
  fs::remove(BackupPath());
  fs::create_directory(BackupPath());
  ASSERT_TRUE(WriteFileBytes(BackupPath() + "/x", "x"));
  Run(2, 31000);
  ASSERT_TRUE(ui_.RunUntil([&] { return !reported.empty(); }));
  EXPECT_EQ(reported, std::vector<std::string>{BackupPath()});
  ASSERT_TRUE(session_->BackupFailure().has_value());
  EXPECT_FALSE(session_->BackupFailure()->reason.empty());
  Run(3, 32000);
  EXPECT_FALSE(session_->FlushBackup());
  ui_.RunFor(std::chrono::milliseconds(20));
  EXPECT_EQ(reported.size(), 1u);

  fs::remove_all(BackupPath());
  Run(4, 33000);
  ASSERT_TRUE(BackupHolds("33,00"));
  ASSERT_TRUE(ui_.RunUntil([&] { return reported.size() == 2; }));
  EXPECT_EQ(reported.back(), "ok");
  EXPECT_FALSE(session_->BackupFailure().has_value());
  // Every run is in the backup that finally got written.
  EXPECT_NE(Backup().find("30,00"), std::string::npos);
  EXPECT_NE(Backup().find("32,00"), std::string::npos);
}

// Clearing, opening another file, removing a row and restarting a finished number each keep the
// backup as it was before, newest as copy 1; commands that throw nothing away keep nothing.
TEST_F(RaceSessionTest, DestructiveCommandsKeepTheBackupAsItWas) {
  StartSession();
  ProtocolTable& protocol = session_->Protocol();
  const auto copy = [&](int n) { return ReadFileBytes(BackupCopyPath(BackupPath(), n)); };
  const auto settle = [&] { ASSERT_TRUE(session_->FlushBackup()); };

  Run(1, 30000);
  Run(2, 31000);
  settle();
  EXPECT_FALSE(fs::exists(BackupCopyPath(BackupPath(), 1)));

  Run(2, 35000);  // restarting a finished number empties its row
  settle();
  ASSERT_TRUE(copy(1));
  EXPECT_NE(copy(1)->find("31,00"), std::string::npos);
  EXPECT_EQ(Backup().find("31,00"), std::string::npos);

  protocol.SelectProtocolRow(protocol.FindRunRow("1"));
  protocol.DeleteProtocolRow();  // Ctrl+0
  settle();
  EXPECT_NE(copy(1)->find("30,00"), std::string::npos);
  EXPECT_NE(copy(2)->find("31,00"), std::string::npos);

  protocol.ReplaceDataRows({{"9", "Geladen", "", "", "", "", "", "", ""}});  // opening a file
  settle();
  EXPECT_NE(copy(1)->find("35,00"), std::string::npos);
  EXPECT_EQ(copy(1)->find("30,00"), std::string::npos);

  protocol.ClearProtocol();
  settle();
  EXPECT_NE(copy(1)->find("Geladen"), std::string::npos);
  protocol.ClearProtocol();  // nothing left to lose: no further copy
  settle();
  EXPECT_NE(copy(1)->find("Geladen"), std::string::npos);
  EXPECT_NE(copy(4)->find("31,00"), std::string::npos);
  EXPECT_FALSE(fs::exists(BackupCopyPath(BackupPath(), 5)));
}

// The stamps are taken where the change happened: a UI thread that is busy for 40 ms before it
// serves the change (a repaint, a print) shifts neither end of the run.
TEST_F(RaceSessionTest, ABusyUiThreadShiftsNeitherEndOfTheRun) {
  StartSession();
  ASSERT_TRUE(session_->OpenBarrierPort(1).ok());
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
  ASSERT_TRUE(session_->OpenBarrierPort(1).ok());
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
  ASSERT_TRUE(session_->OpenBarrierPort(1).ok());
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
  ASSERT_TRUE(session_->OpenBarrierPort(1).ok());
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
  ASSERT_TRUE(session_->OpenBarrierPort(1).ok());
  EXPECT_TRUE(line_->dtr()) << "powers the start barrier";
  EXPECT_TRUE(line_->rts()) << "powers the finish barrier";
  ASSERT_TRUE(line_->last_settings());
  EXPECT_TRUE(line_->last_settings()->discard_input);
}

// The session takes over the values that belong to the race and gives back what the race changed
// itself; the other values are not its to change.
TEST_F(RaceSessionTest, TheSettingsOfTheRaceGoInAndComeBack) {
  StartSession();
  Settings settings;
  settings.sound = false;
  settings.trigger_rule = 1;
  settings.start_lockout_ms = 4500;
  settings.course_length_m = 2300;
  settings.title = "Cup";
  session_->ApplySettings(settings);
  EXPECT_FALSE(session_->Race().SoundEnabled());
  EXPECT_EQ(session_->Barriers().Rule(), TriggerRuleFromStored(1));
  EXPECT_EQ(session_->Barriers().StartLockoutMs(), 4500u);
  EXPECT_EQ(session_->CourseLengthM(), 2300);

  session_->Race().SetSoundEnabled(true);
  session_->Barriers().SetStartLockoutMs(2000);
  Settings stored = settings;
  session_->StoreSettings(stored);
  Settings expected = settings;
  expected.sound = true;
  expected.start_lockout_ms = 2000;
  EXPECT_EQ(stored, expected);
}

}  // namespace
}  // namespace bz
