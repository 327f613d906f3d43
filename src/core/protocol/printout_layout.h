#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bz {

// A cell as the web page and its printout show it: the first comma becomes a period
// (58,8 as 58.8, 1.23,45 as 1.23.45).
std::string WebPageCellText(std::string_view cell);

// Widths of the printed table's columns, each given the width its widest text needs. Room to
// spare is shared out in proportion to those widths, as a browser lays out a table of 100 %.
// When the needs exceed the room, the widest columns give way first, down to a common width
// (their texts are then cut), so that narrow columns such as the place stay whole. The widths
// always add up to `available` (none when it is 0 or less).
std::vector<int> FitColumnWidths(const std::vector<int>& needed, int available);

// One printed page: the data rows [first, end) of the protocol (row 1 is the first data row).
struct PrintoutPage {
  std::size_t first = 0;
  std::size_t end = 0;
  friend bool operator==(const PrintoutPage&, const PrintoutPage&) = default;
};

// Splits `data_rows` rows over pages: the first page takes `first_page_rows` (it carries the
// heading), every further page `rows_per_page`. Always at least one page, also for none; at
// least one row a page however small the paper.
std::vector<PrintoutPage> PaginatePrintout(std::size_t data_rows, std::size_t first_page_rows,
                                           std::size_t rows_per_page);

}  // namespace bz
