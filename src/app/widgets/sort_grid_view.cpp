/*
 * Puts a SortGrid on screen as a scroll area. The grid owns cells, selection, sorting, layout and
 * drawing plans; this view forwards mouse, keyboard, wheel, focus and drag events to it and paints
 * whatever the grid plans. The vertical bar mirrors the grid's top row minus one, because row 0 is
 * the head row. One QLineEdit is placed over the edited cell and follows it when the grid updates,
 * resizes or deletes rows, and a QListWidget on the window serves combo box cells. Most handlers
 * end with Refresh, which recomputes the bars, moves the editor and repaints.
 */
#include "widgets/sort_grid_view.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include "widgets/qt_color.h"

namespace bz::app {

namespace {

// Any other button, including extra ones, counts as left.
GridMouseButton ToGridButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton:
      return GridMouseButton::kRight;
    case Qt::MiddleButton:
      return GridMouseButton::kMiddle;
    default:
      return GridMouseButton::kLeft;
  }
}

// Sorts keys for the multi-selection into three kinds: Shift alone, the keys that move the current
// cell, and everything else.
SelectionKey SelectionKeyOf(int key) {
  switch (key) {
    case Qt::Key_Shift:
      return SelectionKey::Shift;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return SelectionKey::Navigation;
    default:
      return SelectionKey::Other;
  }
}

// A printable character typed without Ctrl or Alt.
bool IsTypedCharacter(const QKeyEvent& event) {
  // Shortcuts are not typed letters, so they go to the default key handling instead of the
  // first-letter jump.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const QString text = event.text();
  return !text.isEmpty() && text.at(0).isPrint();
}

// The row number of a row dragged from one of the program's grids.
const QString kGridRowFormat = QStringLiteral("application/x-bergzeit2x-grid-row");

