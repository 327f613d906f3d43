#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "shell/resize_rule.h"

namespace bz {
namespace {

TEST(ResizeRule, ColumnWidths) {
  struct Exact {
    int grid_width;
    std::array<int, 9> columns;
  };
  const Exact exact[] = {
      // Minimum window size: Name 220, Vorname 112.
      {767, {40, 220, 112, 66, 80, 80, 50, 70, 40}},
      {1200, {40, 510, 255, 66, 80, 80, 50, 70, 40}},
      // s = 270 exactly: column 1 stays as computed, column 2 at 90.
      {705, {40, 180, 90, 66, 80, 80, 50, 70, 40}},
      // s = 271: split into 180 and 91.
      {706, {40, 180, 91, 66, 80, 80, 50, 70, 40}},
      {600, {40, 75, 90, 66, 80, 80, 50, 70, 40}},
      // Narrower than the fixed columns: column 1 stops at 0.
      {400, {40, 0, 90, 66, 80, 80, 50, 70, 40}},
  };
  for (const Exact& e : exact) {
    const ResizeWidths w = ComputeResizeWidths(e.grid_width, 792, 576, 576, 576);
    EXPECT_EQ(w.columns, e.columns) << e.grid_width;
    if (w.columns[1] > 0) {
      // The columns and one pixel per grid line fill the client width.
      EXPECT_EQ(std::accumulate(w.columns.begin(), w.columns.end(), 0) + 9, e.grid_width);
    }
  }
}

TEST(ResizeRule, EditsReachToFivePixelsBeforePanelEdge) {
  const ResizeWidths w = ComputeResizeWidths(767, 792, 576, 600, 520);
  EXPECT_EQ(w.name_edit, 211);
  EXPECT_EQ(w.vorname_edit, 187);
  EXPECT_EQ(w.reserve_edit, 267);
  const ResizeWidths narrow = ComputeResizeWidths(767, 500, 576, 400, 576);
  EXPECT_EQ(narrow.name_edit, 0);
  EXPECT_EQ(narrow.vorname_edit, 95);
}

}  // namespace
}  // namespace bz
