#pragma once

// The sortable string grid: cell storage, sort by column with further tie-breaking columns, row
// lookup, the head-click rules, the cell-selection flow and the pure parts of cell drawing. The
// app paints from what this model computes and feeds mouse and size changes into it.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/key_sort.h"
#include "controls/print_options.h"
#include "platform/color.h"
#include "platform/locale.h"
#include "platform/signal.h"

namespace bz {

enum class SortKind { kAutomatic, kText, kNumber, kEmbeddedNumbers, kDateTime, kTime, kCustom };
enum class SortOrder { kAscending, kDescending };
enum class Alignment { kLeft, kRight, kCenter };
enum class VerticalAlignment { kTop, kBottom, kMiddle };
enum class CellBevelStyle { kNone, kRaised, kLowered };
enum class GridMouseButton { kLeft, kRight, kMiddle };
enum class GridKey { Insert, Delete };
// Keys as the multi-selection sees them.
enum class SelectionKey { Shift, Navigation, Other };

// Comparison of two key texts: negative sorts the first one first.
using CompareFunc = std::function<int(const std::string&, const std::string&)>;
// The summary of a key text for a custom comparison (see SortKey): it lets the sort compare
// numbers and call the comparison only where they tie without saying everything.
using SortKeyFunc = std::function<SortKey(std::string_view)>;
// Width in pixels of a text as the painter would draw it.
using TextWidthFunc = std::function<int(const std::string&)>;
// Width in pixels of a text in the normal or the bold font.
using FontTextWidthFunc = std::function<int(const std::string&, bool bold)>;

struct SortSettings {
  bool can_sort = true;
  std::string secondary_index;
  SortKind sort_kind = SortKind::kText;
  bool case_sensitive = false;
  int sort_col = 0;
  SortOrder direction = SortOrder::kAscending;
  bool update_on_size_change = false;
  CompareFunc custom_compare;  // used by kCustom; reset at the end of every sort
  SortKeyFunc custom_key;      // optional with custom_compare, in its order; reset with it
};

// Pixel rectangle (right and bottom exclusive) or, for selections, a cell range (inclusive).
struct GridRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const GridRect&, const GridRect&) = default;
};

// A cell address; -1 in either field means "outside the cells".
struct GridCoord {
  int col = 0, row = 0;
  friend bool operator==(const GridCoord&, const GridCoord&) = default;
};

struct FormatOptions {
  ColorRef brush_color;
  ColorRef font_color;
  bool font_bold = false;
  Alignment horizontal_alignment = Alignment::kLeft;
  VerticalAlignment vertical_alignment = VerticalAlignment::kTop;
  CellBevelStyle bevel_style = CellBevelStyle::kNone;
  ColorRef highlight_color;
  ColorRef shadow_color;
  bool hide_text = false;
};

struct GridDrawState {
  bool selected = false, focused = false, fixed = false;
};

// Where and which sort mark (8 x 7 pixel arrow) is drawn into the head of the sorted column.
struct SortMarkPlacement {
  bool visible = false;
  bool points_up = true;  // ascending: the "up" arrow
  GridRect rect;          // pixels; the bitmap is cut to this width, not scaled
};

// The cells a paint covers: the head row and the data rows from TopRow, the columns from LeftCol,
// each with its pixel position, up to the first one that starts below or right of the client area.
struct GridLayout {
  struct Line {
    int index = 0;  // row or column number
    int start = 0;  // top or left pixel
    int size = 0;   // height or width
  };
  std::vector<Line> rows;
  std::vector<Line> cols;
  GridRect CellRect(const Line& col, const Line& row) const {
    return {col.start, row.start, col.start + col.size, row.start + row.size};
  }
};

// The drop-down list of a combo box cell: its entries, the one chosen at first, and where it
// stands in client pixels.
struct ComboListPlan {
  std::vector<std::string> entries;
  int selected_index = 0;
  GridRect rect;
};

// Everything the painter needs to draw one cell.
struct CellDrawPlan {
  bool fill_only = false;  // data row during a bulk update: fill with the brush, nothing else
  FormatOptions format;
  bool check_box = false, combo_box = false, ellipsis = false;
  bool checked = false;     // a check box cell holding "true" or "1"
  GridRect check_box_rect;  // the 10 x 10 picture, narrower in a narrow cell
  // The 16 x 16 button at the right edge of a combo box cell (current cell, or any cell of the
  // current row while editing) or of an ellipsis cell (current row, other column).
  enum class CellButton { None, DropDown, Ellipsis };
  CellButton button = CellButton::None;
  GridRect button_rect;
  bool selected = false;        // the cell lies inside the selection: use the selection colours
  std::string text;             // already fitted with ".." in the head row
  int text_x = 0, text_y = 0;   // text position in pixels (cell origin plus offsets)
  SortMarkPlacement sort_mark;  // set only for the head cell of the sorted column
};