// GridRect's right and bottom are exclusive while QRect's are inclusive, hence the minus one: left
// 10 and right 30 give a 20 pixel wide QRect.
QRect ToQRect(const GridRect& r) {
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The 8 x 7 etched arrow of the sorted column's head, cut to the given width.
void DrawSortMark(QPainter& painter, const SortMarkPlacement& mark) {
  const QRect area = ToQRect(mark.rect);
  painter.save();
  // The clip cuts the arrow off when the column is narrower than the mark.
  painter.setClipRect(area);
  const int x = area.left();
  const int y = area.top();
  QPolygon triangle;
  if (mark.points_up) {
    triangle << QPoint(x + 3, y) << QPoint(x + 7, y + 6) << QPoint(x, y + 6);
  } else {
    triangle << QPoint(x, y) << QPoint(x + 7, y) << QPoint(x + 3, y + 6);
  }
  painter.setPen(QColor(128, 128, 128));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolygon(triangle);
  // White edges on the lower right over the grey outline give the etched look.
  painter.setPen(Qt::white);
  if (mark.points_up) {
    painter.drawLine(x + 4, y + 1, x + 7, y + 6);
    painter.drawLine(x, y + 6, x + 7, y + 6);
  } else {
    painter.drawLine(x + 7, y, x + 4, y + 5);
  }
  painter.restore();
}

// The 10 x 10 check box: white box, black frame and, when checked, a blue tick; cut to the width.
void DrawCheckBox(QPainter& painter, const GridRect& area, bool checked) {
  painter.save();
  painter.setClipRect(ToQRect(area));
  // The box stands at the area's top left; the clip hides any part beyond a narrow column.
  const QRect box(area.left, area.top, 10, 10);
  painter.fillRect(box, Qt::white);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen outline reaches one pixel past a QRect's right and bottom, so the shrink keeps
  // the frame inside the 10 x 10 box.
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  if (checked) {
    painter.setPen(QPen(QColor(0, 0, 255), 2));
    painter.drawPolyline(
        QPolygon({QPoint(area.left + 2, area.top + 5), QPoint(area.left + 4, area.top + 7),
                  QPoint(area.left + 8, area.top + 2)}));
  }
  painter.restore();
}

// Raised or lowered cell edges: the highlight colour left and top, the shadow right and bottom.
void DrawBevel(QPainter& painter, const QRect& rect, const FormatOptions& format) {
  painter.setPen(ToQColor(format.highlight_color));
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.setPen(ToQColor(format.shadow_color));
  painter.drawLine(rect.topRight(), rect.bottomRight());
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

// The 16 x 16 button of a combo box cell (a down arrow) or an ellipsis cell (three dots).
void DrawCellButton(QPainter& painter, const GridRect& area, CellDrawPlan::CellButton button) {
  const QRect rect = ToQRect(area);
  painter.save();
  painter.setClipRect(rect);
  // The face sits flush at the cell's exclusive right edge: right 100 gives a face from 84 to 99.
  const QRect face(area.right - 16, area.top, 16, 16);
  painter.fillRect(face, ToQColor(ColorRef::Sys(SystemColor::ButtonFace)));
  painter.setPen(ToQColor(ColorRef::Sys(SystemColor::ButtonHighlight)));
  painter.drawLine(face.topLeft(), face.topRight());
  painter.drawLine(face.topLeft(), face.bottomLeft());
  painter.setPen(ToQColor(ColorRef::Sys(SystemColor::ButtonShadow)));
  painter.drawLine(face.topRight(), face.bottomRight());
  painter.drawLine(face.bottomLeft(), face.bottomRight());
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  const int x = face.left();
  const int y = face.top();
  if (button == CellDrawPlan::CellButton::DropDown) {
    painter.drawPolygon(
        QPolygon({QPoint(x + 4, y + 6), QPoint(x + 12, y + 6), QPoint(x + 8, y + 10)}));
  } else {
    // Three 2 x 2 dots, 4 pixels apart, at x + 3, 7 and 11.
    for (int dot = 0; dot < 3; ++dot) painter.drawRect(x + 3 + dot * 4, y + 10, 2, 2);
  }
  painter.restore();
}

}  // namespace

SortGridView::SortGridView(SortGrid& grid, QWidget* parent)
    : QAbstractScrollArea(parent), grid_(grid) {
  // The horizontal bar is never shown; UpdateScrollRange still keeps its page step in line with
  // the grid.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(true);
  QFont font("Liberation Sans");
  font.setPixelSize(15);
  setFont(font);
  grid_.SetDefaultRowHeight(19);
  // The grid reports viewport coordinates, so the menu point is mapped from the viewport to the
  // screen.
  grid_.OnPopupMenu += [this](SortGrid&, int x, int y) {
    emit popupRequested(viewport()->mapToGlobal(QPoint(x, y)));
  };
  // The editor stands on a racer's row, not on a row number: while a start adds a row or a stop
  // ranks the rows, the grid keeps the edited cell on that row and the editor goes with it, with
  // its text, caret and focus, so the operator can type on.
  const QPointer<SortGridView> view(this);
  // The guard keeps these handlers from reaching the view once it has been destroyed while the
  // grid lives on.
  grid_.OnEndUpdate += [view](SortGrid&) {
    if (view) view->FollowEditedCell();
  };
  grid_.OnSizeChanged += [view](SortGrid&, int, int) {
    if (view) view->FollowEditedCell();
  };
  grid_.OnRowDelete += [view](SortGrid&, int) {
    if (view) view->FollowEditedCell();
  };
  grid_.OnComboListWanted += [view](SortGrid&, int col, int row) {
    if (view) view->ShowComboList(col, row);
  };
  // One handler serves all three events, since each can change how many rows fit and what the page
  // sizes are.
  auto recompute_bars = [view](SortGrid&) {
    if (view) view->UpdateScrollRange();
  };
  grid_.OnScrollBarsChanged += recompute_bars;
  grid_.OnRowHeightsChanged += recompute_bars;
  grid_.OnColumnWidthsChanged += recompute_bars;
  // Drops arrive at the viewport, the widget under the mouse, so it accepts them as well as the
  // scroll area.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

void SortGridView::Refresh() {
  // The scroll range goes first because it hands the grid the viewport size, on which the edited
  // cell's rectangle depends.
  UpdateScrollRange();
  FollowEditedCell();
  viewport()->update();
}

void SortGridView::UpdateScrollRange() {
  grid_.SetClientSize(viewport()->width(), viewport()->height());
  // Only RowCount - 1 rows scroll, below the head: 50 rows (49 data rows) with 10 visible give a
  // range of 0 to 39.
  const int data_rows = grid_.RowCount() - 1;
  // Clamped to 1 so a viewport too short for one full row still leaves the last row reachable.
  const int visible = std::max(1, grid_.VisibleRowCount());
  QScrollBar* bar = verticalScrollBar();
  // The blocker keeps these changes from reaching scrollContentsBy, so the grid's top row is only
  // mirrored here, never written back.
  const QSignalBlocker block(bar);
  bar->setRange(0, std::max(0, data_rows - visible));
  // When the grid has no page size for this range, the visible row count is the page step.
  bar->setPageStep(grid_.VerticalPageSize(bar->minimum(), bar->maximum()).value_or(visible));
  bar->setValue(grid_.TopRow() - 1);
  QScrollBar* horizontal = horizontalScrollBar();
  const QSignalBlocker block_horizontal(horizontal);
  horizontal->setPageStep(grid_.HorizontalPageSize(horizontal->minimum(), horizontal->maximum())
                              .value_or(horizontal->pageStep()));
}

void SortGridView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The client size goes in before the grid width and FillLastColumn, so the last column is
  // stretched against the new size.
  grid_.SetClientSize(viewport()->width(), viewport()->height());
  grid_.SetGridWidth(width());
  grid_.FillLastColumn();
  emit viewportResized(viewport()->width());
  Refresh();
}

void SortGridView::scrollContentsBy(int, int) {
  // Both deltas are ignored: the bar value alone gives the position, and value 0 means top row 1,
  // just under the head.
  grid_.SetTopRow(verticalScrollBar()->value() + 1);
  FollowEditedCell();
  viewport()->update();
}

void SortGridView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // The grid counts as focused while its own editor holds the focus, so drawing state sees no
  // focus change during an edit.
  grid_.has_focus = hasFocus() || (editor_ && editor_->hasFocus());
  grid_.SetClientSize(viewport()->width(), viewport()->height());
  const QFontMetrics metrics(font());
  // Lets the grid measure text in the view's font, to place and cut cell text, without knowing Qt.
  const TextWidthFunc measure = [&metrics](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  };
  painter.fillRect(viewport()->rect(), ToQColor(grid_.color));
  const QColor line_color(192, 192, 192);

  // Only what reaches into the viewport is planned, each rectangle positioned once.
  const GridLayout layout = grid_.VisibleLayout();
  for (const GridLayout::Line& row_line : layout.rows) {
    const int row = row_line.index;
    for (const GridLayout::Line& col_line : layout.cols) {
      const int col = col_line.index;
      const GridRect cell = layout.CellRect(col_line, row_line);
      // Cells cut down to nothing by the viewport edge are skipped.
      if (cell.right <= cell.left || cell.bottom <= cell.top) continue;
      const QRect rect = ToQRect(cell);
      const GridDrawState state = grid_.DrawStateOf(col, row);
      const CellDrawPlan plan =
          grid_.PlanCellDraw(col, row, state, measure, metrics.height(), cell);
      // A fill-only plan paints just the cell's brush: no text, lines, bevel or button.
      if (plan.fill_only) {
        painter.fillRect(rect, ToQColor(plan.format.brush_color));
        continue;
      }
      QColor brush = ToQColor(plan.format.brush_color);
      QColor text = ToQColor(plan.format.font_color);
      // Palette selection colours replace the cell's own, except in the head row.
      if (plan.selected && row > 0) {
        brush = palette().color(QPalette::Highlight);
        text = palette().color(QPalette::HighlightedText);
      }
      painter.fillRect(rect, brush);
      if (plan.sort_mark.visible) DrawSortMark(painter, plan.sort_mark);
      if (plan.check_box) DrawCheckBox(painter, plan.check_box_rect, plan.checked);
      if (!plan.format.hide_text) {
        QFont cell_font = font();
        cell_font.setBold(plan.format.font_bold);
        painter.setFont(cell_font);
        painter.setPen(text);
        painter.save();
        painter.setClipRect(rect);
        // text_y is the top of the text; adding the ascent gives the baseline that drawText
        // expects.
        painter.drawText(QPoint(plan.text_x, plan.text_y + metrics.ascent()),
                         QString::fromStdString(plan.text));
        painter.restore();
      }
      // Head cells never get the bevel.
      if (row > 0 && plan.format.bevel_style != CellBevelStyle::kNone) {
        DrawBevel(painter, rect, plan.format);
      }
      if (plan.button != CellDrawPlan::CellButton::None) {
        DrawCellButton(painter, plan.button_rect, plan.button);
      }
      painter.setPen(line_color);
      // Grid lines run on the first pixel past each cell's inclusive right and bottom edges.
      painter.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
      painter.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
      // The dotted frame marks the focused selected cell, in the text colour so it shows on the
      // highlight.
      if (plan.selected && row > 0 && state.focused) {
        painter.setPen(QPen(text, 1, Qt::DotLine));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
      }
    }
  }
}

