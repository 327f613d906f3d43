#include "protocol/cell_text.h"

namespace bz {

void MakeCellText(std::string& text) {
  // UTF-8 never uses bytes below 0x20 inside a character, so each is a character of its own.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
}

std::string CellText(std::string_view text) {
  std::string cell(text);
  MakeCellText(cell);
  return cell;
}

}  // namespace bz
