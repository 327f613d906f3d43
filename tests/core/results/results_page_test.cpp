#include <gtest/gtest.h>

#include <string>

#include "protocol/file_io.h"
#include "results/results_page.h"
#include "temp_folder.h"

namespace bz {
namespace {

using Row = std::vector<std::string>;

const Row kHeads = {"Nr.",   "Name", "Vorname", "Jahrgang", "Verein",
                    "Res 2", "Km/h", "Zeit",    "Platz"};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t pos = text.find(part); pos != std::string::npos;
       pos = text.find(part, pos + 1)) {
    ++count;
  }
  return count;
}

struct PageFixture {
  RaceResults race;
  ClassResults ranked;
  PageFixture() {
    const ProtocolRows protocol = {
        kHeads,
        {"1", "M\xC3\xBCller <b>", "Anna", "2016", "SC \"Berg\" & Tal", "w", "50,0", "40,00", "1"},
        {"2",
         "Ko\xC5\x82"
         "odziej",
         "Jan", "2016", "SC Berg", "m", "50,0", "41,23", "2"},
        {"3", "Gast", "Gustav", "1960", "", "m", "-", "-", "-"},
    };
    race = CollectRaceResults(protocol, {});
    ranked = RankByClass(race, {{"U10 weiblich", 2016, 2017, "Res 2", "w"},
                                {"U10", 2016, 2017, "", ""},
                                {"Leer", 1900, 1901, "", ""}});
  }
};

TEST(FormatClassResultsPage, HoldsOneTablePerClassWithRacersEachKeptWithItsHeading) {
  const PageFixture f;
  const std::string page = FormatClassResultsPage("Vereinsmeisterschaft 2026 <Ski>",
                                                  "Sonntag, 13. Dezember 2026", f.race, f.ranked);
  // The header: race title and date, escaped.
  EXPECT_NE(page.find("<TITLE>Ergebnisse Vereinsmeisterschaft 2026 &lt;Ski&gt;</TITLE>"),
            std::string::npos);
  EXPECT_NE(page.find("<H2>Vereinsmeisterschaft 2026 &lt;Ski&gt;</H2>\r\n<P>Sonntag, 13. Dezember "
                      "2026</P>"),
            std::string::npos);
  // Three classes with racers, each a block that printing keeps whole, the heading inside it;
  // the empty class is left out.
  EXPECT_EQ(Count(page, "<TABLE"), 3u);
  EXPECT_EQ(Count(page, "page-break-inside: avoid"), 3u);
  EXPECT_NE(page.find("@page {size: A4"), std::string::npos);
  EXPECT_EQ(page.find("Leer"), std::string::npos);
  const std::size_t block = page.find("<DIV class=class style=\"page-break-inside: avoid");
  const std::size_t heading = page.find("<H3>U10 weiblich (1 Teilnehmer)</H3>");
  const std::size_t table = page.find("<TABLE", block);
  const std::size_t block_end = page.find("</DIV>", block);
  ASSERT_NE(heading, std::string::npos);
  EXPECT_LT(block, heading);
  EXPECT_LT(heading, table);
  EXPECT_LT(table, block_end);
  // Classes in the table's order, "ohne Klasse" last.
  EXPECT_LT(heading, page.find("<H3>U10 (1 Teilnehmer)</H3>"));
  EXPECT_LT(page.find("<H3>U10 (1 Teilnehmer)</H3>"),
            page.find("<H3>ohne Klasse (1 Teilnehmer)</H3>"));
  // Heads with the starter list's "Verein", the rows with their texts escaped.
  EXPECT_NE(page.find("<TH>Platz</TH><TH>Nr.</TH><TH>Name</TH><TH>Vorname</TH><TH>Jahrgang</TH>"
                      "<TH>Verein</TH><TH>1. Lauf</TH><TH>Gesamt</TH><TH>R\xFC"
                      "ckstand</TH>"),
            std::string::npos);
  EXPECT_NE(page.find("<TR><TD class=r>1</TD><TD class=r>1</TD><TD>M\xFCller &lt;b&gt;</TD>"
                      "<TD>Anna</TD><TD>2016</TD><TD>SC &quot;Berg&quot; &amp; Tal</TD>"
                      "<TD class=r>40,00</TD><TD class=r>40,00</TD><TD class=r></TD></TR>"),
            std::string::npos);
  EXPECT_NE(page.find("<TD>Ko&#322;odziej</TD>"), std::string::npos);
  EXPECT_NE(page.find("<TD class=r>-</TD><TD class=r>Unfall</TD>"), std::string::npos);
}