class SortGrid {
 public:
  explicit SortGrid(Locale locale = Locale::German());

  // --- Cells and dimensions ---
  int ColCount() const { return col_count_; }
  void SetColCount(int count);  // at least 1; runs the size-change reaction
  int RowCount() const { return row_count_; }
  // At least 1 (the head row); runs the size-change reaction. Rows the filter hides stay stored
  // behind the last visible row.
  void SetRowCount(int count);

  // Reading outside the grid gives an empty text; writing outside it is ignored. Rows hidden by the
  // filter (RowCount .. RowCount + HiddenRowCount - 1) are read and written as any other.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  std::vector<std::string> RowTexts(int row) const;
  // Every row, head row first, each with ColCount texts, the rows hidden by the filter last;
  // valid until the grid changes.
  const std::vector<std::vector<std::string>>& AllRowTexts() const { return rows_; }
  // Writes every cell of the row (missing texts become empty, extra texts are ignored).
  void SetRowTexts(int row, const std::vector<std::string>& texts);

  // --- Current cell and selection ---
  int Col() const { return col_; }
  int Row() const { return row_; }
  GridRect Selection() const { return selection_; }  // cell range, inclusive
  // Selection := the whole row, current row := row (current column kept, or 0 when out of
  // range); SelectedRows and SelectionMarks become that row. Fires no events, asks no hooks.
  void SelectRowByProgram(int row);
  // The base grid's "may this cell become current" path: in editor mode the cell's format is asked
  // (check box and combo box cells are refused, Tab moves on), otherwise OnSelectCell may veto;
  // an accepted cell is recorded in SelectedRows/SelectionMarks and OnRowSelected fires.
  // Does not move the current cell.
  bool TrySelectCell(int col, int row);
  // The base grid's move of the current cell (mouse click, keys): TrySelectCell, and when accepted
  // the current cell and the selection become that cell. Returns whether it moved.
  bool SetCurrentCell(int col, int row);
  bool EditorMode() const { return editor_mode_; }
  void SetEditorMode(bool on) { editor_mode_ = on; }
  bool always_show_editor = false;  // base grid option, switched off during DeleteRow
  bool tab_key_held = false;        // set by the view while Tab moves the focus cell
  const std::vector<std::string>& SelectedRows() const { return selected_rows_; }
  const std::vector<std::string>& SelectionMarks() const { return selection_marks_; }

  // --- Sorting ---
  SortSettings& SortOptions() { return sort_options_; }
  const SortSettings& SortOptions() const { return sort_options_; }
  // Sorts the data rows by col, ties broken by the secondary_index columns and then by the rows'
  // previous order, all in direction; sort_col := col. Entries of secondary_index that name no
  // column of the grid are skipped. The rows selected before the sort stay selected at their new
  // positions, and the current cell is moved (through TrySelectCell) to the first of them.
  void SortByColumn(int col);
  // The style a column's texts allow: kNumber, else kDateTime, else kTime, else kText.
  SortKind DetectSortStyle(int col) const;
  // Compares two key texts (already case-folded when the sort is case-insensitive) in a style;
  // the result is -1, 0 or 1 before the row-index tie-break and the direction.
  int CompareKeys(SortKind style, const std::string& a, const std::string& b) const;

  // --- Rows ---
  // First row from 1 whose cell in col equals text exactly (A-Z folded when ignore_case), hidden
  // rows included; -1 if none.
  int FindRow(int col, const std::string& text, bool ignore_case) const;
  void GoToCell(int col, int row, bool scroll);
  void DeleteRow(int row);
  // Moves the column's cells and width; sort_col follows its column.
  void MoveColumn(int from, int to);
  bool Modified() const { return modified_; }
  // Fires OnModified when set to true.
  void SetModified(bool modified);
  Signal<SortGrid&> OnModified;

