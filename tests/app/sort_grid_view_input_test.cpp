#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "widgets/sort_grid_view.h"

namespace bz::app::test {
namespace {

// A grid of three 60-pixel columns (number, name, town) and 30 data rows in a 300 x 200 view;
// rows are 19 pixels high with 1-pixel lines, so data row TopRow + k starts at y = 20 + 20k and
// column c spans x = 61c .. 61c + 59.
class GridViewInput : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = std::make_unique<SortGridView>(grid_);
    grid_.SetColCount(3);
    grid_.SetRowCount(31);
    grid_.SetCell(0, 0, "Nr.");
    grid_.SetCell(1, 0, "Name");
    grid_.SetCell(2, 0, "Ort");
    const std::vector<std::string> names = {"Maier", "Anna", "Zeno", "Bernd", "Mo"};
    for (int r = 1; r <= 30; ++r) {
      grid_.SetCell(0, r, std::to_string(31 - r));
      grid_.SetCell(1, r, names[(r - 1) % names.size()] + std::to_string(r));
      grid_.SetCell(2, r, "Ort");
    }
    grid_.SetDefaultColWidth(60);
    grid_.has_popup_menu = true;
    view_->resize(300, 200);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    view_->Refresh();
  }

  QWidget* Area() { return view_->viewport(); }
  static QPoint Center(const GridRect& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  QPoint CellCenter(int col, int row) { return Center(grid_.CellRect(col, row)); }
  // The right edge of a column's head cell.
  QPoint HeadBorder(int col) { return QPoint(grid_.CellRect(col, 0).right, 9); }

  void Wheel(int steps_down) {
    const QPoint at = CellCenter(1, grid_.TopRow());
    QWheelEvent event(at, Area()->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps_down),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Area(), &event);
  }

  std::vector<std::string> Column(int col) {
    std::vector<std::string> texts;
    for (int r = 1; r < grid_.RowCount(); ++r) texts.push_back(grid_.Cell(col, r));
    return texts;
  }

  SortGrid grid_;
  std::unique_ptr<SortGridView> view_;
};

TEST_F(GridViewInput, AHeadClickSortsByThatColumnAndASecondOneTurnsTheOrder) {
  QTest::mouseClick(Area(), Qt::LeftButton, {}, CellCenter(1, 0));
  EXPECT_EQ(grid_.SortOptions().sort_col, 1);
  std::vector<std::string> names = Column(1);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << names.front();
  QTest::mouseClick(Area(), Qt::LeftButton, {}, CellCenter(1, 0));
  names = Column(1);
  EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend())) << names.front();
}

TEST_F(GridViewInput, ARightClickOnADataRowAsksForThePopupAndOnTheHeadDoesNot) {
  QSignalSpy popups(view_.get(), &SortGridView::popupRequested);
  QTest::mouseClick(Area(), Qt::RightButton, {}, CellCenter(1, 3));
  ASSERT_EQ(popups.count(), 1);
  EXPECT_EQ(popups.at(0).at(0).toPoint(), Area()->mapToGlobal(CellCenter(1, 3)));
  QTest::mouseClick(Area(), Qt::RightButton, {}, CellCenter(1, 0));
  EXPECT_EQ(popups.count(), 1);
}

// A press on row 1 at y 29 and a move straight up into the head: 11 pixels start a row drag, whose
// release neither sorts nor asks for the popup; 10 pixels do not, and the release over the head in
// the pressed column is a head click.
TEST_F(GridViewInput, ARowDragStartsAfterMoreThanTenPixels) {
  struct Case {
    int distance;
    bool drags;
  };
  for (const Case c : {Case{10, false}, Case{11, true}}) {
    SCOPED_TRACE(c.distance);
    grid_.SortOptions().sort_col = 0;
    QSignalSpy drags(view_.get(), &SortGridView::rowDragStarted);
    QSignalSpy popups(view_.get(), &SortGridView::popupRequested);
    const std::vector<std::string> before = Column(1);
    const QPoint press(90, 29);
    QTest::mousePress(Area(), Qt::LeftButton, {}, press);
    ASSERT_EQ(grid_.Row(), 1);
    const QPoint end = press - QPoint(0, c.distance);
    QTest::mouseMove(Area(), end);
    QTest::mouseRelease(Area(), Qt::LeftButton, {}, end);
    EXPECT_EQ(drags.count(), c.drags ? 1 : 0);
    EXPECT_EQ(popups.count(), 0);
    EXPECT_EQ(grid_.SortOptions().sort_col, c.drags ? 0 : 1);
    if (c.drags) {
      EXPECT_EQ(Column(1), before);
    }
  }
}

