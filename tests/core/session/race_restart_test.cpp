#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fakes/fake_serial_device.h"
#include "fakes/fake_tick_counter.h"
#include "fakes/queue_ui_dispatcher.h"
#include "fakes/recording_sound_player.h"
#include "fakes/virtual_timer_service.h"
#include "journal/journal_file_writer.h"
#include "protocol/file_io.h"
#include "protocol/protocol_file.h"
#include "session/race_session.h"

namespace bz {
namespace {

namespace fs = std::filesystem;
using test::FakeSerialDeviceFactory;

constexpr const char* kBoot = "8d1f6a52-0c1e-4f57-9f2c-3b7a1e0d4c11";

// A race session whose program is "killed" at a chosen moment: everything written so far is on
// the disk, the folder is copied as the crash left it, and a new session starts on the copy with
// the same tick counter (the machine runs on) or after a reboot (another boot id).
class RaceRestartTest : public ::testing::Test {
 protected:
  RaceRestartTest()
      : root_(fs::temp_directory_path() / ("race_restart_test_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(Folder());
  }
  ~RaceRestartTest() override {
    session_.reset();
    fs::remove_all(root_);
  }

  fs::path Folder() const { return root_ / std::to_string(generation_); }
  std::string BackupPath() const { return (Folder() / "Bergzeit2x-Sicherungsdatei.txt").string(); }

  void Start() {
    RaceSessionOptions options;
    options.backup_path = BackupPath();
    options.journal_path = JournalFilePath(options.backup_path, "Bergzeit2x");
    options.local_time = [] { return LocalTimestamp{"2026-12-13", "09:41:07.352"}; };
    options.ask_yes_no = [this](const std::string& question) {
      questions_.push_back(question);
      return answer_;
    };
    options.boot_id = [this] { return boot_; };
    session_ = std::make_unique<RaceSession>(
        RaceSessionSeams{ticks_, timers_, ui_, sound_, racer_, devices_}, options);
    session_->SetCourseLengthM(1000);
    start_ = session_->LoadBackup();
  }

  // The program dies now: what it wrote is what the next start finds.
  void Kill() {
    ASSERT_TRUE(session_->FlushBackup());
    ASSERT_TRUE(session_->Journal().FlushFile());
    const fs::path crashed = Folder();
    ++generation_;
    fs::copy(crashed, Folder(), fs::copy_options::recursive);
    session_.reset();  // its last writes land in the old folder, which nobody reads
  }

  void RestartAfter(uint32_t ms_later) {
    Kill();
    ticks_.Advance(ms_later);
    Start();
  }

  LaneTimer& Lane(int number) { return session_->Lane(LaneOfNumber(number)); }
  const SortGrid& Grid() const { return session_->Protocol().Grid(); }
  int RowOf(const std::string& number) const { return session_->Protocol().FindRunRow(number); }
  std::string Cell(const std::string& number, int col) const {
    const int row = RowOf(number);
    return row < 0 ? std::string("<no row>") : Grid().Cell(col, row);
  }
  bool JournalSays(const std::string& text) const {
    for (const JournalEntry& entry : session_->Journal().Entries()) {
      if (!entry.earlier_run && entry.outcome.find(text) != std::string::npos) return true;
    }
    return false;
  }
  void Press(Command& command) { ASSERT_TRUE(command.Trigger()); }

  fs::path root_;
  int generation_ = 0;
  test::FakeTickCounter ticks_{500000};
  test::VirtualTimerService timers_{&ticks_};
  test::QueueUiDispatcher ui_;
  test::RecordingSoundPlayer sound_;
  RacerFieldValues racer_;
  std::shared_ptr<FakeSerialDeviceFactory> devices_ = std::make_shared<FakeSerialDeviceFactory>();
  std::unique_ptr<RaceSession> session_;
  BackupStart start_;
  std::string boot_ = kBoot;
  bool answer_ = true;
  std::vector<std::string> questions_;
};

// Killed while idle, after a reset: the lanes carry on with their numbers, and the next start
// times the next racer instead of wiping racer 1's result.
TEST_F(RaceRestartTest, TheLanesKeepTheirNumbersAndTheNextStartWipesNoResult) {
  Start();
  Press(session_->Race().start_command);  // 1 on lane 1
  timers_.Advance(30000);
  Press(session_->Race().stop_command);
  Press(session_->Race().start_command);  // 2 on lane 2
  timers_.Advance(31000);
  Press(session_->Race().stop_command);
  Press(session_->Race().reset_command);
  ASSERT_EQ(Lane(1).CurrentStartNumber(), 3);
  ASSERT_EQ(Lane(2).CurrentStartNumber(), 4);

  RestartAfter(60000);
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(Lane(1).CurrentStartNumber(), 3);
  EXPECT_EQ(Lane(1).NextStartNumber(), 5);
  EXPECT_EQ(Lane(2).CurrentStartNumber(), 4);
  EXPECT_EQ(Lane(2).NextStartNumber(), 6);
  Press(session_->Race().start_command);
  EXPECT_EQ(Lane(1).RunStartNumberText(), "3");
  EXPECT_EQ(Cell("1", ProtocolTable::kTime), "30,00");
  EXPECT_EQ(Cell("2", ProtocolTable::kTime), "31,00");
}

// Killed after a stop, before the reset: the lane is still finished with its time, the reset
// moves its numbers on, and the next start goes to the other lane as it would have.
TEST_F(RaceRestartTest, AFinishedLaneWaitsForItsResetAcrossARestart) {
  Start();
  Press(session_->Race().start_command);
  timers_.Advance(30000);
  Press(session_->Race().stop_command);

  RestartAfter(5000);
  EXPECT_TRUE(Lane(1).Finished());
  EXPECT_FALSE(Lane(1).StartNumberEditable());
  EXPECT_EQ(session_->Race().LastStartedLane(), 1);
  EXPECT_EQ(session_->Race().LastStoppedLane(), 1);
  EXPECT_TRUE(session_->Race().reset_command.Enabled());
  EXPECT_EQ(session_->Race().Look(CommandButton::Start).caption, "START 2");
  Press(session_->Race().reset_command);
  EXPECT_EQ(Lane(1).CurrentStartNumber(), 3);
  Press(session_->Race().start_command);
  Press(session_->Race().start_command);
  EXPECT_EQ(Lane(2).RunStartNumberText(), "2");
  EXPECT_EQ(Lane(1).RunStartNumberText(), "3");
  EXPECT_EQ(Cell("1", ProtocolTable::kTime), "30,00");
}

// Killed with racers on course, on the same boot: the operator is asked, and a resumed run goes
// on from its start tick as if the program had never ended, row, name edited meanwhile and the
// alternation of the commands included.
struct OnCourseCase {
  const char* name;
  int started;  // 1: lane 1 runs; 2: both run
};

class RaceRestartOnCourseTest : public RaceRestartTest,
                                public ::testing::WithParamInterface<OnCourseCase> {};

TEST_P(RaceRestartOnCourseTest, ARunOnCourseIsResumedFromItsStartTick) {
  Start();
  racer_.SetText(RacerField::FamilyName, "Huber");
  Press(session_->Race().start_command);
  const uint32_t start1 = Lane(1).StartTick();
  timers_.Advance(1000);
  if (GetParam().started == 2) Press(session_->Race().start_command);
  session_->Protocol().SetEditedCell(ProtocolTable::kFirstName, RowOf("1"), "Anna");
  timers_.Advance(4000);

  RestartAfter(2000);
  ASSERT_EQ(questions_.size(), static_cast<size_t>(GetParam().started));
  EXPECT_EQ(questions_[0], "Lauf von Nr. 1 fortsetzen? Gestartet 09:41:07,35");
  if (GetParam().started == 2) {
    EXPECT_EQ(questions_[1].rfind("Lauf von Nr. 2 fortsetzen?", 0), 0u);
  }
  ASSERT_TRUE(Lane(1).Running());
  EXPECT_EQ(Lane(1).StartTick(), start1);
  EXPECT_EQ(Lane(1).RunStartNumberText(), "1");
  EXPECT_FALSE(Lane(1).StartNumberEditable());
  EXPECT_EQ(Lane(2).Running(), GetParam().started == 2);
  EXPECT_EQ(Cell("1", ProtocolTable::kFamilyName), "Huber");
  EXPECT_EQ(Cell("1", ProtocolTable::kFirstName), "Anna");
  EXPECT_TRUE(JournalSays("Lauf fortgesetzt Bahn 1 Nr. 1"));

  RaceControl& race = session_->Race();
  EXPECT_EQ(race.LastStartedLane(), GetParam().started);
  EXPECT_EQ(race.LastStoppedLane(), 0);
  EXPECT_TRUE(race.stop_command.Enabled());
  EXPECT_EQ(race.start_command.Enabled(), GetParam().started == 1);
  EXPECT_EQ(race.Look(CommandButton::Stop).caption, "STOPP 1");
  EXPECT_EQ(race.Look(CommandButton::Start).caption,
            GetParam().started == 1 ? "START 2" : "START 1");
  EXPECT_TRUE(session_->Barriers().Armed(Barrier::Finish));

  Press(race.stop_command);  // the racer started first stops first
  EXPECT_EQ(Cell("1", ProtocolTable::kTime), "7,00");
  EXPECT_EQ(Cell("1", ProtocolTable::kFirstName), "Anna");
  if (GetParam().started == 2) {
    Press(race.stop_command);
    EXPECT_EQ(Cell("2", ProtocolTable::kTime), "6,00");
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, RaceRestartOnCourseTest,
                         ::testing::Values(OnCourseCase{"OneLaneRunning", 1},
                                           OnCourseCase{"BothLanesRunning", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a reboot the tick counter starts anew: no resume is offered; the run is marked in the
// journal and its row selected. An operator who declines gets the same.
struct NoResumeCase {
  const char* name;
  bool reboot;
};

class RaceRestartNoResumeTest : public RaceRestartTest,
                                public ::testing::WithParamInterface<NoResumeCase> {};

TEST_P(RaceRestartNoResumeTest, ARunNotResumedIsMarkedAndSelected) {
  Start();
  Press(session_->Race().start_command);  // 1 on lane 1, finished
  timers_.Advance(20000);
  Press(session_->Race().stop_command);
  Press(session_->Race().reset_command);
  Press(session_->Race().start_command);  // 2 on lane 2, on course
  timers_.Advance(3000);

  if (GetParam().reboot) boot_ = "0b9e77c4-5d33-4c0a-a2f1-77d0f1c2e8aa";
  answer_ = false;
  RestartAfter(1000);
  EXPECT_EQ(questions_.size(), GetParam().reboot ? 0u : 1u);
  EXPECT_FALSE(Lane(2).Running());
  EXPECT_TRUE(JournalSays("Neustart w\xC3\xA4hrend des Laufs Bahn 2 Nr. 2"));
  EXPECT_EQ(Grid().Row(), RowOf("2"));
  EXPECT_EQ(Cell("1", ProtocolTable::kTime), "20,00");
  // The racer who lost the run starts next, on the lane that lost it.
  RaceControl& race = session_->Race();
  EXPECT_FALSE(race.stop_command.Enabled());
  EXPECT_EQ(race.Look(CommandButton::Start).caption, "START 2");
  Press(race.start_command);
  EXPECT_EQ(Lane(2).RunStartNumberText(), "2");
  EXPECT_EQ(Lane(1).CurrentStartNumber(), 3);
}

INSTANTIATE_TEST_SUITE_P(Reasons, RaceRestartNoResumeTest,
                         ::testing::Values(NoResumeCase{"AnotherBoot", true},
                                           NoResumeCase{"OperatorDeclines", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A starter list with renamed heads, browsed to its seventh racer, is back as it was.
TEST_F(RaceRestartTest, TheStarterListComesBackAtItsPositionWithItsHeads) {
  const std::string list = (root_ / "starter.txt").string();
  std::string text = "Nr.\tName\tVorname\tJahrgang\tVerein\r\n";
  for (int n = 11; n <= 20; ++n) {
    text += std::to_string(n) + "\tName" + std::to_string(n) + "\tV\t1990\tSC " +
            std::to_string(n) + "\r\n";
  }
  ASSERT_TRUE(WriteFileBytes(list, text));
  Start();
  ASSERT_TRUE(session_->Starters().LoadFromFile(list));
  for (int i = 0; i < 6; ++i) session_->Starters().StepStarters(1);
  ASSERT_EQ(session_->Starters().SelectedIndex(), 6);
  Lane(1).SetCurrentStartNumber(17);
  Lane(2).SetNextStartNumber(24);

  RestartAfter(1000);
  EXPECT_EQ(session_->Starters().Lines().size(), 10u);
  EXPECT_EQ(session_->Starters().SelectedIndex(), 6);
  EXPECT_EQ(session_->Starters().PositionText(), "7 von 10");
  EXPECT_EQ(racer_.Text(RacerField::FamilyName), "Name17");
  EXPECT_EQ(Grid().Cell(ProtocolTable::kFree1, 0), "Verein");
  EXPECT_EQ(Lane(1).CurrentStartNumber(), 17);
  EXPECT_EQ(Lane(1).NextStartNumber(), 13);
  EXPECT_EQ(Lane(2).CurrentStartNumber(), 12);
  EXPECT_EQ(Lane(2).NextStartNumber(), 24);
}

// The race state lives in a file of its own beside the backup; the backup keeps its format.
TEST_F(RaceRestartTest, TheStateFileSitsBesideAnUnchangedBackup) {
  Start();
  Press(session_->Race().start_command);
  ASSERT_TRUE(session_->FlushBackup());
  const std::string state = (Folder() / "Bergzeit2x-Sicherungsdatei.zustand").string();
  const IoResultOf<std::string> bytes = ReadFileBytes(state);
  ASSERT_TRUE(bytes) << bytes.error().Describe();
  EXPECT_NE(bytes->find(kBoot), std::string::npos) << *bytes;
  EXPECT_EQ(ReadFileBytes(BackupPath()), FormatProtocolFile(session_->Protocol().AllRows()));
}

// A state file that is missing or cannot be read: the race starts as it always did.
TEST_F(RaceRestartTest, AMissingOrBrokenStateFileStartsAsBefore) {
  for (const char* broken : {"", "Unsinn\n", "bergzeit2x-race-state 1\nlane\t1\tx\n"}) {
    SCOPED_TRACE(broken);
    Start();
    Lane(1).SetCurrentStartNumber(9);
    Press(session_->Race().start_command);
    Kill();
    const std::string state = (Folder() / "Bergzeit2x-Sicherungsdatei.zustand").string();
    if (*broken == '\0') {
      fs::remove(state);
    } else {
      ASSERT_TRUE(WriteFileBytes(state, broken));
    }
    Start();
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(Lane(1).CurrentStartNumber(), 1);
    EXPECT_EQ(Lane(2).CurrentStartNumber(), 2);
    EXPECT_FALSE(Lane(1).Running());
    EXPECT_EQ(Cell("9", ProtocolTable::kStartNumber), "9");
    session_.reset();
  }
}

}  // namespace
}  // namespace bz