  // --- Selection of several rows ---
  // Switching it on also switches on whole-row selection; switching it off leaves that alone.
  bool MultiSelect() const { return multi_select_; }
  void SetMultiSelect(bool on);
  bool range_select = false;  // Shift extends the selection rectangle
  bool row_select = false;    // the selection spans whole rows
  bool IsRowSelected(int row) const;
  // A mouse press on cell; returns whether the grid's own press handling (moving the current
  // cell, extending the selection with Shift) still runs.
  bool MultiSelectPress(GridMouseButton button, bool shift, bool ctrl, GridCoord cell);
  // The release after a press on a data row: Ctrl adds or removes the row, Shift takes the rows of
  // the selection rectangle, no modifier makes the row the only one.
  void MultiSelectRelease(GridMouseButton button, bool shift, bool ctrl, GridCoord cell);
  void MultiSelectKeyPress(SelectionKey key, bool shift);
  void MultiSelectKeyRelease(SelectionKey key, bool shift);
  // The grid's own Shift move with range selection: the rectangle runs from the anchor row (the
  // current row before the first extending move) to row, which becomes current.
  void ExtendSelectionTo(int col, int row);

  // --- Rows and columns by key ---
  // Ctrl+Insert inserts a row at the current row, Ctrl+Delete deletes it (while more than one
  // data row is left), Ctrl+Shift+Insert and Ctrl+Shift+Delete do the same with the current column
  // (one column always stays). Only with extended_keys, outside editing and with exactly these
  // modifiers; returns whether the key did something.
  bool extended_keys = false;
  bool ExtendedKeyPress(GridKey key, bool ctrl, bool shift, bool alt);
  // An empty row at row (rows from there move down; at or after the last row it is appended),
  // made current and the only selected row.
  void InsertRow(int row);
  // An empty column at col (columns from there move right), made current.
  void InsertColumn(int col);
  // Removes the column (the ones right of it move left); the last column stays.
  void DeleteColumn(int col);
  Signal<SortGrid&, int> OnRowInsert, OnColumnInsert, OnColumnDelete;

  // --- Check box, combo box and ellipsis cells ---
  static bool IsCheckedText(const std::string& text) { return text == "true" || text == "1"; }
  // Writes "1" into an unchecked cell and the empty text into a checked one.
  void ToggleCheckBox(int col, int row);
  // Space released on a cell, or a mouse released on the data cell it was pressed on (release_x
  // given): toggles a check box, fires OnSetEllipsis for an ellipsis cell (the mouse only within
  // the 16 pixels at the cell's right edge).
  void SpecialCellAction(int col, int row, std::optional<int> release_x);
  Signal<SortGrid&, int, int, bool> OnSetChecked;  // column, row, new state
  Signal<SortGrid&, int, int> OnSetEllipsis;
  // A combo box cell's list is wanted (column, row): the view shows what PlanComboList gives.
  Signal<SortGrid&, int, int> OnComboListWanted;
  // Asks OnGetComboBox for the entries (sorted unless the handler says otherwise); none when the
  // handler gives none. Width 0 means the cell's width + 1; height 0 means one entry_height per
  // entry + 5, for at most ten entries (more scroll).
  std::optional<ComboListPlan> PlanComboList(int col, int row, int entry_height);
  // The entry chosen from the list goes into the cell; OnSetComboBox tells the owner.
  void ChooseComboEntry(int col, int row, const std::string& entry);
  std::function<void(SortGrid&, int col, int row, std::vector<std::string>& entries, int& width,
                     int& height, bool& sorted)>
      OnGetComboBox;
  Signal<SortGrid&, int, int, const std::string&> OnSetComboBox;

  // --- The cell edited in place ---
  // The view's editor stands on a racer's row, not on a row number: the grid keeps the edited
  // cell on its row while rows are sorted, added, inserted, deleted or filtered, and on its column
  // while columns move. It is gone (nullopt) once its row or column is removed.
  void BeginCellEdit(int col, int row);
  void EndCellEdit() { edited_cell_.reset(); }
  std::optional<GridCoord> EditedCell() const { return edited_cell_; }

  // --- Validation of edited cells ---
  // In editing mode: remembers the current cell, its text and Modified.
  void RememberCell();
  // When the remembered cell's text changed, OnCellValidate decides: accepted, the (possibly
  // changed) new value stays; refused, a changed new value or else the old text is written back
  // and Modified returns to its remembered value. Then remembers the current cell.
  void ValidateCell();
  std::function<void(SortGrid&, int col, int row, const std::string& old_value,
                     std::string& new_value, bool& valid)>
      OnCellValidate;

  // --- Property bags for the owner ---
  PrintOptions print_options;
  const std::vector<std::string>& UserSettings() const { return user_settings_; }
  void SetUserSettings(std::vector<std::string> settings);  // marks the grid modified