void SortGridView::mousePressEvent(QMouseEvent* event) {
  // Any open edit is stored before the press can move the current cell.
  CommitEditor();
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = event->position().toPoint();
  const GridCoord cell = grid_.MouseCoord(pos.x(), pos.y());
  grid_.MouseDown(ToGridButton(event->button()), cell);
  // Resize and row-drag state are cleared on every press; only a left press on a column border
  // picks a column to resize.
  resized_col_ = -1;
  dragging_row_ = false;
  if (event->button() == Qt::LeftButton) {
    resized_col_ = grid_.ResizedColumnAt(cell, pos.x());
    if (resized_col_ >= 0) {
      resize_start_x_ = pos.x();
      resize_start_width_ = grid_.ColWidth(resized_col_);
    }
  }
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool shift = modifiers & Qt::ShiftModifier;
  // A false result means the multi-selection took the press, and then the current cell is left
  // alone.
  const bool own_press = grid_.MultiSelectPress(ToGridButton(event->button()), shift,
                                                modifiers & Qt::ControlModifier, cell);
  // Only a left press on a data cell goes on; the head row, other buttons and clicks outside the
  // cells drop any pending drag.
  if (event->button() == Qt::LeftButton && cell.row >= 1 && cell.col >= 0) {
    if (!own_press) {
      // The multi-selection took the press.
    } else if (shift && grid_.MultiSelect() && grid_.range_select) {
      grid_.ExtendSelectionTo(cell.col, cell.row);
    } else if (grid_.SetCurrentCell(cell.col, cell.row) && grid_.EditorMode()) {
      OpenEditor(cell.col, cell.row);
    }
    // The press point is kept so that a later move can tell whether a row drag has begun.
    grid_.NoteDragPress(cell, pos.x(), pos.y());
  } else {
    grid_.ForgetDragPress();
  }
  viewport()->update();
}

