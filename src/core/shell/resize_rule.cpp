#include "shell/resize_rule.h"

#include <algorithm>

namespace bz {

ResizeWidths ComputeResizeWidths(int grid_client_width, int panel_left_width, int name_edit_left,
                                 int vorname_edit_left, int reserve_edit_left) {
  ResizeWidths w;
  w.columns = {40, 0, 90, 66, 80, 80, 50, 70, 40};
  int fixed = 0;
  for (size_t i = 0; i < w.columns.size(); ++i) {
    if (i != 1) fixed += w.columns[i];
  }
  const int grid_lines = static_cast<int>(w.columns.size());
  // A window not yet laid out may report a grid narrower than the fixed
  // columns; a negative width would be meaningless, so it stops at 0.
  w.columns[1] = std::max(0, grid_client_width - fixed - grid_lines);
  const int s = w.columns[1] + w.columns[2];
  if (s > 270) {
    w.columns[1] = (s / 3) * 2;
    w.columns[2] = s - w.columns[1];
  }
  w.name_edit = std::max(0, panel_left_width - name_edit_left - 5);
  w.vorname_edit = std::max(0, panel_left_width - vorname_edit_left - 5);
  w.reserve_edit = std::max(0, panel_left_width - reserve_edit_left - 5);
  return w;
}

}  // namespace bz
