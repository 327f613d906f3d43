// Any bytes as a protocol file: reading refuses only what is no text, the rows have the column
// count, and writing the rows and reading them again gives them back (empty cells as blanks, rows
// without a start number left out). The text encoding reads back what it writes, and the web page
// escapes every cell.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "protocol/cell_text.h"
#include "protocol/protocol_file.h"
#include "protocol/text_encoding.h"
#include "protocol/web_page.h"

namespace {

constexpr int kColumns = 9;

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(part); pos != std::string_view::npos;
       pos = text.find(part, pos + part.size())) {
    ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace bz;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string text = DecodeText(bytes);
  FUZZ_CHECK(IsValidUtf8(text));
  if (!text.starts_with("\xEF\xBB\xBF")) FUZZ_CHECK(DecodeText(EncodeForFile(text)) == text);

  const std::optional<ProtocolRows> parsed = ParseProtocolFile(bytes, kColumns);
  FUZZ_CHECK(parsed.has_value() == DecodeFileText(bytes).has_value());
  if (!parsed) return 0;
  const ProtocolRows& rows = *parsed;
  ProtocolRows table = {
      {"Nr.", "Name", "Vorname", "Jahrgang", "Res 1", "Res 2", "Km/h", "Zeit", "Platz"}};
  ProtocolRows expected;
  for (const auto& row : rows) {
    FUZZ_CHECK(row.size() == kColumns);
    for (const auto& cell : row) {
      FUZZ_CHECK(cell.find_first_of("\t\r\n") == std::string::npos);
    }
    // The head line (its 7th to 9th fields "Km/h", "Zeit", "Platz") is never read as data.
    FUZZ_CHECK(!(row[6] == "Km/h" && row[7] == "Zeit" && row[8] == "Platz"));
    table.push_back(row);
    if (row[0].empty()) continue;
    expected.push_back(row);
    // A form feed or the DOS end mark a file may hold is written as a blank, as every control
    // character in a cell.
    for (auto& cell : expected.back()) {
      cell = cell.empty() ? std::string(" ") : CellText(cell);
    }
  }
  FUZZ_CHECK(ParseProtocolFile(FormatProtocolFile(table), kColumns) == expected);

  const std::string page = FormatProtocolWebPage(text.substr(0, 40), table);
  FUZZ_CHECK(Count(page, "<td>") == rows.size() * kColumns);
  FUZZ_CHECK(Count(page, "<th ") == kColumns);
  for (const char c : page) {
    const auto b = static_cast<unsigned char>(c);
    FUZZ_CHECK(b < 0x80 || b >= 0xA0);
  }
  return 0;
}