void SortGridView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (resized_col_ >= 0) {
    // The width follows the mouse from where the press started and never goes below 0: width 80
    // pressed at x 200 and moved to 170 gives 50.
    grid_.SetColWidth(resized_col_, std::max(0, resize_start_width_ + pos.x() - resize_start_x_));
    // Refresh on every move keeps the bars and the editor in line while the column changes.
    Refresh();
    return;
  }
  // A drag starts only with the left button alone held and once the grid's DragStartsAt agrees for
  // this point.
  if (event->buttons() == Qt::LeftButton && grid_.DragStartsAt(pos.x(), pos.y())) {
    CommitEditor();
    // Set before the drag runs, so the release that ends it is not taken for a click.
    dragging_row_ = true;
    const int row = grid_.MouseDownCell().row;
    emit rowDragStarted(row);
    StartRowDrag(row);
  }
}

void SortGridView::mouseReleaseEvent(QMouseEvent* event) {
  grid_.ForgetDragPress();
  if (resized_col_ >= 0) {
    // A border press resizes; it never sorts, wherever the mouse ends.
    const bool changed = grid_.ColWidth(resized_col_) != resize_start_width_;
    resized_col_ = -1;
    // Listeners hear of the resize only when the width ended up different from where it started.
    if (changed) grid_.OnColumnWidthsChanged(grid_);
    Refresh();
    return;
  }
  if (dragging_row_) {
    // The release ends the row drag: no head-click sort, no popup.
    dragging_row_ = false;
    Refresh();
    return;
  }
  const QPoint pos = event->position().toPoint();
  const GridCoord cell = grid_.MouseCoord(pos.x(), pos.y());
  const GridCoord pressed = grid_.MouseDownCell();
  grid_.MouseUp(ToGridButton(event->button()), cell, pos.x(), pos.y());
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  grid_.MultiSelectRelease(ToGridButton(event->button()), modifiers & Qt::ShiftModifier,
                           modifiers & Qt::ControlModifier, cell);
  // The special cell action fires only when press and release fall on the same data cell.
  if (event->button() == Qt::LeftButton && cell.row >= 1 && cell.col >= 0 && cell == pressed) {
    grid_.SpecialCellAction(cell.col, cell.row, pos.x());
  }
  // Validation runs only while the grid itself has the focus, which is not the case once the press
  // has opened the editor.
  if (hasFocus()) grid_.ValidateCell();
  Refresh();
}

void SortGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const GridCoord cell = grid_.MouseCoord(pos.x(), pos.y());
  // AutoSizedColumnAt returns -1 where no column is to be sized, and other buttons never size.
  const int sized = event->button() == Qt::LeftButton ? grid_.AutoSizedColumnAt(cell, pos.x()) : -1;
  if (sized >= 0) {
    const QFontMetrics normal(font());
    QFont bold_font = font();
    bold_font.setBold(true);
    const QFontMetrics bold(bold_font);
    // The grid asks for each text's width in the normal or the bold font, so both sets of metrics
    // are ready.
    grid_.AutoSizeColumn(sized, true, [&normal, &bold](const std::string& text, bool is_bold) {
      return (is_bold ? bold : normal).horizontalAdvance(QString::fromStdString(text));
    });
    Refresh();
  }
  // A double click also counts as a press, so it selects and may open the editor like a single
  // click.
  mousePressEvent(event);
}

void SortGridView::wheelEvent(QWheelEvent* event) {
  // Deltas add up so a fine-grained wheel steps once per full 120 units: three turns of 40 give
  // one step, and any remainder waits for the next event.
  wheel_delta_ += event->angleDelta().y();
  while (wheel_delta_ <= -120) {
    grid_.WheelStepDown();
    wheel_delta_ += 120;
  }
  while (wheel_delta_ >= 120) {
    grid_.WheelStepUp();
    wheel_delta_ -= 120;
  }
  event->accept();
  Refresh();
}

