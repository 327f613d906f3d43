#include "protocol/escaped_text.h"

#include <gtest/gtest.h>

namespace bz {
namespace {

struct EscapeCase {
  const char* input;
  const char* json;
  const char* html;
};

TEST(EscapedTextTest, NamesAndTitlesAreEscapedForJsonAndHtml) {
  const EscapeCase cases[] = {
      {"M\xC3\xBCller", "\"M\xC3\xBCller\"", "M\xC3\xBCller"},
      {"<script>alert(\"x\")</script>", R"("\u003cscript\u003ealert(\"x\")\u003c/script\u003e")",
       "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
      {"O'Brien & Co", R"("O'Brien \u0026 Co")", "O&#39;Brien &amp; Co"},
      {"back\\slash", R"("back\\slash")", "back\\slash"},
      {"tab\there\nline", R"("tab\there\nline")", "tab\there\nline"},
      {"bell\x07", R"("bell\u0007")", "bell\x07"},
      // A byte that is no UTF-8 (a Windows-1252 "ä" that slipped through) must not break the JSON.
      {"K\xE4se", "\"K\xEF\xBF\xBDse\"", "K\xEF\xBF\xBDse"},
      {"cut \xC3", "\"cut \xEF\xBF\xBD\"", "cut \xEF\xBF\xBD"},
      {"", "\"\"", ""},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(JsonString(c.input), c.json);
    EXPECT_EQ(HtmlText(c.input), c.html);
  }
}

TEST(EscapedTextTest, ValidUtf8KeepsValidSequencesAndReplacesTheRest) {
  EXPECT_EQ(ValidUtf8("\xE2\x82\xAC \xF0\x9F\x8F\x82"), "\xE2\x82\xAC \xF0\x9F\x8F\x82");
  // An overlong slash and an encoded surrogate are refused like any invalid byte.
  EXPECT_EQ(ValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(ValidUtf8("\xED\xA0\x80").substr(0, 3), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace bz