// The line of the page's text that holds `pos`, without its CR LF.
std::string LineAt(const std::string& page, std::size_t pos) {
  const std::size_t start = page.rfind('\n', pos) + 1;  // npos + 1 == 0 on the first line
  return page.substr(start, page.find("\r\n", pos) - start);
}

TEST(FormatClassResultsPage, FitsAPhoneScreenWithEachTableScrollingSidewaysOnlyOnScreen) {
  const PageFixture f;
  const std::string page = FormatClassResultsPage("Rennen", "heute", f.race, f.ranked);
  // A phone lays the page out at its own width instead of a desktop's, shrunk to fit.
  const std::size_t viewport =
      page.find("<META name=viewport content=\"width=device-width, initial-scale=1\">\r\n");
  ASSERT_NE(viewport, std::string::npos);
  EXPECT_LT(viewport, page.find("</HEAD>"));
  // Each table sits in a block of its own inside its class's block, after the heading: on a
  // narrow screen the table scrolls sideways there while the heading and the page stay put.
  std::size_t tables = 0;
  for (std::size_t table = page.find("<TABLE"); table != std::string::npos;
       table = page.find("<TABLE", table + 1)) {
    ++tables;
    const std::string before = page.substr(0, table);
    ASSERT_TRUE(before.ends_with("</H3>\r\n<DIV class=scroll>\r\n")) << LineAt(page, table);
    EXPECT_EQ(page.find("</TABLE>\r\n</DIV>\r\n</DIV>\r\n", table), page.find("</TABLE>", table));
  }
  EXPECT_EQ(tables, 3u);
  EXPECT_EQ(Count(page, "<DIV class=scroll>"), 3u);
  // The sideways scrolling is for the screen only (printed, a scrolling block cuts off the
  // columns on its right), and the A4 rules stay as they are.
  const std::size_t scrolling = page.find("overflow-x: auto");
  ASSERT_NE(scrolling, std::string::npos);
  EXPECT_EQ(Count(page, "overflow"), 1u);
  EXPECT_TRUE(LineAt(page, scrolling).starts_with(" @media screen {")) << LineAt(page, scrolling);
  EXPECT_EQ(Count(page, "@media"), 1u);
  EXPECT_NE(page.find(" @page {size: A4; margin: 15mm}\r\n"), std::string::npos);
  EXPECT_EQ(
      Count(page, "<DIV class=class style=\"page-break-inside: avoid; break-inside: avoid\">"), 3u);
}

TEST(FormatClassResultsPage, IsIso88591WithCrLfLines) {
  const PageFixture f;
  const std::string page = FormatClassResultsPage("Rennen \xE2\x82\xAC", "heute", f.race, f.ranked);
  EXPECT_NE(page.find("charset=iso-8859-1"), std::string::npos);
  EXPECT_NE(page.find("Rennen &#8364;"), std::string::npos);
  for (std::size_t i = 0; i < page.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(page[i]);
    ASSERT_FALSE(ch >= 0x80 && ch < 0xA0) << "byte " << i;  // no UTF-8 sequences, no C1
    if (page[i] == '\n') {
      ASSERT_TRUE(i > 0 && page[i - 1] == '\r') << "byte " << i;
    }
  }
}

TEST(WriteClassResultsPage, WritesThePageUnderTheTitlesNameOrSaysWhyNot) {
  EXPECT_EQ(ClassResultsPageName("Bergzeit2x"), "Bergzeit2x-Ergebnisse.html");
  const PageFixture f;
  test::TempFolder folder;
  const std::string path = folder.File(ClassResultsPageName("Bergzeit2x"));
  ASSERT_TRUE(WriteClassResultsPage(path, "Rennen", "heute", f.race, f.ranked));
  EXPECT_EQ(ReadFileBytes(path), FormatClassResultsPage("Rennen", "heute", f.race, f.ranked));
  const IoResult failed =
      WriteClassResultsPage(folder.File("fehlt/x.html"), "Rennen", "heute", f.race, f.ranked);
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.error().path.find("fehlt"), std::string::npos);
}

}  // namespace
}  // namespace bz