void SortGridView::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  // Insert and Delete go to the grid first; when it does not handle them they carry on as ordinary
  // keys.
  if (event->key() == Qt::Key_Insert || event->key() == Qt::Key_Delete) {
    const GridKey key = event->key() == Qt::Key_Insert ? GridKey::Insert : GridKey::Delete;
    if (grid_.ExtendedKeyPress(key, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier,
                               modifiers & Qt::AltModifier)) {
      Refresh();
      return;
    }
  }
  // Auto-repeats of a held Shift are not reported again, so the multi-selection sees a single
  // Shift press.
  if (!event->isAutoRepeat() || event->key() != Qt::Key_Shift) {
    grid_.MultiSelectKeyPress(SelectionKeyOf(event->key()), modifiers & Qt::ShiftModifier);
  }
  int col = grid_.Col();
  int row = grid_.Row();
  switch (event->key()) {
    case Qt::Key_Up:
      // The arrow keys only work out the target here; clamping and moving follow after the switch.
      --row;
      break;
    case Qt::Key_Down:
      ++row;
      break;
    case Qt::Key_Left:
      --col;
      break;
    case Qt::Key_Right:
      ++col;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      grid_.ValidateCell();
      // In editor mode Enter reopens an editor on whatever cell is current after validation.
      if (grid_.EditorMode()) OpenEditor(grid_.Col(), grid_.Row());
      Refresh();
      return;
    default:
      if (IsTypedCharacter(*event)) {
        if (grid_.JumpToFirstLetter(event->text().toStdString())) {
          // The protocol selects a row by program instead of letting the cell move; the row the
          // jump found is brought into view either way.
          grid_.ScrollToCell(grid_.LeftCol(), grid_.Row());
        }
        Refresh();
        return;
      }
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  // Rows stay in 1 to RowCount - 1 under the head row, so Up on row 1 stays on row 1.
  row = std::clamp(row, 1, grid_.RowCount() - 1);
  col = std::clamp(col, 0, grid_.ColCount() - 1);
  // Shift with range selection extends the selection instead of moving the current cell.
  if (grid_.MultiSelect() && grid_.range_select && (modifiers & Qt::ShiftModifier)) {
    grid_.ExtendSelectionTo(col, row);
  } else {
    grid_.SetCurrentCell(col, row);
  }
  // Into sight goes the cell that is current now: a refused cell (a combo box cell whose list just
  // opened over it) must not scroll the list away from it.
  grid_.ScrollToCell(grid_.Col(), grid_.Row());
  Refresh();
}

void SortGridView::keyReleaseEvent(QKeyEvent* event) {
  // Space acts on release on the current cell, with no x position, since no mouse point is
  // involved.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    grid_.SpecialCellAction(grid_.Col(), grid_.Row(), std::nullopt);
    Refresh();
    return;
  }
  if (!event->isAutoRepeat()) {
    grid_.MultiSelectKeyRelease(SelectionKeyOf(event->key()),
                                event->modifiers() & Qt::ShiftModifier);
    Refresh();
  }
  QAbstractScrollArea::keyReleaseEvent(event);
}

void SortGridView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // entered_ stays set while the focus is in the grid's own editor, so coming back from it does
  // not remember the cell again.
  if (!entered_) {
    entered_ = true;
    grid_.RememberCell();
  }
}

void SortGridView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // The focus moving into the grid's own editor does not leave the grid.
  if (editor_ && QApplication::focusWidget() == editor_) return;
  CommitEditor();
  grid_.ValidateCell();
  entered_ = false;
}

bool SortGridView::viewportEvent(QEvent* event) {
  // Focus changes repaint the viewport so the focus-dependent drawing in paintEvent is brought up
  // to date.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) viewport()->update();
  return QAbstractScrollArea::viewportEvent(event);
}

// The plain text, the row's cells joined by tabs, serves any drop target; the private format
// carries the row number for the program's own grids.
QMimeData* SortGridView::RowDragMimeData(int row) const {
  auto* mime = new QMimeData;
  QStringList cells;
  for (const std::string& text : grid_.RowTexts(row)) cells << QString::fromStdString(text);
  mime->setText(cells.join(QLatin1Char('\t')));
  mime->setData(kGridRowFormat, QByteArray::number(row));
  return mime;
}

