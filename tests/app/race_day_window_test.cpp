#include <QApplication>
#include <QSpinBox>
#include <map>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "find_widget.h"
#include "protocol/run_time_text.h"
#include "widgets/sort_grid_view.h"
#include "windows/lane_frame.h"

namespace bz::app::test {
namespace {

// The operator's window driven as on a race day: real keys and clicks, several rounds, and the
// protocol compared with what each racer really ran.
class RaceDayWindowTest : public MainWindowTest {
 protected:
  using P = ProtocolTable;

  SortGridView& GridView() { return *FindWidget<SortGridView>(*window_, "protocolGrid"); }

  void ClickHead(int col) {
    const GridRect cell = window_->Protocol().Grid().CellRect(col, 0);
    const QPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    QTest::mouseClick(GridView().viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }

  void TypeIntoNameCell(const std::string& number, const QString& text) {
    const GridRect cell =
        window_->Protocol().Grid().CellRect(P::kFamilyName, window_->Protocol().FindRunRow(number));
    QTest::mouseClick(GridView().viewport(), Qt::LeftButton, {},
                      QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    ASSERT_NE(GridView().Editor(), nullptr);
    QTest::keyClicks(GridView().Editor(), text);
  }

  // F9 and what the stopped lane timed, by start number.
  void Stop() {
    Key(Qt::Key_F9);
    const LaneTimer& lane = window_->Lane(window_->Race().LastStoppedLane());
    timed_[lane.RunStartNumberText()] = ElapsedMs(lane.StartTick(), lane.StopTick());
  }

  std::string CellOf(const std::string& number, int col) {
    const P& protocol = window_->Protocol();
    const int row = protocol.FindRunRow(number);
    return row < 0 ? "(keine Zeile)" : protocol.Grid().Cell(col, row);
  }

  // The place each timed run earns: one more than the number of shorter times.
  std::map<std::string, std::string> PlacesByTime() const {
    std::map<std::string, std::string> places;
    for (const auto& [number, ms] : timed_) {
      int shorter = 0;
      for (const auto& [other, other_ms] : timed_) {
        if (other_ms / 10 < ms / 10) ++shorter;
      }
      places[number] = std::to_string(shorter + 1);
    }
    return places;
  }

  std::map<std::string, int32_t> timed_;
};

TEST_F(RaceDayWindowTest,
       FourRoundsWithHeadClicksAndANameTypedDuringTheStopsGiveEightRacersTheirOwnRows) {
  MainWindow& w = Open();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    Key(Qt::Key_F5);
    QTest::qWait(40 + 30 * round);
    Key(Qt::Key_F5);
    QTest::qWait(50);
    // In the second round the operator types racer 1's name into the grid while the racers
    // on the course finish.
    if (round == 1) TypeIntoNameCell("1", "Schn");
    Stop();
    QTest::qWait(20 * (4 - round));
    Stop();
    if (round == 1) {
      ASSERT_NE(GridView().Editor(), nullptr) << "the editor closed under the typing";
      QTest::keyClicks(QApplication::focusWidget(), "eiderhahn");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    Key(Qt::Key_F7);
    ClickHead(P::kTime);  // the view turns its order; the places must not
  }
  EXPECT_EQ(CellOf("1", P::kFamilyName), "Schneiderhahn");

  ASSERT_EQ(timed_.size(), 8u);
  const std::map<std::string, std::string> places = PlacesByTime();
  for (int number = 1; number <= 8; ++number) {
    const std::string nr = std::to_string(number);
    SCOPED_TRACE("Nr. " + nr);
    if (number != 1) {
      EXPECT_EQ(CellOf(nr, P::kFamilyName), "");
    }
    ASSERT_TRUE(timed_.count(nr));
    EXPECT_EQ(CellOf(nr, P::kTime), RunTimeText(timed_[nr]));
    EXPECT_EQ(CellOf(nr, P::kRank), places.at(nr));
  }
  EXPECT_EQ(w.Protocol().Grid().RowCount(), 9);
  EXPECT_EQ(w.Lane(1).CurrentStartNumber(), 9);
  EXPECT_EQ(w.Lane(2).CurrentStartNumber(), 10);
}

// What the operator types into a lane's box is the lane's next racer; what the lane shows there
// after a reset is not typed and changes nothing.
TEST_F(RaceDayWindowTest, ANumberTypedIntoAWaitingLaneIsTheNextRacer) {
  MainWindow& w = Open();
  QSpinBox* current =
      FindWidget<QSpinBox>(*FindWidget<LaneFrame>(w, "lane1Frame"), "currentStartNumberBox");
  Key(Qt::Key_F5);
  QTest::qWait(20);  // a run of 0 ms would leave the lane idle
  Key(Qt::Key_F9);
  Key(Qt::Key_F7);
  EXPECT_EQ(current->value(), 3);
  QTest::mouseClick(current, Qt::LeftButton);
  current->selectAll();
  QTest::keyClicks(current, "21");
  EXPECT_EQ(w.Lane(1).CurrentStartNumber(), 21);
  Key(Qt::Key_F5);  // lane 2, number 2
  Key(Qt::Key_F5);  // lane 1, number 21
  QTest::qWait(20);
  Key(Qt::Key_F9);
  Key(Qt::Key_F9);
  Key(Qt::Key_F7);
  EXPECT_GE(w.Protocol().FindRunRow("21"), 1);
  EXPECT_EQ(w.Lane(1).CurrentStartNumber(), 5);
  EXPECT_EQ(w.Lane(2).CurrentStartNumber(), 4);
}

}  // namespace
}  // namespace bz::app::test
