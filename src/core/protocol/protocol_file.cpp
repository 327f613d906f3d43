#include "protocol/protocol_file.h"

#include <algorithm>
#include <utility>

#include "platform/locale_conversions.h"
#include "protocol/cell_text.h"
#include "protocol/file_io.h"
#include "protocol/text_encoding.h"
#include "protocol/text_lines.h"

namespace bz {
namespace {

// Splits one line into row cells: separators are TAB, or ';' when the line has no TAB.
std::vector<std::string> SplitLine(std::string_view line, std::size_t col_count) {
  std::vector<std::string> row(col_count);
  if (line.empty()) return row;
  const char sep = line.find('\t') != std::string_view::npos ? '\t' : ';';
  std::size_t col = 0;
  std::size_t pos = 0;
  while (col < col_count) {
    std::size_t end = line.find(sep, pos);
    if (end == std::string_view::npos) end = line.size();
    // Only a leading separator leaves an empty piece; it is kept as one blank.
    row[col++] = end == pos ? std::string(" ") : std::string(line.substr(pos, end - pos));
    if (end == line.size()) break;
    pos = end;
    while (pos < line.size() && line[pos] == sep) ++pos;
    if (pos == line.size()) break;
  }
  return row;
}

// A start number is an integer; blanks around it are allowed, as a typed cell may hold them.
bool IsStartNumber(std::string_view field) {
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return TextToInt32(field).has_value();
}

}  // namespace

bool IsProtocolHeadLine(const std::vector<std::string>& fields) {
  return fields.size() >= 9 && fields[6] == "Km/h" && fields[7] == "Zeit" && fields[8] == "Platz";
}

std::string FormatProtocolFile(const ProtocolRows& rows) {
  std::string text;
  std::size_t estimate = 0;
  for (const auto& row : rows) estimate += row.size() * 8 + 2;
  text.reserve(estimate);
  for (const auto& row : rows) {
    if (row.empty() || row[0].empty()) continue;
    for (const auto& cell : row) {
      if (cell.empty()) {
        text += ' ';
      } else if (std::none_of(cell.begin(), cell.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        text += cell;
      } else {
        // Never a cell that shifts the fields, splits the row or makes the file no text.
        text += CellText(cell);
      }
      text += '\t';
    }
    text += "\r\n";
  }
  return EncodeForFile(text);
}

IoResult WriteProtocolFile(const std::string& path, const ProtocolRows& rows) {
  // Atomically, as the backup: a failed save leaves the old file whole.
  return WriteFileAtomically(path, FormatProtocolFile(rows));
}

std::optional<ProtocolRows> ParseProtocolFile(std::string_view bytes, int col_count) {
  const std::size_t cols = col_count > 0 ? static_cast<std::size_t>(col_count) : 0;
  const std::optional<std::string> text = DecodeFileText(bytes);
  if (!text) return std::nullopt;
  ProtocolRows rows;
  bool first_line = true;
  for (const std::string_view line : SplitTextLines(*text)) {
    // The head line is the first line unless it starts with a start number, or any line with
    // the heads no starter list renames; the caller keeps its own heads. Every other line is
    // data, whatever it contains ("Nr." included).
    std::vector<std::string> row = SplitLine(line, std::max<std::size_t>(cols, 9));
    const bool head = (first_line && !IsStartNumber(row[0])) || IsProtocolHeadLine(row);
    first_line = false;
    if (head) continue;
    row.resize(cols);
    rows.push_back(std::move(row));
  }
  return rows;
}

IoResultOf<ProtocolRows> ReadProtocolFile(const std::string& path, int col_count) {
  const IoResultOf<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return bytes.error();
  std::optional<ProtocolRows> rows = ParseProtocolFile(*bytes, col_count);
  if (!rows) return IoError{path, kNotTextReason, 0};
  return std::move(*rows);
}

}  // namespace bz
