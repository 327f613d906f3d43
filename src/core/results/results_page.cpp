#include "results/results_page.h"

#include "protocol/file_io.h"
#include "protocol/web_page.h"

namespace bz {
namespace {

// Columns whose cells are numbers or times, set flush right: the place, "Nr." and everything
// from the first run on.
bool IsFlushRight(std::size_t col, std::size_t first_run_col) {
  return col <= 1 || col >= first_run_col;
}

}  // namespace

std::string FormatClassResultsPage(std::string_view race_title, std::string_view date_text,
                                   const RaceResults& race, const ClassResults& ranked) {
  const std::string title = HtmlPageText(race_title);
  const std::vector<std::string> heads = ClassTableHeads(race);
  const std::size_t first_run_col = 5 + race.shown_free_columns.size();
  std::string page;
  page.reserve(4096 + race.racers.size() * 160);
  page += "<HTML>\r\n<HEAD>\r\n";
  page += "<META http-equiv=Content-Type content=\"text/html; charset=iso-8859-1\">\r\n";
  // Without it a phone lays the page out a desktop wide and shrinks it to unreadable print.
  page += "<META name=viewport content=\"width=device-width, initial-scale=1\">\r\n";
  page += "<TITLE>Ergebnisse " + title + "</TITLE>\r\n";
  page += "<STYLE type=text/css>\r\n";
  page += " @page {size: A4; margin: 15mm}\r\n";
  page += " body {font-family: Arial; font-size: 10pt}\r\n";
  page += " table {border-collapse: collapse; width: 100%}\r\n";
  page += " th, td {border: 1px solid #808080; padding: 2px 4px}\r\n";
  page += " th {background-color: #91B5FF; text-align: left}\r\n";
  page += " td.r {text-align: right}\r\n";
  page += " div.class {margin-bottom: 14pt}\r\n";
  // A table wider than a phone scrolls sideways in its own block. Screen only: printed, a
  // scrolling block cuts off the columns on its right (the total, the time behind).
  page += " @media screen {div.scroll {overflow-x: auto}}\r\n";
  page += "</STYLE>\r\n</HEAD>\r\n";
  page += "<BODY bgcolor=#FFFFFF text=#000000>\r\n";
  page += "<H2>" + title + "</H2>\r\n";
  page += "<P>" + HtmlPageText(date_text) + "</P>\r\n";
  for (const ClassStanding& standing : ranked.classes) {
    if (standing.entries.empty()) continue;
    page += "<DIV class=class style=\"page-break-inside: avoid; break-inside: avoid\">\r\n";
    page += "<H3>" + HtmlPageText(ClassHeadingText(standing)) + "</H3>\r\n";
    page += "<DIV class=scroll>\r\n<TABLE cellspacing=0 width=100%>\r\n<THEAD><TR>";
    for (const std::string& head : heads) page += "<TH>" + HtmlPageText(head) + "</TH>";
    page += "</TR></THEAD>\r\n";
    for (const ClassEntry& entry : standing.entries) {
      page += "<TR>";
      const std::vector<std::string> cells = ClassEntryTexts(race, entry);
      for (std::size_t col = 0; col < cells.size(); ++col) {
        page += IsFlushRight(col, first_run_col) ? "<TD class=r>" : "<TD>";
        page += HtmlPageText(cells[col]);
        page += "</TD>";
      }
      page += "</TR>\r\n";
    }
    page += "</TABLE>\r\n</DIV>\r\n</DIV>\r\n";
  }
  page += "</BODY>\r\n</HTML>\r\n";
  return page;
}

std::string ClassResultsPageName(std::string_view title) {
  return std::string(title) + "-Ergebnisse.html";
}

IoResult WriteClassResultsPage(const std::string& path, std::string_view race_title,
                               std::string_view date_text, const RaceResults& race,
                               const ClassResults& ranked) {
  return WriteFileAtomically(path, FormatClassResultsPage(race_title, date_text, race, ranked));
}

}  // namespace bz
