#pragma once

#include <map>
#include <memory>
#include <utility>

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include "office_connection.h"
#include "platform/automation.h"

namespace bz::office {

// "Excel.Application" on LibreOffice Calc: "Workbooks"."add" opens a new spreadsheet document,
// "Cells"(row, column) = text fills a cell of its first sheet as text, "cells"."select" selects
// the sheet, "Selection"."Columns"."Autofit" gives the used columns their optimal width.
// Cells are sent in blocks (one call per block instead of one per cell) before anything else.
class CalcApplication : public AutomationObject,
                        public std::enable_shared_from_this<CalcApplication> {
 public:
  explicit CalcApplication(OfficeConnection connection) : connection_(std::move(connection)) {}

  AutomationValue Get(std::string_view member, const std::vector<AutomationValue>& index) override;
  void Put(std::string_view member, const std::vector<AutomationValue>& index_and_value) override;
  AutomationValue Call(std::string_view member, const std::vector<AutomationValue>& args,
                       const std::vector<NamedArgument>& named) override;

 private:
  void AddWorkbook();
  void SelectAll();
  void FitColumns();
  void SendCells();
  ::com::sun::star::uno::Reference<::com::sun::star::sheet::XSpreadsheet> Sheet(
      std::string_view member);

  OfficeConnection connection_;
  bool visible_ = false;
  ::com::sun::star::uno::Reference<::com::sun::star::sheet::XSpreadsheetDocument> document_;
  ::com::sun::star::uno::Reference<::com::sun::star::sheet::XSpreadsheet> sheet_;  // the first
  std::map<std::pair<int32_t, int32_t>, std::string> pending_cells_;  // (row, column) from 1
};

}  // namespace bz::office