TEST_F(GridViewInput, DraggingAHeadBorderChangesThatColumnsWidthWithoutSorting) {
  int changes = 0;
  grid_.OnColumnWidthsChanged += [&changes](SortGrid&) { ++changes; };
  const std::vector<std::string> before = Column(1);
  // The left border zone of column 1 holds column 0's right edge.
  const QPoint start = HeadBorder(0) + QPoint(2, 0);
  QTest::mousePress(Area(), Qt::LeftButton, {}, start);
  QTest::mouseMove(Area(), start + QPoint(25, 0));
  QTest::mouseRelease(Area(), Qt::LeftButton, {}, start + QPoint(25, 0));
  EXPECT_EQ(grid_.ColWidth(0), 85);
  EXPECT_EQ(grid_.ColWidth(1), 60);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Column(1), before);
  EXPECT_EQ(grid_.SortOptions().sort_col, 0);
  // A click on a border without moving leaves the width as it is.
  QTest::mouseClick(Area(), Qt::LeftButton, {}, HeadBorder(0) - QPoint(3, 0));
  EXPECT_EQ(grid_.ColWidth(0), 85);
  EXPECT_EQ(changes, 1);
}

TEST_F(GridViewInput, ADoubleClickOnAHeadBorderSizesTheColumnToItsWidestText) {
  grid_.SetCell(1, 7, "Maximilian-Ferdinand von Hohenberg");
  const QFontMetrics metrics(view_->font());
  const int expected = metrics.horizontalAdvance("Maximilian-Ferdinand von Hohenberg") +
                       metrics.horizontalAdvance("X");
  QTest::mouseDClick(Area(), Qt::LeftButton, {}, HeadBorder(1) - QPoint(1, 0));
  EXPECT_EQ(grid_.ColWidth(1), expected);
  EXPECT_EQ(grid_.ColWidth(0), 60);
  // Near the left border of column 1 it is column 0 that is sized, to its head "Nr.".
  QTest::mouseDClick(Area(), Qt::LeftButton, {}, QPoint(grid_.CellRect(1, 0).left + 1, 9));
  EXPECT_EQ(grid_.ColWidth(0),
            metrics.horizontalAdvance("Nr.") + 12 + metrics.horizontalAdvance("X"));
}

TEST_F(GridViewInput, WheelStepsGoOneRowDownAndThreeRowsUpKeepingTheCurrentCell) {
  QTest::mouseClick(Area(), Qt::LeftButton, {}, CellCenter(1, 2));
  ASSERT_EQ(grid_.Row(), 2);
  Wheel(1);
  EXPECT_EQ(grid_.TopRow(), 2);
  EXPECT_EQ(view_->verticalScrollBar()->value(), 1);
  Wheel(3);
  EXPECT_EQ(grid_.TopRow(), 5);
  Wheel(-1);
  EXPECT_EQ(grid_.TopRow(), 2);
  Wheel(-1);
  EXPECT_EQ(grid_.TopRow(), 1);
  EXPECT_EQ(grid_.Row(), 2);
  EXPECT_EQ(grid_.Col(), 1);
}

TEST_F(GridViewInput, ATypedLetterJumpsToTheNextRowStartingWithItInTheSortColumn) {
  grid_.SortOptions().sort_col = 1;
  // Names starting with M sit in rows 1, 5, 6, 10, 11, ... 26; the last one is in row 30 ("Mo30").
  QTest::mouseClick(Area(), Qt::LeftButton, {}, CellCenter(1, 1));
  QTest::keyClick(view_.get(), 'm');
  EXPECT_EQ(grid_.Row(), 5);
  QTest::keyClick(view_.get(), 'M');
  EXPECT_EQ(grid_.Row(), 6);
  grid_.SetCurrentCell(1, 30);
  QTest::keyClick(view_.get(), 'm');
  EXPECT_EQ(grid_.Row(), 1);  // wrapped to the top
  QTest::keyClick(view_.get(), 'q');
  EXPECT_EQ(grid_.Row(), 1);  // no name starts with Q
  QTest::keyClick(view_.get(), 'z');
  EXPECT_EQ(grid_.Row(), 3);
  EXPECT_EQ(grid_.Col(), 1);
}

TEST_F(GridViewInput, AJumpBelowTheViewScrollsTheRowIntoSight) {
  grid_.SortOptions().sort_col = 1;
  grid_.SetCell(1, 28, "Xaver");
  QTest::keyClick(view_.get(), 'x');
  ASSERT_EQ(grid_.Row(), 28);
  EXPECT_LE(grid_.TopRow(), 28);
  EXPECT_GT(grid_.TopRow() + grid_.VisibleRowCount(), 28);
}

