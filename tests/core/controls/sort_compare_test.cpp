/*
 * Tests the byte-wise and number-aware string comparisons and the case folding helpers that touch
 * only ASCII letters. It also tests SplitCommaText's parsing of comma- and blank-separated text
 * with quotes. SafeSort must stay stable and lose no element even under a comparison that answers
 * at random.
 */
#include "controls/sort_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/comma_text.h"
#include "controls/safe_sort.h"

namespace bz {
namespace {

TEST(CompareBytes, ComparesUnsignedBytesWithPrefixesFirst) {
  struct Case {
    std::string a, b;
    int result;
  };
  // Bytes compare as unsigned, so 0x80 and the UTF-8 bytes of Ä rank above every ASCII byte, and a
  // prefix sorts before the longer string.
  const Case cases[] = {
      {"", "", 0},          {"", "a", -1},          {"ab", "abc", -1}, {"b", "abc", 1},
      {"-", "0", -1},       {"z", "Ä", -1},         {"Ä", "ä", -1},    {"Z", "a", -1},
      {"\x7f", "\x80", -1}, {"12,34", "12,35", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareBytes(c.a, c.b), c.result) << c.a << " " << c.b;
    // Swapping the arguments must negate the result, so each case also checks that the order is
    // antisymmetric.
    EXPECT_EQ(CompareBytes(c.b, c.a), -c.result) << c.b << " " << c.a;
  }
}

TEST(FoldAsciiCase, FoldsOnlyAToZ) {
  std::string s = "AZaz@[Ä ÖÜ1";
  FoldAsciiCase(s);
  EXPECT_EQ(s, "azaz@[Ä ÖÜ1");
  EXPECT_TRUE(HasAsciiUpper("xY"));
  EXPECT_FALSE(HasAsciiUpper("xyÄ"));
  // Ü is not folded, so "ü" and "Ü" still differ; in the next line both sides hold the same Ü and
  // only M folds.
  EXPECT_TRUE(EqualsFoldedAscii("Müller", "mÜller") == false);
  EXPECT_TRUE(EqualsFoldedAscii("MÜLLER", "mÜller"));
}

TEST(CompareEmbeddedNumbers, ComparesTheDifferingNumbers) {
  struct Case {
    std::string a, b;
    int result;
  };
  // Cases without a comment compare the numbers found where the strings part. "Nr. 9" against "Nr.
  // 12" compares 9 with 12 and gives -1, though '9' is above '1' byte by byte.
  const Case cases[] = {
      {"Nr. 9", "Nr. 12", -1},
      {"Nr. 12", "Nr. 9", 1},
      {"9 kg", "12 kg", -1},
      {"12 kg", "9 kg", 1},
      {"", "a", -1},
      {"a", "", 1},
      {"", "", 0},
      {"x", "x5", 0},  // the remainder after the equal last common character is not used
      {"x5", "x", 0},
      {"05", "5", 1},  // equal values written differently give 1 both ways
      {"5", "05", 1},
      {"7", "7", 0},
      {"abc", "abd", -1},  // remainders "c" and "d" are no numbers: byte-wise
      {"Lauf 2a", "Lauf 10a", -1},
      {"a1b", "a2b", -1},
      {"-3", "-12", -1},        // the common '-' is no sign: 3 against 12
      {"99999999999", "1", 1},  // out of the 32-bit range: byte-wise
      {"Nr.9", "Nr. 12", -1},   // "9" against " 12": leading blanks are allowed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareEmbeddedNumbers(c.a, c.b), c.result) << "'" << c.a << "' '" << c.b << "'";
  }
}

TEST(SplitCommaText, FollowsTheCommaTextRules) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    V entries;
  };
  // Blanks and commas both separate, and surrounding blanks are dropped. A trailing comma adds no
  // empty entry. A quoted entry keeps its blanks, and "" inside it stands for one quote. An
  // unclosed quote runs to the end.
  const Case cases[] = {
      {"", {}},
      {"3", {"3"}},
      {"3,4", {"3", "4"}},
      {" 3 , 4 ", {"3", "4"}},
      {"3 4", {"3", "4"}},
      {"3,,4", {"3", "", "4"}},
      {",3", {"", "3"}},
      {"3,", {"3"}},
      {"\"1 2\",3", {"1 2", "3"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"open", {"open"}},
      {"\"a\"b", {"a", "b"}},
      {"\t7\n", {"7"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommaText(c.text), c.entries) << c.text;
}

TEST(SafeSort, SortsStablyAndKeepsEveryElementForAnyComparison) {
  std::vector<std::pair<int, int>> v;
  // (i * 37) % 10 gives each key 0..9 ten times in scrambled order; the second member keeps the
  // original position so stability can be checked.
  for (int i = 0; i < 100; ++i) v.emplace_back((i * 37) % 10, i);
  SafeSort(v, [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < v.size(); ++i) {
    ASSERT_TRUE(v[i - 1].first < v[i].first ||
                (v[i - 1].first == v[i].first && v[i - 1].second < v[i].second));
  }
  std::vector<int> w(1000);
  for (int i = 0; i < 1000; ++i) w[i] = i;
  unsigned state = 1;
  // A linear congruential generator answers at random and breaks strict weak ordering. Sorting
  // afterwards with std::sort must still give back 0..999, proving no element was lost or
  // duplicated.
  SafeSort(w, [&state](int, int) { return ((state = state * 1103515245u + 12345u) >> 16) & 1; });
  std::sort(w.begin(), w.end());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(w[i], i);
}

}  // namespace
}  // namespace bz