void SortGridView::StartRowDrag(int row) {
  // The head row and rows out of range start no drag.
  if (row < 1 || row >= grid_.RowCount()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(RowDragMimeData(row));
  // Runs the toolkit's drag until the drop; the grids' OnDragOver and OnDragDrop decide.
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// Foreign data fills only texts, one entry per tab-separated cell; source_grid and source_row keep
// RowDrag's defaults.
SortGrid::RowDrag SortGridView::RowDragOf(const QDropEvent& event) {
  SortGrid::RowDrag drag;
  const QMimeData* mime = event.mimeData();
  if (!mime) return drag;
  if (mime->hasText()) {
    for (const QString& cell : mime->text().split(QLatin1Char('\t'))) {
      drag.texts.push_back(cell.toStdString());
    }
  }
  // Only a drag that this program runs names its grid; a row number alone names nothing.
  const auto* source = qobject_cast<const SortGridView*>(event.source());
  if (source && mime->hasFormat(kGridRowFormat)) {
    drag.source_grid = &source->grid_;
    // toInt gives 0 for data that is not a number.
    drag.source_row = mime->data(kGridRowFormat).toInt();
  }
  return drag;
}

void SortGridView::dragEnterEvent(QDragEnterEvent* event) {
  // An enter is judged like a move, so a drag the grid refuses on entering gets no further moves
  // or drop here.
  dragMoveEvent(event);
}

void SortGridView::dragMoveEvent(QDragMoveEvent* event) {
  const QPoint pos = event->position().toPoint();
  // The grid decides from the row data and the point; accepting keeps the proposed move or copy.
  if (grid_.DragOver(RowDragOf(*event), pos.x(), pos.y())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void SortGridView::dropEvent(QDropEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (grid_.DragDrop(RowDragOf(*event), pos.x(), pos.y())) {
    event->acceptProposedAction();
    Refresh();
  } else {
    event->ignore();
  }
}

void SortGridView::OpenEditor(int col, int row) {
  // There is at most one editor: any open one is closed, and its cell edit ended, first.
  CloseEditor();
  const GridRect cell = grid_.CellRect(col, row);
  // A cell with no width gets no editor.
  if (cell.right <= cell.left) return;
  grid_.BeginCellEdit(col, row);
  // The grid may refuse the edit, leaving EditedCell empty, and then nothing opens.
  if (!grid_.EditedCell()) return;
  editor_ = new QLineEdit(viewport());
  editor_->setFrame(false);
  editor_->setFont(font());
  editor_->setGeometry(ToQRect(cell));
  editor_->setText(QString::fromStdString(grid_.Cell(col, row)));
  // All text is selected so the first key typed replaces it.
  editor_->selectAll();
  // Enter ends the edit here and goes no further: the grid's own Enter would open an editor on
  // the current cell, which a start or a stop may have moved to another racer's row.
  editor_->installEventFilter(this);
  // editingFinished also arrives when the editor loses the focus, not only on Enter.
  connect(editor_, &QLineEdit::editingFinished, this, [this] {
    CommitEditor();
    if (!hasFocus()) {
      // The focus left the grid from its editor.
      grid_.ValidateCell();
      entered_ = false;
    }
  });
  // Every keystroke reaches the cell at once, in the row the editor stands on now.
  connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Empty once the edit has ended, and then the keystroke is not stored.
    if (const std::optional<GridCoord> edited = grid_.EditedCell()) {
      StoreEditedText(edited->col, edited->row, text.toStdString());
    }
  });
  editor_->show();
  // focusOutEvent sees the focus go to the editor and keeps the grid entered.
  editor_->setFocus();
}

void SortGridView::CommitEditor() {
  if (!editor_) return;
  // Text and edited cell are read before CloseEditor ends the cell edit and schedules the editor
  // for deletion.
  const std::string text = editor_->text().toStdString();
  const std::optional<GridCoord> edited = grid_.EditedCell();
  CloseEditor();
  if (edited) StoreEditedText(edited->col, edited->row, text);
  viewport()->update();
}

void SortGridView::StoreEditedText(int col, int row, const std::string& text) {
  // Unchanged text neither marks the grid modified nor reaches listeners, so a commit after
  // keystrokes already stored does nothing more.
  if (text == grid_.Cell(col, row)) return;
  grid_.SetModified(true);
  // A connected cellEdited handler takes over storing the text; without one the text goes straight
  // into the cell.
  if (isSignalConnected(QMetaMethod::fromSignal(&SortGridView::cellEdited))) {
    emit cellEdited(col, row, text);
  } else {
    grid_.SetCell(col, row, text);
  }
}

void SortGridView::ShowComboList(int col, int row) {
  const QFontMetrics metrics(font());
  const std::optional<ComboListPlan> plan = grid_.PlanComboList(col, row, metrics.height());
  // With no plan for this cell, an open list is hidden.
  if (!plan) {
    if (combo_list_) combo_list_->hide();
    return;
  }
  if (!combo_list_) {
    // Parented to the window, with its position mapped into window coordinates, so it can reach
    // past the grid's edges.
    combo_list_ = new QListWidget(window());
    combo_list_->setObjectName("comboList");
    combo_list_->setFocusPolicy(Qt::ClickFocus);  // never reached by Tab
    // Both are filtered: keys and focus arrive at the list itself, mouse releases at its viewport.
    combo_list_->installEventFilter(this);
    combo_list_->viewport()->installEventFilter(this);
  }
  // The cell is remembered so the choice goes to it even if the current cell moves meanwhile.
  combo_col_ = col;
  combo_row_ = row;
  combo_list_->setFont(font());
  combo_list_->clear();
  for (const std::string& entry : plan->entries) {
    combo_list_->addItem(QString::fromStdString(entry));
  }
  combo_list_->setCurrentRow(plan->selected_index);
  // The plan's rectangle is in viewport coordinates; it is mapped to the window and sized from its
  // exclusive right and bottom.
  const QPoint at = viewport()->mapTo(window(), QPoint(plan->rect.left, plan->rect.top));
  combo_list_->setGeometry(at.x(), at.y(), plan->rect.right - plan->rect.left,
                           plan->rect.bottom - plan->rect.top);
  combo_list_->show();
  combo_list_->raise();
  combo_list_->setFocus();
}

void SortGridView::ChooseFromComboList() {
  if (!combo_list_ || !combo_list_->isVisible()) return;
  QListWidgetItem* item = combo_list_->currentItem();
  // With no current item the list closes without choosing anything.
  const std::string entry = item ? item->text().toStdString() : std::string();
  // Hidden before the focus moves: the list's resulting focus-out calls this again, and the
  // visibility check at the top ends that call.
  combo_list_->hide();
  setFocus();
  if (item) grid_.ChooseComboEntry(combo_col_, combo_row_, entry);
  viewport()->update();
}

bool SortGridView::eventFilter(QObject* watched, QEvent* event) {
  if (editor_ && watched == editor_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Returning true keeps the key from both the editor and the grid's keyPressEvent.
      CommitEditor();
      grid_.ValidateCell();
      setFocus();
      return true;
    }
  }
  if (combo_list_ && (watched == combo_list_ || watched == combo_list_->viewport())) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease && watched == combo_list_->viewport()) {
      // The press already made the entry under the mouse current.
      ChooseFromComboList();
      return true;
    }
    if (type == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        ChooseFromComboList();
        return true;
      }
    }
    // Losing the focus to anything else also takes the current entry; the event still goes on to
    // the list.
    if (type == QEvent::FocusOut && watched == combo_list_) ChooseFromComboList();
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

void SortGridView::CloseEditor() {
  // The grid's edit ends even when no editor widget is open.
  grid_.EndCellEdit();
  if (!editor_) return;
  QLineEdit* editor = editor_;
  // Cleared first, so focus events raised by hiding the widget find no editor.
  editor_ = nullptr;
  editor->disconnect(this);  // its last focus change reports nothing more
  // The keyboard stays with the grid rather than wandering to the next widget.
  if (editor->hasFocus()) setFocus();
  editor->hide();
  // Deleted later because this can run from inside the editor's own editingFinished handler.
  editor->deleteLater();
}

void SortGridView::FollowEditedCell() {
  if (!editor_) return;
  const std::optional<GridCoord> edited = grid_.EditedCell();
  if (!edited) {
    CloseEditor();  // its row was removed
    return;
  }
  const GridRect cell = grid_.CellRect(edited->col, edited->row);
  // A cell that still has area gets the editor on top of it.
  if (cell.right > cell.left && cell.bottom > cell.top) {
    editor_->setGeometry(ToQRect(cell));
  } else {
    // Scrolled away: out of sight but still shown, so it keeps the focus and every key.
    editor_->move(-editor_->width() - 10, -editor_->height() - 10);
  }
}

}  // namespace bz::app
