/*
 * Renders entries either as journal-file text or as an HTML page. The text puts
 * FormatJournalLine's lines under kJournalHead, so ParseJournalLine reads it back; the page
 * escapes every text through HtmlText and shades unused barrier impulses.
 */
#include "journal/journal_listing.h"

#include "protocol/escaped_text.h"

namespace bz {

namespace {

// Escapes the text before wrapping it in the tag pair.
std::string Cell(std::string_view tag, std::string_view text) {
  return "<" + std::string(tag) + ">" + HtmlText(text) + "</" + std::string(tag) + ">";
}

}  // namespace

std::string FormatJournalText(const std::vector<JournalEntry>& entries) {
  std::string text(kJournalHead);
  text += '\n';
  for (const JournalEntry& entry : entries) {
    text += FormatJournalLine(entry);
    text += '\n';
  }
  return text;
}

std::string FormatJournalWebPage(std::string_view title, const std::vector<JournalEntry>& entries) {
  const std::string shade(kUnusedImpulseShade);
  std::string page;
  // An estimate per row; a longer page only makes the string grow.
  page.reserve(1024 + entries.size() * 160);
  page += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<title>Impulse " + HtmlText(title) + "</title>\n";
  page += "<style>\n body {font-family: Arial, sans-serif}\n";
  page += " table {border-collapse: collapse}\n";
  page += " th, td {border: 1px solid #808080; padding: 2px 6px; text-align: left}\n";
  page += " tr.unused {background: " + shade + "}\n</style>\n</head>\n<body>\n";
  page += "<h2>" + HtmlText(title) + "</h2>\n<h4>Impulse</h4>\n";
  // The attributes as well as the style: the program prints through a renderer that only knows
  // the attributes.
  page += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>";
  // Five columns: the tick of the file line is not shown.
  for (const char* head : {"Nr.", "Datum", "Uhrzeit", "Kanal", "Ereignis"})
    page += Cell("th", head);
  page += "</tr>\n";
  for (const JournalEntry& entry : entries) {
    // Entries flagged earlier_run stay unshaded even when unused, since no correction applies
    // them.
    const bool shaded = entry.unused && !entry.earlier_run;
    page += shaded ? "<tr class=\"unused\" bgcolor=\"" + shade + "\">" : std::string("<tr>");
    page += Cell("td", std::to_string(entry.number));
    page += Cell("td", entry.date);
    page += Cell("td", entry.time_of_day);
    page += Cell("td", ChannelText(entry.channel));
    page += Cell("td", entry.outcome);
    page += "</tr>\n";
  }
  page += "</table>\n</body>\n</html>\n";
  return page;
}

}  // namespace bz
