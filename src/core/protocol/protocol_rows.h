#pragma once

#include <string>
#include <vector>

namespace bz {

// The protocol table as the file formats see it: row 0 holds the column heads, every further row
// is one run. Every row has the grid's column count of cells (nine for the protocol). Cell texts
// are UTF-8.
using ProtocolRows = std::vector<std::vector<std::string>>;

}  // namespace bz
