#include "protocol/cell_text.h"

namespace bz {

void MakeCellText(std::string& text) {
  for (std::size_t pos = text.find_first_of("\t\r\n"); pos != std::string::npos;
       pos = text.find_first_of("\t\r\n", pos + 1)) {
    text[pos] = ' ';
  }
}

std::string CellText(std::string_view text) {
  std::string cell(text);
  MakeCellText(cell);
  return cell;
}

}  // namespace bz