// Column 2 holds check boxes.
TEST_F(GridViewInput, SpaceAndAClickToggleACheckBoxCellAndThePictureFollows) {
  grid_.OnGetCellFormat = [](SortGrid&, int col, int, GridDrawState, FormatOptions&,
                             bool& check_box, bool&, bool&) { check_box = col == 2; };
  std::vector<bool> states;
  grid_.OnSetChecked += [&states](SortGrid&, int, int, bool state) { states.push_back(state); };
  grid_.SetCell(2, 1, "true");
  // Blue pixels inside the cell of column 2, row 1 (the tick).
  const auto blue_pixels = [this] {
    const QImage image = Area()->grab().toImage();
    const GridRect cell = grid_.CellRect(2, 1);
    int count = 0;
    for (int y = cell.top; y < cell.bottom; ++y) {
      for (int x = cell.left; x < cell.right; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++count;
      }
    }
    return count;
  };
  QTest::mouseClick(Area(), Qt::LeftButton, {}, CellCenter(0, 1));
  grid_.SetCurrentCell(2, 1);
  EXPECT_GT(blue_pixels(), 0);
  QTest::keyClick(view_.get(), Qt::Key_Space);
  EXPECT_EQ(grid_.Cell(2, 1), "");
  EXPECT_EQ(blue_pixels(), 0);
  QTest::mouseClick(Area(), Qt::LeftButton, {}, CellCenter(2, 1));
  EXPECT_EQ(grid_.Cell(2, 1), "1");
  EXPECT_GT(blue_pixels(), 0);
  EXPECT_EQ(states, (std::vector<bool>{false, true}));
}

