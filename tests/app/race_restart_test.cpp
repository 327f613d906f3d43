#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app_fixture.h"
#include "find_widget.h"
#include "windows/yes_no_dialog.h"

namespace bz::app::test {
namespace {

// Answers the program's yes/no questions, keeping them.
class YesNoAnswerer {
 public:
  explicit YesNoAnswerer(bool yes) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this, yes] {
      if (auto* dialog = qobject_cast<YesNoDialog*>(QApplication::activeModalWidget())) {
        questions_ << dialog->Question();
        dialog->findChild<QPushButton*>(yes ? "yesButton" : "noButton")->click();
      }
    });
    timer_.start();
  }
  const QStringList& Questions() const { return questions_; }

 private:
  QTimer timer_;
  QStringList questions_;
};

// The program dies with a racer on course; started again on what it left, it asks through its
// yes/no dialog whether the run goes on, and shows the racer's row.
TEST_F(MainWindowTest, AfterACrashTheRunOnCourseIsOfferedToGoOn) {
  QTemporaryDir crashed;
  ASSERT_TRUE(crashed.isValid());
  {
    MainWindow& w = Open();
    w.Lane(1).SetCurrentStartNumber(5);
    Key(Qt::Key_F5);
    ASSERT_TRUE(w.Lane(1).Running());
    w.Protocol().SetEditedCell(ProtocolTable::kFamilyName, 1, "Huber");
    ASSERT_TRUE(w.Session().FlushBackup());
    ASSERT_TRUE(w.Session().Journal().FlushFile());
    // What a kill -9 leaves behind: the files as they are now.
    const QDir program(folder_.path());
    for (const QString& name : program.entryList(QDir::Files | QDir::Hidden)) {
      if (name == "Bergzeit2x") continue;
      ASSERT_TRUE(QFile::copy(program.filePath(name), crashed.filePath(name)))
          << name.toStdString();
    }
    window_.reset();
  }
  options_.executable_path = crashed.filePath("Bergzeit2x");
  YesNoAnswerer answerer(true);
  MainWindow& w = Open();
  ASSERT_EQ(answerer.Questions().size(), 1);
  EXPECT_TRUE(answerer.Questions()[0].startsWith("Lauf von Nr. 5 fortsetzen? Gestartet "))
      << answerer.Questions()[0].toStdString();
  EXPECT_TRUE(w.Lane(1).Running());
  EXPECT_EQ(w.Lane(1).RunStartNumberText(), "5");
  const SortGrid& grid = w.Protocol().Grid();
  ASSERT_EQ(grid.Cell(ProtocolTable::kStartNumber, grid.Row()), "5");
  EXPECT_EQ(grid.Cell(ProtocolTable::kFamilyName, grid.Row()), "Huber");
  EXPECT_TRUE(w.Race().stop_command.Enabled());
  EXPECT_TRUE(w.Action("Stopp")->isEnabled());
  Key(Qt::Key_F9);
  EXPECT_FALSE(grid.Cell(ProtocolTable::kTime, grid.Row()).empty());
}

}  // namespace
}  // namespace bz::app::test