  // --- Filter ---
  // Setting it to true asks OnSetFilter about every data row and keeps the accepted ones visible,
  // sorted; the others are hidden behind them (one empty data row shows when none is accepted).
  // Setting it to false shows every row again, sorted. Filtering a filtered grid filters the
  // visible rows and leaves the rows hidden before hidden. Modified keeps its value.
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  int HiddenRowCount() const { return hidden_row_count_; }
  // Asked with the texts of one row; accept comes preset to false.
  std::function<void(SortGrid&, const std::vector<std::string>& row, bool& accept)> OnSetFilter;
  // Same form as OnSetFilter; kept for owners that assign it, never asked by the grid.
  std::function<void(SortGrid&, const std::vector<std::string>& row, bool& accept)> OnSearch;

  // --- Bulk updates (nestable; the outermost pair counts) ---
  void BeginUpdate();
  void EndUpdate();
  bool NowUpdating() const { return update_depth_ > 0; }

  // --- Geometry and viewport (set by the view) ---
  int DefaultColWidth() const { return default_col_width_; }
  void SetDefaultColWidth(int width);  // sets every column's width, as a string grid does
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  void SetDefaultRowHeight(int height);  // sets every row's height
  int RowHeight(int row) const;
  void SetRowHeight(int row, int height);
  int grid_line_width = 1;
  void SetClientSize(int width, int height);
  int TopRow() const { return top_row_; }
  void SetTopRow(int row);  // clamped to 1 .. RowCount - 1
  int LeftCol() const { return left_col_; }
  void SetLeftCol(int col);     // clamped to 0 .. ColCount - 1
  int VisibleRowCount() const;  // fully visible data rows from TopRow
  int VisibleColCount() const;  // fully visible columns from LeftCol (at least 1)
  // Pixel rectangle of a cell in the client area; empty (all 0) when scrolled out of view.
  GridRect CellRect(int col, int row) const;
  // Cell under a client point; col/row -1 right of the last column / below the last row.
  GridCoord MouseCoord(int x, int y) const;
  // The rows and columns that reach into the client area, positioned once for a whole paint.
  GridLayout VisibleLayout() const;
  void ScrollToCell(int col, int row);

  // --- Head clicks ---
  // A press records the cell under the mouse (row -1 counts as the last row). Moving the current
  // cell on a press in a data cell is the view's call of SetCurrentCell.
  void MouseDown(GridMouseButton button, GridCoord cell);
  // A release at client point (x, y) over cell: popup on the right button over a row other than
  // the head row, and the head-click sort.
  void MouseUp(GridMouseButton button, GridCoord cell, int x, int y);
  GridCoord MouseDownCell() const { return mouse_down_cell_; }
  // Row 0 and x within 5 pixels (inclusive) of the left or right edge of the head cell of col.
  bool InColumnBorderZone(GridCoord cell, int x) const;
  // The column whose right edge a head border press at x grabs: within the border zone, the
  // column under the point when x is nearer its right edge, else the one to its left; -1 if none.
  int ResizedColumnAt(GridCoord cell, int x) const;
  // The column a double click on the head at x sizes: the one whose right edge lies within 3
  // pixels of x (the column under the point, failing that the one to its left); -1 if none.
  int AutoSizedColumnAt(GridCoord cell, int x) const;

  // --- Mouse wheel, first-letter jump, row drag ---
  // One wheel step: down shows the next row at the top, up goes three rows back; both stay within
  // the first data row and the last full page and leave the current cell alone.
  void WheelStepDown();
  void WheelStepUp();
  // A character typed outside editing: the next row after the current one (wrapping to row 1)
  // whose sort-column text starts with it, A-Z folded, becomes current. Returns whether one did.
  bool JumpToFirstLetter(const std::string& character);
  // A press on a data row: remembered as a possible drag start when the row is selected.
  void NoteDragPress(GridCoord cell, int x, int y);
  // A move with only the left button held: true once it is more than 10 pixels from the press in
  // either direction; the press point is forgotten then, so the drag starts once.
  bool DragStartsAt(int x, int y);
  void ForgetDragPress() { drag_start_.reset(); }

