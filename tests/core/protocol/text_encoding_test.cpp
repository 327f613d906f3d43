/*
 * Tests how text read from and written to files becomes UTF-8 and back. DecodeText takes a whole
 * input as UTF-8 only when it is valid UTF-8, and otherwise reads it as Windows-1252.
 * DecodeFileText also accepts UTF-16 with a mark and refuses binary content. EncodeForFile writes
 * bytes that DecodeText reads back to the same text. Further cases cover Utf8Prefix, line
 * splitting with every kind of line end, and fixture files of the Windows program.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "encoded_text.h"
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
  // The bytes 0x80 to 0x9F map to Windows-1252's typographic characters, and the unassigned 0x81,
  // 0x8D, 0x8F, 0x90 and 0x9D become the code points of the same number. Overlong forms and
  // encoded surrogates count as invalid UTF-8, so such input falls back to Windows-1252 as a
  // whole.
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

TEST(DecodeFileText, ReadsEveryKindOfTextFileAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> text;  // nothing: refused
  };
  // std::nullopt means refused: NUL bytes, UTF-16 without a mark (whose bytes contain NULs),
  // UTF-16 with a NUL character or an odd byte count, and the control bytes of a binary header.
  // Form feed and the byte 0x1A still count as text. With a UTF-8 mark, a stray Windows-1252 byte
  // is read as that character, unlike DecodeText's all-or-nothing rule.
  const Case cases[] = {
      {"UTF-16 LE with its mark",
       test::Utf16Bytes(u"Nr.\tName\r\n7\tM\u00FCller \u0141ukasz \U0001F3BF\r\n", false),
       "Nr.\tName\r\n7\tMüller Łukasz \U0001F3BF\r\n"},
      {"UTF-16 BE with its mark", test::Utf16Bytes(u"7\tJ\u00FCrgen\t\u20AC\r\n", true),
       "7\tJürgen\t€\r\n"},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "7\tM\xC3\xBCller\r\n",
       "7\tMüller\r\n"},
      {"UTF-8 with its mark and a stray Windows-1252 byte",
       "\xEF\xBB\xBF"
       "7\tM\xC3\xBCller \xFC",
       "7\tMüller ü"},
      {"Windows-1252", "7\tM\xFCller\tWei\xDF \x80\r\n", "7\tMüller\tWeiß €\r\n"},
      {"UTF-8", "7\tM\xC3\xBCller\r\n", "7\tMüller\r\n"},
      {"an empty file", "", ""},
      {"the end mark of old DOS files and a form feed", "7\tHuber\f\r\n\x1A", "7\tHuber\f\r\n\x1A"},
      {"binary with NUL bytes", test::BinaryBytes(), std::nullopt},
      {"a NUL in a text", std::string("7\tHuber\0\r\n", 10), std::nullopt},
      {"UTF-16 without its mark", std::string("7\0\t\0H\0u\0", 8), std::nullopt},
      {"control characters of a binary file", "PK\x03\x04\x14\x06\x08", std::nullopt},
      {"UTF-16 with a NUL character", test::Utf16Bytes(std::u16string(u"7\tA") + u'\0', false),
       std::nullopt},
      {"UTF-16 of an odd number of bytes", test::Utf16Bytes(u"7\tA", false) + "x", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeFileText(c.bytes), c.text) << c.what;
  }
}

// Windows-1252 is chosen only when every character has a byte there and the result would not read
// back as UTF-8. U+0080 falls in the range where Windows-1252 bytes stand for other characters, so
// it forces UTF-8.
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
  // "ÿþ" and "þÿ" are in Windows-1252 the marks of UTF-16.
  std::vector<std::string> texts = {"",           "Müller", "Łukasz Öztürk", "Ã¤",
                                    "€uro\u0081", "日本語", "ÿþ7\tHuber",    "þÿ7\tHuber"};
  // Decoding the bytes 1 to 255 yields a text holding every character a single Windows-1252 byte
  // can produce, including the unassigned code points.
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  texts.push_back(DecodeText(every_byte));
  // Every text must survive EncodeForFile and then DecodeText unchanged. This includes texts whose
  // Windows-1252 bytes would look like UTF-8 or like a UTF-16 mark.
  for (const auto& text : texts) {
    EXPECT_EQ(DecodeText(EncodeForFile(text)), text) << text;
  }
}

// The fixtures must decode to valid UTF-8 that still holds names with umlauts and ß. The starter
// list must keep its tab-separated fields and CRLF line ends.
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

// Utf8Prefix counts characters, not bytes. Two characters of "a€b" keep the three-byte euro sign
// whole, and a count past the end returns the whole text.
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
  // CRLF is one line end, and a lone CR or LF is one as well. A final line end adds no empty line,
  // but "a\n\rb" gives three lines because LF followed by CR is two ends.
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