TEST_F(GridViewInput, CtrlDeleteRemovesTheCurrentRowOnlyWithExtendedKeys) {
  QTest::mouseClick(Area(), Qt::LeftButton, {}, CellCenter(0, 2));
  const std::string third = grid_.Cell(1, 3);
  QTest::keyClick(view_.get(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(grid_.RowCount(), 31);
  grid_.extended_keys = true;
  QTest::keyClick(view_.get(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(grid_.RowCount(), 31);
  QTest::keyClick(view_.get(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(grid_.RowCount(), 30);
  EXPECT_EQ(grid_.Cell(1, 2), third);
}

TEST_F(GridViewInput, CtrlAndShiftClicksSelectSeveralRows) {
  grid_.SetMultiSelect(true);
  QTest::mouseClick(Area(), Qt::LeftButton, {}, CellCenter(0, 2));
  QTest::mouseClick(Area(), Qt::LeftButton, Qt::ControlModifier, CellCenter(0, 4));
  EXPECT_EQ(grid_.SelectedRows(), (std::vector<std::string>{"2", "4"}));
  const QImage image = Area()->grab().toImage();
  const QColor highlight = view_->palette().color(QPalette::Highlight);
  EXPECT_EQ(image.pixelColor(CellCenter(2, 2) + QPoint(20, 0)), highlight);
  EXPECT_NE(image.pixelColor(CellCenter(2, 3) + QPoint(20, 0)), highlight);
  EXPECT_EQ(image.pixelColor(CellCenter(2, 4) + QPoint(20, 0)), highlight);

  QTest::mouseClick(Area(), Qt::LeftButton, {}, CellCenter(0, 3));
  QTest::keyPress(view_.get(), Qt::Key_Shift, Qt::ShiftModifier);
  QTest::mouseClick(Area(), Qt::LeftButton, Qt::ShiftModifier, CellCenter(0, 6));
  QTest::keyRelease(view_.get(), Qt::Key_Shift);
  EXPECT_EQ(grid_.SelectedRows(), (std::vector<std::string>{"3", "4", "5", "6"}));
}

// Column 2 holds combo boxes offering three towns.
TEST_F(GridViewInput, AComboBoxCellsListIsChosenFromByKeysAndByMouse) {
  grid_.OnGetCellFormat = [](SortGrid&, int col, int, GridDrawState, FormatOptions&, bool&,
                             bool& combo_box, bool&) { combo_box = col == 2; };
  grid_.OnGetComboBox = [](SortGrid&, int, int, std::vector<std::string>& entries, int&, int&,
                           bool&) {
    entries = {"Wien", "Graz", "Linz"};
  };
  std::vector<std::string> chosen;
  grid_.OnSetComboBox += [&chosen](SortGrid&, int, int row, const std::string& text) {
    chosen.push_back(std::to_string(row) + " " + text);
  };
  grid_.SetCell(2, 1, "Linz");
  QTest::mouseClick(Area(), Qt::LeftButton, {}, CellCenter(2, 1));
  QListWidget* list = view_->ComboList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "Graz");
  EXPECT_EQ(list->currentItem()->text(), "Linz");
  const GridRect cell = grid_.CellRect(2, 1);
  // 2 pixels right of and 1 below the cell's corner, on the grid's window.
  EXPECT_EQ(list->geometry().topLeft(),
            Area()->mapTo(view_->window(), QPoint(cell.left + 2, cell.top + 1)));
  EXPECT_EQ(list->width(), cell.right - cell.left + 1);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(grid_.Cell(2, 1), "Wien");

  grid_.SetCurrentCell(2, 3);
  QTest::keyClick(view_.get(), Qt::Key_Space);
  ASSERT_TRUE(list->isVisible());
  const QRect first = list->visualItemRect(list->item(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(grid_.Cell(2, 3), "Graz");
  EXPECT_EQ(chosen, (std::vector<std::string>{"1 Wien", "3 Graz"}));
}

// In editing mode, an arrow key into a combo box cell opens its list over that cell; the current
// cell stays where it was.
TEST_F(GridViewInput, MovingIntoAComboBoxCellWhileEditingOpensItsList) {
  grid_.OnGetCellFormat = [](SortGrid&, int col, int, GridDrawState, FormatOptions&, bool&,
                             bool& combo_box, bool&) { combo_box = col == 2; };
  grid_.OnGetComboBox = [](SortGrid&, int, int, std::vector<std::string>& entries, int&, int&,
                           bool&) {
    entries = {"Wien", "Graz", "Linz"};
  };
  grid_.SetEditorMode(true);
  ASSERT_TRUE(grid_.SetCurrentCell(1, 1));
  EXPECT_EQ(view_->ComboList(), nullptr);
  QTest::keyClick(view_.get(), Qt::Key_Right);
  QListWidget* list = view_->ComboList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  const GridRect cell = grid_.CellRect(2, 1);
  EXPECT_EQ(list->geometry().topLeft(),
            Area()->mapTo(view_->window(), QPoint(cell.left + 2, cell.top + 1)));
  EXPECT_EQ(grid_.Col(), 1);
}

// The vertical bar pages by a screen of rows; with proportional bars its page step is
// round((visible rows + 1) / RowCount x (maximum - minimum + 1)), recomputed when the property is
// set and when the row count changes.
TEST_F(GridViewInput, ProportionalScrollBarsSetThePageStepOfTheBar) {
  QScrollBar* bar = view_->verticalScrollBar();
  ASSERT_EQ(grid_.VisibleRowCount(), 8);
  EXPECT_EQ(bar->pageStep(), 8);
  grid_.SetProportionalScrollBars(true);
  EXPECT_EQ(bar->maximum() - bar->minimum() + 1, 23);
  EXPECT_EQ(bar->pageStep(), 7);  // round(9 / 31 x 23) = round(6.68)
  grid_.SetRowCount(301);
  EXPECT_EQ(bar->maximum() - bar->minimum() + 1, 293);
  EXPECT_EQ(bar->pageStep(), 9);  // round(9 / 301 x 293) = round(8.76)
  grid_.SetProportionalScrollBars(false);
  EXPECT_EQ(bar->pageStep(), 8);
}

// A dragged row carries its cells as tab-separated text. The target grid's OnDragOver and
// OnDragDrop decide where it may land and what happens; a grid without them (as the protocol)
// takes no drop and stays as it was.
TEST_F(GridViewInput, ADraggedRowCarriesItsCellsAndTheTargetsHandlersDecideTheDrop) {
  const std::unique_ptr<QMimeData> mime(view_->RowDragMimeData(3));
  EXPECT_EQ(mime->text(), "28\tZeno3\tOrt");
  struct Case {
    bool handlers;
    int row;
    bool taken;
  };
  for (const Case c : {Case{true, 5, true}, Case{true, 0, false}, Case{false, 5, false}}) {
    SCOPED_TRACE(c.handlers);
    SCOPED_TRACE(c.row);
    grid_.OnDragOver = nullptr;
    grid_.OnDragDrop = nullptr;
    if (c.handlers) {
      grid_.OnDragOver = [](SortGrid&, const SortGrid::RowDrag&, GridCoord target, bool& accept) {
        accept = target.row >= 1;
      };
      grid_.OnDragDrop = [](SortGrid& grid, const SortGrid::RowDrag& drag, GridCoord target) {
        grid.SetRowTexts(target.row, drag.texts);
      };
    }
    const std::vector<std::string> before = grid_.RowTexts(5);
    const QPoint at = CellCenter(1, c.row);
    // The toolkit hands moves and the drop only to the widget that took the drag's entry.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(Area(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.taken);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::NoButton, {});
    QApplication::sendEvent(Area(), &drop);
    EXPECT_EQ(drop.isAccepted(), c.taken);
    EXPECT_EQ(grid_.RowTexts(5),
              c.taken ? (std::vector<std::string>{"28", "Zeno3", "Ort"}) : before);
  }
}

}  // namespace
}  // namespace bz::app::test
