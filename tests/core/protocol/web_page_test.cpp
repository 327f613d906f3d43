/*
 * Tests the HTML page of the times protocol. FormatProtocolWebPage builds the whole page from a
 * title and protocol rows, with the first row as the table head. It escapes HTML characters and
 * writes ISO-8859-1 bytes or numeric references. WriteProtocolWebPage writes that page and reports
 * failure as a boolean. WriteProtocolWebPageOrFallBack tries a fallback folder next and returns
 * the path written or an error. DefaultWebPageName derives the page's file name from the program's
 * path.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/file_io.h"
#include "protocol/web_page.h"
#include "temp_folder.h"

namespace bz {
namespace {

using Row = std::vector<std::string>;

// Nine protocol heads, passed as the first row so they become the table's th cells.
const Row kHeads = {"Nr.",   "Name", "Vorname", "Jahrgang", "Res 1",
                    "Res 2", "Km/h", "Zeit",    "Platz"};

// The page is fixed byte for byte: CRLF line ends, and the title repeated in TITLE, keywords, H2
// and the link title. Each head gets its own width: 10 % for the first, 20 % for the next three,
// 15 % for the rest. A comma in a cell becomes a period, so "89,5" gives "89.5" and "1.23,45"
// gives "1.23.45". "ö" and "ß" arrive as single ISO-8859-1 bytes, and the all-empty row still
// gives nine td cells.
TEST(FormatProtocolWebPage, WritesTheWholePageByteForByte) {
  const ProtocolRows rows = {
      kHeads,
      {"12", "Meier", "Jonas", "1987", "", "", "89,5", "40,23", "1"},
      {"27", "Größ", "Lukas", "1959", "", "", "58,8", "1.23,45", "2"},
      {"", "", "", "", "", "", "", "", ""},
  };
  const std::string expected =
      "<HTML>\r\n"
      "<HEAD>\r\n"
      "<!-- Tempomark Sport Software: https://www.tempomark.de -->\r\n"
      "<TITLE>Zeitenprotokoll Bergzeit2x</TITLE>\r\n"
      "<META name=keywords content=\"slalom, Zeitenprotokoll, tempomark, stopuhr, "
      "Bergzeit2x\">\r\n"
      "<META name=description content=\"Tempomark professional software development for "
      "all\">\r\n"
      "<META http-equiv=Content-Type content=\"text/html; charset=iso-8859-1\">\r\n"
      "<META name=Webdesign content=\"https://www.tempomark.de\">\r\n"
      "</HEAD>\r\n"
      "<STYLE type=text/css>\r\n"
      " body {font-family: Arial}\r\n"
      " pre  {padding-left: 36px}\r\n"
      " .spacer {line-height: 4px; width: 28px}\r\n"
      "</STYLE>\r\n"
      "<BODY bgcolor=#FFFFFF text=#000000>\r\n"
      "<DIV style=\"FILTER: Blur(direction=225, strength=6); WIDTH:100%\"><H2>&nbsp;Bergzeit2x"
      "</H2>\r\n"
      "</div>\r\n"
      "<H4>Zeitenprotokoll</H4>\r\n"
      "<table style=\"BORDER-COLLAPSE: collapse\" bgcolor=#FFFFFF borderColor=#808080 border=1 "
      "cellpadding=4 width=100%>\r\n"
      "<colgroup valign=top> <col align=right> <col align=right> <col align=right> "
      "<col align=right> <col align=right> <col align=right> <col align=right> <col align=right> "
      "<col align=right> <col align=right> </colgroup>\r\n"
      "<thead align=left bgcolor=#91B5FF>\r\n"
      "<tr>\r\n"
      "<th width=10%>Nr.\r\n"
      "<th width=20%>Name\r\n"
      "<th width=20%>Vorname\r\n"
      "<th width=20%>Jahrgang\r\n"
      "<th width=15%>Res 1\r\n"
      "<th width=15%>Res 2\r\n"
      "<th width=15%>Km/h\r\n"
      "<th width=15%>Zeit\r\n"
      "<th width=15%>Platz\r\n"
      "</tr></thead>\r\n"
      "<tr><td>12<td>Meier<td>Jonas<td>1987<td><td><td>89.5<td>40.23<td>1</tr>\r\n"
      "<tr><td>27<td>Gr\xF6\xDF<td>Lukas<td>1959<td><td><td>58.8<td>1.23.45<td>2</tr>\r\n"
      "<tr><td><td><td><td><td><td><td><td><td></tr>\r\n"
      "</table>\r\n"
      "<P align=right><a href=\"https://www.tempomark.de\" title=\"Bergzeit2x\">"
      "<FONT color=#FF0000>Tempo</FONT><FONT color=#009900>mark</FONT>"
      "<FONT color=#666600>"
      "&nbsp; Sport Software </FONT>&gt;&gt;</A></P></body></html>\r\n";
  EXPECT_EQ(FormatProtocolWebPage("Bergzeit2x", rows), expected);
}

// &, <, > and the double quote become entities in the title and in every cell. Characters without
// an ISO-8859-1 byte become decimal references, as Ł gives &#321; and € gives &#8364;. Only the
// first comma of a cell turns into a period: "x,y,z" gives "x.y,z".
TEST(FormatProtocolWebPage, EscapesTextsAndWritesOtherCharactersAsReferences) {
  const ProtocolRows rows = {
      {"Nr.", "<b>Name</b>", "Vorname", "Jahrgang", "Res 1", "Res 2", "Km/h", "Zeit", "Platz"},
      {"5", "Tom & \"Jerry\"", "<script>alert(1)</script>", "Łukasz", "€", "x,y,z", "", "", ""},
  };
  const std::string page = FormatProtocolWebPage("Lauf <\"Süd\"> & Co", rows);
  EXPECT_NE(page.find("<TITLE>Zeitenprotokoll Lauf &lt;&quot;S\xFC"
                      "d&quot;&gt; &amp; Co</TITLE>"),
            std::string::npos);
  EXPECT_NE(page.find("stopuhr, Lauf &lt;&quot;S\xFC"
                      "d&quot;&gt; &amp; Co\">"),
            std::string::npos);
  EXPECT_NE(page.find("title=\"Lauf &lt;&quot;S\xFC"
                      "d&quot;&gt; &amp; Co\">"),
            std::string::npos);
  EXPECT_NE(page.find("<th width=20%>&lt;b&gt;Name&lt;/b&gt;\r\n"), std::string::npos);
  EXPECT_NE(page.find("<tr><td>5<td>Tom &amp; &quot;Jerry&quot;"
                      "<td>&lt;script&gt;alert(1)&lt;/script&gt;<td>&#321;ukasz<td>&#8364;"
                      "<td>x.y,z<td><td><td></tr>\r\n"),
            std::string::npos);
  // No tag from the input reaches the page as markup, because every < in the cells is escaped.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  // The page declares iso-8859-1, where 0x80 to 0x9F have no printable characters. A character
  // such as € must therefore be written as a reference, never as its Windows-1252 byte.
  for (const char c : page) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_FALSE(b >= 0x80 && b < 0xA0) << "a byte ISO-8859-1 has no character for: " << int(b);
  }
}

// The bytes on disk must equal FormatProtocolWebPage's output. A path inside a folder that does
// not exist makes the write return false, and WebPageWriteErrorText names that path in its German
// message.
TEST(WriteProtocolWebPage, WritesTheFileOrReportsThatItCannot) {
  test::TempFolder folder;
  const ProtocolRows rows = {kHeads, {"1", "A", "B", "", "", "", "", "", ""}};
  const std::string path = folder.File("Bergzeit2x.html");
  ASSERT_TRUE(WriteProtocolWebPage(path, "Bergzeit2x", rows));
  EXPECT_EQ(ReadFileBytes(path), FormatProtocolWebPage("Bergzeit2x", rows));

  const std::string bad = folder.File("missing/Bergzeit2x.html");
  EXPECT_FALSE(WriteProtocolWebPage(bad, "Bergzeit2x", rows));
  EXPECT_EQ(WebPageWriteErrorText(bad), "Der Schreibfehler der Datei: " + bad);
}

// A program started from the menu may run in "/": the page then goes to the user's data folder.
TEST(WriteProtocolWebPageOrFallBack, TakesTheDataFolderWhenTheFirstPlaceCannotBeWritten) {
  test::TempFolder folder;
  const ProtocolRows rows = {kHeads, {"1", "A", "B", "", "", "", "", "", ""}};
  const std::string page = FormatProtocolWebPage("Bergzeit2x", rows);
  const std::string here = folder.File("Bergzeit2x.html");
  const std::string unwritable = folder.File("missing/Bergzeit2x.html");
  const std::string data = folder.File("data/Tempomark/Bergzeit2x");  // not there yet
  struct Case {
    std::string path, fallback, written;
  };
  // When the first path can be written, the fallback is not used. Otherwise the page goes into the
  // fallback folder under the page's file name, and that folder is created, since it did not exist
  // before.
  const Case cases[] = {
      {here, data, here},
      {unwritable, data, data + "/Bergzeit2x.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const IoResultOf<std::string> written =
        WriteProtocolWebPageOrFallBack(c.path, c.fallback, "Bergzeit2x", rows);
    ASSERT_TRUE(written) << written.error().Describe();
    EXPECT_EQ(*written, c.written);
    EXPECT_EQ(ReadFileBytes(c.written), page);
  }
  // Nowhere to write: the failure is reported, with the path last tried.
  const IoResultOf<std::string> failed = WriteProtocolWebPageOrFallBack(
      unwritable, folder.File("Bergzeit2x.html/below-a-file"), "Bergzeit2x", rows);
  // The fallback lies below a regular file, so neither place can be written. The error's path is
  // the fallback folder joined with the page name, which is the last path tried.
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().path, folder.File("Bergzeit2x.html/below-a-file/Bergzeit2x.html"));
  // An empty fallback leaves no second place to try, so the call fails.
  EXPECT_FALSE(WriteProtocolWebPageOrFallBack(unwritable, "", "Bergzeit2x", rows));
}

// The page name is the program's file name without its folder and last extension, plus ".html".
// "Berg.zeit.bin" keeps "Berg.zeit", and a name without an extension simply gains ".html".
TEST(DefaultWebPageName, ReplacesTheExtension) {
  struct Case {
    const char* executable;
    const char* page;
  };
  const Case cases[] = {
      {"Bergzeit2x", "Bergzeit2x.html"},
      {"Bergzeit2x.exe", "Bergzeit2x.html"},
      {"/opt/bz/Bergzeit2x", "Bergzeit2x.html"},
      {"Berg.zeit.bin", "Berg.zeit.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultWebPageName(c.executable), c.page);
  }
}

}  // namespace
}  // namespace bz