  // --- Dropping a dragged row ---
  // What is dragged: a row of this program's grids (source_grid and source_row set) or, from
  // elsewhere, only the texts.
  struct RowDrag {
    const SortGrid* source_grid = nullptr;
    int source_row = -1;
    std::vector<std::string> texts;
  };
  // Asked while a drag moves over the grid, with the cell under the mouse; accept comes preset to
  // true. Without a handler the grid takes no drop.
  std::function<void(SortGrid&, const RowDrag&, GridCoord target, bool& accept)> OnDragOver;
  // The drop on the cell under the mouse, after OnDragOver accepted it there.
  std::function<void(SortGrid&, const RowDrag&, GridCoord target)> OnDragDrop;
  // Whether a drop at client point (x, y) would be taken.
  bool DragOver(const RowDrag& drag, int x, int y);
  // Hands the drop to OnDragDrop when DragOver accepts it; returns whether it did.
  bool DragDrop(const RowDrag& drag, int x, int y);

  // --- Column widths ---
  // Sizes the column to its widest text (each in its own cell format's font; the sorted head 12
  // pixels wider) plus an "X"; "xx" wide when nothing has a width. A hidden column (width below
  // 0) is left alone unless force.
  void AutoSizeColumn(int col, bool force, const FontTextWidthFunc& measure);
  // OnColumnWidthsChanged: the user sized a column; OnRowHeightsChanged: a row height changed.
  Signal<SortGrid&> OnColumnWidthsChanged, OnRowHeightsChanged;
  // After the view's size changed: when the last column starts inside the client area, it takes
  // the grid's outer width less the visible columns before it (less one pixel per visible column
  // and 3), if that leaves any.
  void FillLastColumn();
  // The control's outer width (frame and scroll bars included), which the last-column fill uses.
  void SetGridWidth(int width) { grid_width_ = std::max(width, 0); }

  // --- Proportional scroll bars ---
  // Off, the view pages by a screen; on, each bar's page size shows the visible part of the grid.
  // Setting it (to a new value) fires OnScrollBarsChanged, as do changes of the counts.
  bool ProportionalScrollBars() const { return proportional_scroll_bars_; }
  void SetProportionalScrollBars(bool on);
  // The page size of a bar whose range is min .. max: round((visible rows + 1) / RowCount x
  // (max - min + 1)), resp. round(visible columns / ColCount x (max - min + 1)), at least 1;
  // nullopt while the bars are not proportional.
  std::optional<int> VerticalPageSize(int min, int max) const;
  std::optional<int> HorizontalPageSize(int min, int max) const;
  // The bars want recomputing.
  Signal<SortGrid&> OnScrollBarsChanged;

  // --- Drawing ---
  Alignment horizontal_alignment = Alignment::kLeft;
  VerticalAlignment vertical_alignment = VerticalAlignment::kTop;
  CellBevelStyle bevel_style = CellBevelStyle::kNone;
  ColorRef color = ColorRef::Sys(SystemColor::Window);            // brush of data cells
  ColorRef fixed_color = ColorRef::Sys(SystemColor::ButtonFace);  // brush of head cells
  ColorRef font_color = ColorRef::Rgb(0, 0, 0);
  // While set, data rows are drawn as empty background; setting it makes row 1 current.
  bool HideRows() const { return hide_rows_; }
  void SetHideRows(bool hide);
  bool has_focus = false;  // set by the view
  // Selected: inside the selection; Focused: the current cell of a focused grid; Fixed: row 0.
  GridDrawState DrawStateOf(int col, int row) const;
  // The format record preset from the grid and passed through OnGetCellFormat.
  FormatOptions GetCellFormat(int col, int row, GridDrawState state, bool& check_box,
                              bool& combo_box, bool& ellipsis);
  // Width available to a head text: column width - 1, or - 12 in the sorted column.
  int HeadTextWidth(int col) const;
  // Head text cut to width, ending in ".." and never shorter than 3 characters.
  static std::string FitHeadText(const std::string& text, int width, const TextWidthFunc& measure);
  static int TextOffsetX(Alignment alignment, int cell_width, int text_width);
  static int TextOffsetY(VerticalAlignment alignment, int cell_height, int text_height);
  // Sort mark of the head cell of sort_col (invisible when sorting is off or the head is hidden).
  SortMarkPlacement SortMark() const;
  // The whole drawing procedure of one cell, except the painting itself.
  CellDrawPlan PlanCellDraw(int col, int row, GridDrawState state, const TextWidthFunc& measure,
                            int text_height);
  // The same for a cell whose rectangle the caller already knows (from VisibleLayout).
  CellDrawPlan PlanCellDraw(int col, int row, GridDrawState state, const TextWidthFunc& measure,
                            int text_height, const GridRect& rect);

