/*
 * Maps a small spreadsheet automation surface onto a Calc document reached over UNO. Get hands out
 * small objects whose one method calls back into the shared application. Put records the visible
 * flag and buffers cell texts keyed by (row, column). Opening a workbook, selecting or fitting
 * columns first flushes those cells through SendCells, which writes runs of full consecutive rows
 * as one data array. The first sheet is looked up lazily and forgotten whenever a new document is
 * opened.
 */
#include "calc_application.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "backend_object.h"

namespace bz::office {

namespace beans = ::com::sun::star::beans;
namespace container = ::com::sun::star::container;
namespace sheet = ::com::sun::star::sheet;
namespace table = ::com::sun::star::table;
namespace text = ::com::sun::star::text;
namespace view = ::com::sun::star::view;
using uno::Any;
using uno::Reference;
using uno::Sequence;
using uno::UNO_QUERY_THROW;

namespace {
constexpr std::string_view kName = "Excel.Application";
}  // namespace

AutomationValue CalcApplication::Get(std::string_view member, const std::vector<AutomationValue>&) {
  // shared_from_this needs the application to be owned by a shared_ptr already; the lambdas hold
  // that pointer, so the returned objects keep the application alive.
  auto self = shared_from_this();
  if (SameMemberName(member, "Workbooks")) {
    return std::make_shared<SingleMethodObject>("Workbooks", "add",
                                                [self] { self->AddWorkbook(); });
  }
  if (SameMemberName(member, "Cells")) {
    return std::make_shared<SingleMethodObject>("Cells", "select", [self] { self->SelectAll(); });
  }
  if (SameMemberName(member, "Selection")) {
    // Selection.Columns.Autofit
    class Selection : public AutomationObject {
     public:
      explicit Selection(std::shared_ptr<CalcApplication> app) : app_(std::move(app)) {}
      AutomationValue Get(std::string_view m, const std::vector<AutomationValue>&) override {
        if (!SameMemberName(m, "Columns")) UnknownMember("Selection", m);
        // Copying the pointer lets the lambda own the application rather than point into this
        // Selection, so "Columns" stays usable after Selection is dropped.
        auto app = app_;
        return std::make_shared<SingleMethodObject>("Columns", "Autofit",
                                                    [app] { app->FitColumns(); });
      }
      void Put(std::string_view m, const std::vector<AutomationValue>&) override {
        UnknownMember("Selection", m);
      }
      AutomationValue Call(std::string_view m, const std::vector<AutomationValue>&,
                           const std::vector<NamedArgument>&) override {
        UnknownMember("Selection", m);
      }

     private:
      std::shared_ptr<CalcApplication> app_;
    };
    return std::make_shared<Selection>(self);
  }
  UnknownMember(kName, member);
}

void CalcApplication::Put(std::string_view member,
                          const std::vector<AutomationValue>& index_and_value) {
  if (SameMemberName(member, "visible")) {
    // The value is the last argument; a missing or non-bool value is rejected.
    const bool* on = index_and_value.empty() ? nullptr : std::get_if<bool>(&index_and_value.back());
    if (on == nullptr) throw AutomationError("„visible“ braucht wahr oder falsch");
    visible_ = *on;
    return;
  }
  if (SameMemberName(member, "Cells")) {
    // Row and column come first, counted from 1, and the text comes third; a second write to the
    // same cell replaces the buffered text.
    const int32_t row = IntegerArgument(index_and_value, 0, member);
    const int32_t column = IntegerArgument(index_and_value, 1, member);
    if (row < 1 || column < 1) throw AutomationError("„Cells“: diese Zelle gibt es nicht");
    if (!document_.is()) throw AutomationError("„Cells“: keine Arbeitsmappe geöffnet");
    pending_cells_[{row, column}] = TextArgument(index_and_value, 2, member);
    return;
  }
  UnknownMember(kName, member);
}

AutomationValue CalcApplication::Call(std::string_view member, const std::vector<AutomationValue>&,
                                      const std::vector<NamedArgument>&) {
  UnknownMember(kName, member);
}

Reference<sheet::XSpreadsheet> CalcApplication::Sheet(std::string_view member) {
  if (!document_.is())
    throw AutomationError("„" + std::string(member) + "“: keine Arbeitsmappe geöffnet");
  // Cached until AddWorkbook clears it.
  if (!sheet_.is()) {
    Reference<container::XIndexAccess> sheets(document_->getSheets(), UNO_QUERY_THROW);
    sheet_.set(sheets->getByIndex(0), UNO_QUERY_THROW);
  }
  return sheet_;
}

void CalcApplication::AddWorkbook() {
  // Buffered cells were accepted only while a document was open, so they are flushed into that
  // document before it is replaced.
  SendCells();
  Sequence<beans::PropertyValue> load(1);
  load[0].Name = "Hidden";
  load[0].Value <<= !visible_;
  Reference<frame::XComponentLoader> loader(connection_.desktop, UNO_QUERY_THROW);
  document_.set(loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, load),
                UNO_QUERY_THROW);
  sheet_.clear();
}

