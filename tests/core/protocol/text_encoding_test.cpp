#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_files.h"
#include "protocol/text_encoding.h"
#include "protocol/text_lines.h"

namespace bz {
namespace {

TEST(DecodeText, ReadsUtf8AsItIsAndEverythingElseAsWindows1252) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"ascii", "Nr.\tName", "Nr.\tName"},
      {"umlauts in Windows-1252", "J\xFCrgen Wei\xDF \xC4\xD6\xDC", "Jürgen Weiß ÄÖÜ"},
      {"the 0x80 to 0x9F range", "\x80 \x8A \x93x\x94 \x96 \x9F", "€ Š “x” – Ÿ"},
      {"unassigned bytes keep their number", "a\x81\x8D\x8F\x90\x9D",
       "a\u0081\u008D\u008F\u0090\u009D"},
      {"valid UTF-8 stays", "J\xC3\xBCrgen \xE2\x82\xAC \xC5\x81ukasz", "Jürgen € Łukasz"},
      {"a byte-order mark is dropped", "\xEF\xBB\xBFNr.\t\xC3\xA4", "Nr.\tä"},
      {"a broken sequence makes it all Windows-1252", "\xC3\xBC und \xFC", "Ã¼ und ü"},
      {"an overlong form is not UTF-8", "\xC0\xAF", "À¯"},
      {"an encoded surrogate is not UTF-8", "\xED\xA0\x80", "í\u00A0€"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeText(c.bytes), c.text) << c.what;
  }
}

TEST(EncodeForFile, WritesWindows1252WhenEveryCharacterFitsElseUtf8) {
  struct Case {
    const char* what;
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"ascii", "12\tMeier\t", "12\tMeier\t"},
      {"umlauts and the euro sign", "Jürgen € ß", "J\xFCrgen \x80 \xDF"},
      {"a character outside Windows-1252", "Jürgen Łukasz", "J\xC3\xBCrgen \xC5\x81ukasz"},
      {"U+0080 has no Windows-1252 byte", "a\u0080", "a\xC2\x80"},
      // "Ã¤" in Windows-1252 are the bytes C3 A4, which would read back as "ä".
      {"bytes that would read back as UTF-8", "Ã¤", "\xC3\x83\xC2\xA4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeForFile(c.text), c.bytes) << c.what;
  }
}

TEST(EncodeForFile, ReadsBackAsTheSameText) {
  std::vector<std::string> texts = {"", "Müller", "Łukasz Öztürk", "Ã¤", "€uro\u0081", "日本語"};
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  texts.push_back(DecodeText(every_byte));
  for (const auto& text : texts) {
    EXPECT_EQ(DecodeText(EncodeForFile(text)), text) << text;
  }
}

TEST(DecodeText, ReadsTheFixturesOfTheWindowsProgram) {
  const std::string protocol = DecodeText(test::FixtureBytes("protokoll-40.txt"));
  ASSERT_FALSE(protocol.empty());
  EXPECT_TRUE(IsValidUtf8(protocol));
  EXPECT_NE(protocol.find("Weiß\tSarah"), std::string::npos);
  EXPECT_NE(protocol.find("Jürgen"), std::string::npos);

  const std::string starters = DecodeText(test::FixtureBytes("starterliste-60.txt"));
  EXPECT_NE(starters.find("1\tWagner\tElias\t1990\tTSV Gämsen\r\n"), std::string::npos);
  EXPECT_NE(starters.find("2\tÖhlinger\tMarie"), std::string::npos);
}

TEST(Utf8Prefix, NeverCutsACharacter) {
  EXPECT_EQ(Utf8Prefix("äöü", 2), "äö");
  EXPECT_EQ(Utf8Prefix("ab", 5), "ab");
  EXPECT_EQ(Utf8Prefix("a€b", 2), "a€");
}

TEST(SplitTextLines, AcceptsEveryKindOfLineEnd) {
  using Lines = std::vector<std::string_view>;
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\r\nb\r\r\n", {"a", "", "b", ""}},
      {"\r\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitTextLines(c.text), c.lines) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace bz