  // --- Questions the grid asks its owner (first argument the sender; unassigned ones are skipped)
  std::function<void(SortGrid&, int col, SortKind&)> OnGetSortStyle;
  std::function<void(SortGrid&, int col, int row, GridDrawState, FormatOptions&, bool& check_box,
                     bool& combo_box, bool& ellipsis)>
      OnGetCellFormat;
  std::function<void(SortGrid&, int col, int row, bool& can_select)> OnSelectCell;
  std::function<void(SortGrid&, int& col)> OnBeginSort;  // may change the column
  // --- Notifications (first argument the sender) ---
  Signal<SortGrid&> OnRowSelected, OnEndUpdate, OnBeginUpdate;
  Signal<SortGrid&, int> OnEndSort;                 // the column sorted
  Signal<SortGrid&, int, int> OnSizeChanged;        // the old column and row counts
  Signal<SortGrid&, int> OnRowDelete;               // the row about to be deleted
  Signal<SortGrid&, const std::string&> OnMessage;  // "Rowsize too small"
  // Right-button release over a row other than 0 while has_popup_menu; (x, y) as given to MouseUp.
  Signal<SortGrid&, int, int> OnPopupMenu;
  bool has_popup_menu = false;

 private:
  struct SortEntry;
  std::vector<int> SortKeyColumns(int primary) const;
  struct SortPassPlan;
  std::vector<int> SortByPasses(const std::vector<SortPassPlan>& passes, int data_rows) const;
  bool SortAllByKeys(const std::vector<SortPassPlan>& passes, int data_rows,
                     std::vector<int>& order) const;
  // Reads the pass's column of every data row into `entries` (entry i from the grid row whose
  // position_of_row is i) and sorts them.
  void SortPass(std::vector<SortEntry>& entries, const SortPassPlan& pass,
                const std::vector<int>& position_of_row,
                std::vector<std::string>& folded_texts) const;
  void CarrySelection(const std::vector<int>& new_rows);
  void SizeChanged(int old_col_count, int old_row_count);
  void RecordSelectedRow(int row);
  void ClampCurrentCell();
  // The edited and the remembered cell go with their rows and columns: new_row_of(stored row)
  // and new_col_of(column) give the new place, or -1 when it is gone.
  void FollowRows(const std::function<int(int)>& new_row_of);
  void FollowCols(const std::function<int(int)>& new_col_of);

  int StoredRowCount() const { return static_cast<int>(rows_.size()); }
  void ApplyFilter();
  void RemoveFilter();

  Locale locale_;
  int col_count_ = 5;
  int row_count_ = 5;
  int hidden_row_count_ = 0;
  bool filtered_ = false;
  bool hide_rows_ = false;
  std::vector<std::vector<std::string>> rows_;
  std::vector<int> col_widths_;
  std::vector<int> row_heights_;
  int default_col_width_ = 64;
  int default_row_height_ = 24;
  int client_width_ = 0, client_height_ = 0;
  int grid_width_ = 0;
  bool proportional_scroll_bars_ = false;
  int top_row_ = 1, left_col_ = 0;
  int col_ = 0, row_ = 1;
  GridRect selection_{0, 1, 0, 1};
  bool editor_mode_ = false;
  bool modified_ = false;
  int update_depth_ = 0;
  bool saved_update_on_size_change_ = false;
  SortSettings sort_options_;
  // Scratch of the keyed sort passes, kept so that a ranking does not allocate them every time.
  mutable std::vector<KeyedPosition> sort_keys_, sort_key_buffer_;
  mutable std::vector<char> sort_key_exact_;
  mutable std::vector<uint64_t> sort_key_values_;
  std::vector<std::vector<std::string>> sorted_rows_;
  GridCoord mouse_down_cell_{0, 0};
  std::vector<std::string> selected_rows_;
  std::vector<std::string> selection_marks_;
  struct RememberedCell {
    int col = -1, row = -1;
    std::string text;
    bool modified = false;
  };
  std::optional<RememberedCell> remembered_;
  std::optional<GridCoord> edited_cell_;
  void TakeSelectionRectangleRows();
  void AddToSelection(int row);
  bool multi_select_ = false;
  bool selection_recording_ = true;
  int anchor_row_ = -1;  // the fixed end of a Shift-extended selection, -1 when none
  std::vector<std::string> user_settings_;
  struct DragPoint {
    int x = 0, y = 0;
  };
  std::optional<DragPoint> drag_start_;
};

}  // namespace bz