void CalcApplication::SendCells() {
  if (pending_cells_.empty()) return;
  Reference<sheet::XSpreadsheet> sheet = Sheet("Cells");
  // One block per run of consecutive rows that fill the same columns (every protocol line does).
  auto it = pending_cells_.begin();
  while (it != pending_cells_.end()) {
    const int32_t first_row = it->first.first;
    // The map is ordered by row, then column, so this ends on the highest column of first_row.
    int32_t last_column = 0;
    for (auto r = it; r != pending_cells_.end() && r->first.first == first_row; ++r) {
      last_column = r->first.second;
    }
    std::vector<Sequence<Any>> rows;
    int32_t row = first_row;
    for (;;) {
      Sequence<Any> values(last_column);
      auto* out = values.getArray();
      int32_t column = 1;
      auto r = it;
      for (; r != pending_cells_.end() && r->first.first == row && r->first.second == column;
           ++r, ++column) {
        out[column - 1] <<= ToOUString(r->second);
      }
      // A row joins the block only when its cells run from column 1 without a gap up to
      // last_column. E.g. cells (1,1..3), (2,1..3), (4,2): rows 1 and 2 form one block, and row 3
      // is missing, so the loop ends there.
      if (column != last_column + 1) break;  // not a full row from column 1: sent cell by cell
      rows.push_back(values);
      it = r;
      ++row;
      if (it == pending_cells_.end() || it->first.first != row) break;
    }
    // No full row at first_row: only the cell at it is written, and the next pass starts at the
    // following cell, e.g. (4,2) above.
    if (rows.empty()) {
      // A cell on its own.
      Reference<table::XCell> cell =
          sheet->getCellByPosition(it->first.second - 1, it->first.first - 1);
      Reference<text::XText>(cell, UNO_QUERY_THROW)->setString(ToOUString(it->second));
      ++it;
      continue;
    }
    Reference<table::XCellRange> range = sheet->getCellRangeByPosition(
        0, first_row - 1, last_column - 1, first_row - 1 + static_cast<int32_t>(rows.size()) - 1);
    Sequence<Sequence<Any>> data(static_cast<sal_Int32>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) data.getArray()[i] = rows[i];
    Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(data);
  }
  pending_cells_.clear();
}

void CalcApplication::SelectAll() {
  SendCells();
  Reference<frame::XModel> model(document_, UNO_QUERY_THROW);
  // Without a selection supplier on the controller, the selection is skipped rather than failing.
  Reference<view::XSelectionSupplier> selection(model->getCurrentController(), uno::UNO_QUERY);
  if (selection.is()) selection->select(Any(Sheet("select")));
}

void CalcApplication::FitColumns() {
  SendCells();
  Reference<sheet::XSpreadsheet> sheet = Sheet("Autofit");
  Reference<sheet::XSheetCellCursor> cursor = sheet->createCursor();
  Reference<sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
  // The cursor first collapses to the start of the used area, then extends to its end, so only
  // used columns get OptimalWidth.
  used->gotoStartOfUsedArea(false);
  used->gotoEndOfUsedArea(true);
  Reference<table::XColumnRowRange> columns(cursor, UNO_QUERY_THROW);
  Reference<beans::XPropertySet>(columns->getColumns(), UNO_QUERY_THROW)
      ->setPropertyValue("OptimalWidth", Any(true));
}

}  // namespace bz::office
