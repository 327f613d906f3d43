#pragma once

#include <array>

namespace bz {

// Widths that the main window recomputes on every change of its size.
struct ResizeWidths {
  std::array<int, 9> columns{};  // protocol grid columns 0..8
  int name_edit = 0;             // eName
  int vorname_edit = 0;          // eVorname
  int reserve_edit = 0;          // eReserve
  friend bool operator==(const ResizeWidths&, const ResizeWidths&) = default;
};

// Column 1 ("Name") takes what the fixed columns leave of the grid's client
// width; once Name and Vorname together exceed 270 pixels they share it two
// thirds to one third. Each edit reaches to 5 pixels before PanelLeft's right
// edge. Widths never fall below 0.
ResizeWidths ComputeResizeWidths(int grid_client_width, int panel_left_width, int name_edit_left,
                                 int vorname_edit_left, int reserve_edit_left);

}  // namespace bz
