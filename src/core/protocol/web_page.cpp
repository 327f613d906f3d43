/*
 * Turns the protocol rows into an ISO-8859-1 web page and writes it to a file.
 * FormatProtocolWebPage builds the whole page as one string and runs every title, head and cell
 * text through HtmlPageText. HtmlPageText escapes markup characters and writes any character the
 * declared charset cannot hold as a numeric reference. The write functions pass that string to
 * WriteFileBytes. The fall-back variant tries once more in another folder under the same file
 * name.
 */
#include "protocol/web_page.h"

#include <filesystem>

#include "protocol/file_io.h"
#include "protocol/printout_layout.h"
#include "protocol/text_encoding.h"

namespace bz {
namespace {

// Widths are set only on the head cells; the data cells carry none.
std::string_view HeadWidth(std::size_t col) {
  if (col == 0) return "<th width=10%>";
  if (col <= 3) return "<th width=20%>";
  return "<th width=15%>";
}

}  // namespace

// Works on code points, not bytes. U+00E4, two bytes in UTF-8, becomes the single byte 0xE4, and
// U+20AC becomes "&#8364;". A malformed byte reads as U+FFFD through NextCodePoint and so becomes
// "&#65533;".
std::string HtmlPageText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  char32_t cp;
  while (NextCodePoint(utf8, pos, cp)) {
    switch (cp) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // The C1 range (0x80 to 0x9F) is not text in ISO-8859-1; browsers would show
        // Windows-1252 characters for those bytes.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
          out += static_cast<char>(cp);
        } else {
          out += "&#" + std::to_string(static_cast<uint32_t>(cp)) + ";";
        }
    }
  }
  return out;
}

std::string FormatProtocolWebPage(std::string_view title, const ProtocolRows& rows) {
  // Escaped once, then reused in the title element, the keywords, the heading and the footer
  // link's title.
  const std::string t = HtmlPageText(title);
  const std::string maker(kMakerWebAddress);
  std::string page;
  page.reserve(2048 + rows.size() * 120);
  page += "<HTML>\r\n";
  page += "<HEAD>\r\n";
  page += "<!-- Tempomark Sport Software: " + maker + " -->\r\n";
  page += "<TITLE>Zeitenprotokoll " + t + "</TITLE>\r\n";
  page +=
      "<META name=keywords content=\"slalom, Zeitenprotokoll, tempomark, stopuhr, " + t + "\">\r\n";
  page +=
      "<META name=description content=\"Tempomark professional software development for all\">\r\n";
  // This charset must agree with HtmlPageText, which writes raw bytes only up to 0xFF.
  page += "<META http-equiv=Content-Type content=\"text/html; charset=iso-8859-1\">\r\n";
  page += "<META name=Webdesign content=\"" + maker + "\">\r\n";
  page += "</HEAD>\r\n";
  page += "<STYLE type=text/css>\r\n";
  page += " body {font-family: Arial}\r\n";
  page += " pre  {padding-left: 36px}\r\n";
  page += " .spacer {line-height: 4px; width: 28px}\r\n";
  page += "</STYLE>\r\n";
  page += "<BODY bgcolor=#FFFFFF text=#000000>\r\n";
  page += "<DIV style=\"FILTER: Blur(direction=225, strength=6); WIDTH:100%\"><H2>&nbsp;" + t +
          "</H2>\r\n";
  page += "</div>\r\n";
  page += "<H4>Zeitenprotokoll</H4>\r\n";
  page +=
      "<table style=\"BORDER-COLLAPSE: collapse\" bgcolor=#FFFFFF borderColor=#808080 border=1 "
      "cellpadding=4 width=100%>\r\n";
  page +=
      "<colgroup valign=top> <col align=right> <col align=right> <col align=right> <col "
      "align=right> <col align=right> <col align=right> <col align=right> <col align=right> <col "
      "align=right> <col align=right> </colgroup>\r\n";
  page += "<thead align=left bgcolor=#91B5FF>\r\n";
  page += "<tr>\r\n";
  // An empty row list still gives a page, with an empty head row and no data rows.
  if (!rows.empty()) {
    for (std::size_t col = 0; col < rows[0].size(); ++col) {
      page += HeadWidth(col);
      page += HtmlPageText(rows[0][col]);
      page += "\r\n";
    }
  }
  page += "</tr></thead>\r\n";
  // Data starts at row 1 because row 0 holds the heads. Cells are left unclosed, which HTML
  // permits.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    page += "<tr>";
    for (const std::string& cell : rows[r]) {
      page += "<td>";
      page += HtmlPageText(WebPageCellText(cell));
    }
    page += "</tr>\r\n";
  }
  page += "</table>\r\n";
  page += "<P align=right><a href=\"" + maker + "\" title=\"" + t + "\">";
  page += "<FONT color=#FF0000>Tempo</FONT><FONT color=#009900>mark</FONT>";
  page += "<FONT color=#666600>";
  page += "&nbsp; Sport Software </FONT>&gt;&gt;</A></P></body></html>\r\n";
  return page;
}

IoResult WriteProtocolWebPage(const std::string& path, std::string_view title,
                              const ProtocolRows& rows) {
  return WriteFileBytes(path, FormatProtocolWebPage(title, rows));
}

IoResultOf<std::string> WriteProtocolWebPageOrFallBack(const std::string& path,
                                                       const std::string& fallback_folder,
                                                       std::string_view title,
                                                       const ProtocolRows& rows) {
  // Gives the first path that was written. Without a fallback folder, the first error is returned
  // at once.
  IoResult written = WriteProtocolWebPage(path, title, rows);
  if (written) return path;
  if (fallback_folder.empty()) return written.error();
  namespace fs = std::filesystem;
  // Only the file name of `path` is kept: "/a/b/page.html" with the fallback "/c" gives
  // "/c/page.html".
  const std::string fallback = (fs::path(fallback_folder) / fs::path(path).filename()).string();
  std::error_code ignored;
  fs::create_directories(fallback_folder, ignored);  // the write below reports what fails
  written = WriteProtocolWebPage(fallback, title, rows);
  if (written) return fallback;
  return written.error();
}

std::string WebPageWriteErrorText(const std::string& path) {
  return "Der Schreibfehler der Datei: " + path;
}

// Only '/' counts as a folder separator, and the folder is cut before the last dot is searched. So
// "dir.v2/prog" gives "prog.html" and "a.b.c" gives "a.b.html".
std::string DefaultWebPageName(const std::string& executable_name) {
  std::string name = executable_name;
  if (const auto slash = name.find_last_of('/'); slash != std::string::npos) {
    name.erase(0, slash + 1);
  }
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  return name + ".html";
}

}  // namespace bz
