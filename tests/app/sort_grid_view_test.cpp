#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include "app_fixture.h"
#include "widgets/sort_grid_view.h"

namespace bz::app::test {
namespace {

class GridEditorTest : public MainWindowTest {
 protected:
  SortGridView& View() { return *FindWidget<SortGridView>(*window_, "protocolGrid"); }

  // Clicks the cell, which opens the in-place editor on an editable column.
  QLineEdit* OpenEditorAt(int col, int row) {
    SortGridView& view = View();
    const GridRect cell = view.Grid().CellRect(col, row);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    QCoreApplication::processEvents();
    return view.Editor();
  }

  // The row whose start number is `number`, or -1.
  int RowOf(const std::string& number) {
    return window_->Protocol().Grid().FindRow(ProtocolTable::kStartNumber, number, false);
  }
};

TEST_F(GridEditorTest, TypedTextStaysWithItsRacerWhenAStopReRanks) {
  MainWindow& w = Open();
  // Racer 1 runs slowly and ranks first for now.
  Key(Qt::Key_F5);
  QTest::qWait(120);
  Key(Qt::Key_F9);
  Key(Qt::Key_F7);
  // Racer 2 is on the course; its row is below racer 1's.
  Key(Qt::Key_F5);
  const int row_before = RowOf("2");
  ASSERT_EQ(row_before, 2);
  QLineEdit* editor = OpenEditorAt(ProtocolTable::kFamilyName, row_before);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "Huber");
  // Racer 2 finishes faster and moves to the top while the editor is still open.
  Key(Qt::Key_F9);
  const SortGrid& grid = w.Protocol().Grid();
  ASSERT_EQ(RowOf("2"), 1);
  EXPECT_EQ(grid.Cell(ProtocolTable::kRank, 1), "1");
  EXPECT_EQ(grid.Cell(ProtocolTable::kFamilyName, RowOf("2")), "Huber");
  EXPECT_EQ(grid.Cell(ProtocolTable::kFamilyName, RowOf("1")), "");
  // The editor went along to racer 2's new row and takes further keys there.
  QCoreApplication::processEvents();
  ASSERT_EQ(View().Editor(), editor);
  EXPECT_EQ(editor->geometry().top(), grid.CellRect(ProtocolTable::kFamilyName, 1).top);
  QTest::keyClicks(editor, "-Moser");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(View().Editor(), nullptr);
  EXPECT_EQ(grid.Cell(ProtocolTable::kFamilyName, RowOf("1")), "");
  EXPECT_EQ(grid.Cell(ProtocolTable::kFamilyName, RowOf("2")), "Huber-Moser");
}

TEST_F(GridEditorTest, ScrollingWhileEditingKeepsWhatWasTyped) {
  MainWindow& w = Open();
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= 80; ++i) rows.push_back({std::to_string(i)});
  w.Protocol().ReplaceDataRows(rows);
  View().Refresh();
  const int row = w.Protocol().Grid().TopRow();
  QLineEdit* editor = OpenEditorAt(ProtocolTable::kFirstName, row);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "Anna");
  QScrollBar* bar = View().verticalScrollBar();
  ASSERT_GT(bar->maximum(), 10);
  bar->setValue(10);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.Protocol().Grid().Cell(ProtocolTable::kFirstName, row), "Anna");
  // Scrolled away, the editor is out of sight over no other racer's cell, and keeps the keys.
  ASSERT_EQ(View().Editor(), editor);
  EXPECT_FALSE(View().viewport()->rect().intersects(editor->geometry()));
  EXPECT_EQ(QApplication::focusWidget(), editor);
  QTest::keyClicks(editor, "-Lena");
  // Scrolled back, it stands on its cell again with the caret after the last key.
  bar->setValue(0);
  QCoreApplication::processEvents();
  ASSERT_EQ(View().Editor(), editor);
  const GridRect cell = w.Protocol().Grid().CellRect(ProtocolTable::kFirstName, row);
  EXPECT_EQ(editor->geometry().topLeft(), QPoint(cell.left, cell.top));
  EXPECT_EQ(editor->cursorPosition(), 9);
  EXPECT_EQ(w.Protocol().Grid().Cell(ProtocolTable::kFirstName, row), "Anna-Lena");
}

// The protocol grid keeps its settings (no filter, no multi-selection, no extended keys) and has
// what every grid has: wheel steps and the first-letter jump in its sort column (the run time).
TEST_F(GridEditorTest, TheProtocolGridStepsByWheelAndJumpsByTypedCharacter) {
  MainWindow& w = Open();
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= 80; ++i) {
    const std::string time = (i < 60 ? "2" : "3") + std::to_string(10 + i % 50) + ",00";
    rows.push_back({std::to_string(i), "Name", "", "", "", "", "1,0", time});
  }
  w.Protocol().ReplaceDataRows(rows);
  SortGridView& view = View();
  view.Refresh();
  SortGrid& grid = w.Protocol().Grid();
  ASSERT_EQ(grid.SortOptions().sort_col, ProtocolTable::kTime);
  EXPECT_FALSE(grid.MultiSelect());
  EXPECT_FALSE(grid.extended_keys);
  EXPECT_FALSE(grid.Filtered());

  grid.SetTopRow(1);
  const QPoint at(40, 60);
  QWheelEvent down(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &down);
  EXPECT_EQ(grid.TopRow(), 2);

  // Ranked by time, the runs of 3 minutes and more come last; typing 3 selects the first of them.
  view.setFocus();
  QTest::keyClick(&view, '3');
  const int first_three = grid.Row();
  EXPECT_EQ(grid.Cell(ProtocolTable::kTime, first_three).front(), '3');
  EXPECT_EQ(grid.Cell(ProtocolTable::kTime, first_three - 1).front(), '2');
  EXPECT_LE(grid.TopRow(), first_three);
  EXPECT_GT(grid.TopRow() + grid.VisibleRowCount(), first_three);
  // Ctrl+Delete is no command of the protocol grid.
  QTest::keyClick(&view, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(grid.RowCount(), 81);
}

}  // namespace
}  // namespace bz::app::test
