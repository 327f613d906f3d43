#pragma once

#include <string>
#include <vector>

#include "controls/sort_grid.h"

namespace bz::test {

// Fills a grid: the head row "H0".."Hn" and one data row per entry of rows.
inline void Fill(SortGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  int cols = 1;
  for (const auto& r : rows) cols = std::max(cols, static_cast<int>(r.size()));
  grid.BeginUpdate();
  grid.SetColCount(cols);
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  grid.EndUpdate();
  for (int c = 0; c < cols; ++c) grid.SetCell(c, 0, "H" + std::to_string(c));
  for (size_t r = 0; r < rows.size(); ++r) grid.SetRowTexts(static_cast<int>(r) + 1, rows[r]);
}

// One-column grid holding the given texts in rows 1...
inline void FillColumn(SortGrid& grid, const std::vector<std::string>& texts) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& t : texts) rows.push_back({t});
  Fill(grid, rows);
}

// The texts of rows 1.. in a column.
inline std::vector<std::string> Column(const SortGrid& grid, int col) {
  std::vector<std::string> texts;
  for (int r = 1; r < grid.RowCount(); ++r) texts.push_back(grid.Cell(col, r));
  return texts;
}

using Texts = std::vector<std::string>;

}  // namespace bz::test
