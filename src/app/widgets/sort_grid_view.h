#pragma once

#include <QAbstractScrollArea>
#include <functional>

#include "controls/sort_grid.h"

class QLineEdit;
class QMimeData;
class QDropEvent;
class QListWidget;

namespace bz::app {

// The protocol grid on screen: paints the visible part of the core grid (head
// row with the fitted texts and the sort mark), feeds clicks, wheel steps and
// typed characters through the grid's rules, resizes columns by their head
// borders, starts row drags and edits cells in place where the grid allows it.
class SortGridView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit SortGridView(SortGrid& grid, QWidget* parent = nullptr);

  SortGrid& Grid() { return grid_; }
  // After the grid's cells, rows or widths changed.
  void Refresh();
  // Ends an edit in place: what was typed goes into its cell and the editor closes.
  void FinishEditing() { CommitEditor(); }
  // The in-place editor while it is open (for the tests), else null.
  QLineEdit* Editor() const { return editor_; }
  // The drop-down list of combo box cells, placed on the grid's window; hidden while unused.
  QListWidget* ComboList() const { return combo_list_; }
  // What a drag of a data row carries: its cells as tab-separated text and, for the grids of
  // this program, the row number.
  QMimeData* RowDragMimeData(int row) const;

 signals:
  void popupRequested(const QPoint& global_pos);
  // The visible width changed (before the grid is painted again).
  void viewportResized(int viewport_width);
  // A text the user typed into a cell; with nobody connected the view stores it in the grid.
  void cellEdited(int col, int row, const std::string& text);
  // The mouse left a press on a selected row by more than 10 pixels with the left button held.
  // The drag itself follows at once.
  void rowDragStarted(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateScrollRange();
  void OpenEditor(int col, int row);
  void CommitEditor();
  void CloseEditor();
  // Puts the editor over the cell the grid keeps it on (out of sight, with the focus and the
  // caret kept, while that row is scrolled away); closes it when its row is gone.
  void FollowEditedCell();
  void StoreEditedText(int col, int row, const std::string& text);
  void ShowComboList(int col, int row);
  void ChooseFromComboList();
  void StartRowDrag(int row);
  static SortGrid::RowDrag RowDragOf(const QDropEvent& event);

  SortGrid& grid_;
  QLineEdit* editor_ = nullptr;  // stands on grid_.EditedCell()
  int resized_col_ = -1;         // the column whose head border the left button holds
  int resize_start_x_ = 0;
  int resize_start_width_ = 0;
  bool dragging_row_ = false;
  bool entered_ = false;
  QListWidget* combo_list_ = nullptr;
  int combo_col_ = -1;
  int combo_row_ = -1;   // the focus is in the grid or its editor
  int wheel_delta_ = 0;  // eighths of a degree not yet taken as a step
};

}  // namespace bz::app
