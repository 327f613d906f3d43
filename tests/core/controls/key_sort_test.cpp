#include "controls/key_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "controls/safe_sort.h"
#include "controls/sort_compare.h"
#include "controls/sort_grid.h"
#include "grid_test_util.h"

namespace bz {
namespace {

using test::Column;
using test::Fill;
using test::Texts;

// Keys that differ must order their texts as the byte-wise comparison does; equal exact keys must
// mean equal texts. A zero byte inside a text, bytes above 127 and texts sharing seven bytes are
// where a summary could go wrong.
TEST(BytesSortKey, OrdersAsTheByteWiseComparison) {
  const Texts pool = {"",         "a",        std::string("a\0", 2), "a ",       "ab", "abcdefg",
                      "abcdefgh", "abcdefgi", "abcdefg\x01",         "\xC3\xA4", "z",  "Zeller",
                      "1985",     "1990"};
  for (const std::string& a : pool) {
    for (const std::string& b : pool) {
      const SortKey ka = BytesSortKey(a), kb = BytesSortKey(b);
      const int bytes = CompareBytes(a, b);
      if (ka.value != kb.value) {
        EXPECT_EQ(ka.value < kb.value ? -1 : 1, bytes) << '"' << a << "\" vs \"" << b << '"';
      } else if (ka.exact && kb.exact) {
        EXPECT_EQ(bytes, 0) << '"' << a << "\" vs \"" << b << '"';
      }
    }
  }
}

// Folding inside the key must fold exactly what FoldAsciiCase folds: A to Z, no other byte, at any
// place of the key.
TEST(FoldAsciiKeyBytes, FoldsAsTheTextIsFolded) {
  for (int b = 0; b < 256; ++b) {
    for (const std::string& around : {std::string("Z@[`az"), std::string("")}) {
      const char byte = static_cast<char>(b);
      for (const std::string& text : {byte + around, around + byte}) {
        std::string folded = text;
        FoldAsciiCase(folded);
        EXPECT_EQ(FoldAsciiKeyBytes(BytesSortKey(text).value), BytesSortKey(folded).value)
            << "byte " << b << " in \"" << text << '"';
      }
    }
  }
}

TEST(SortByKey, SortsByKeyAndKeepsTheOrderOfEqualKeys) {
  std::mt19937_64 rng(3);
  std::vector<KeyedPosition> items;
  for (uint32_t i = 0; i < 5000; ++i) {
    // Few distinct keys, spread over high and low bytes, so that equal keys are common.
    const uint64_t key = (rng() % 7) << 56 | (rng() % 5) << 8 | (rng() % 3);
    items.push_back({key, i});
  }
  std::vector<KeyedPosition> expected = items;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.key < b.key; });
  std::vector<KeyedPosition> buffer;
  SortByKey(items, buffer);
  ASSERT_EQ(items.size(), expected.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].key, expected[i].key) << i;
    EXPECT_EQ(items[i].position, expected[i].position) << i;
  }
}

// A key of run-time texts: the length first, then the text (as the protocol compares its times).
int CompareLengthThenBytes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return CompareBytes(a, b);
}
SortKey LengthThenBytesKey(std::string_view text) {
  if (text.size() > 0xFE) return {uint64_t{0xFF} << 56, false};
  return {uint64_t{text.size()} << 56 | LeadingBytes(text, 7) >> 8, text.size() <= 7};
}

// Sorting by several columns at once over keys must give the order of one stable pass per column,
// from the last tie-breaking column to the sort column, with the comparisons themselves: with
// short texts only (every key decides) and with long ones (the texts decide ties).
TEST(SortByColumn, KeyedColumnsGiveTheOrderOfOneStablePassPerColumn) {
  std::mt19937 rng(11);
  auto pick = [&rng](const Texts& options) { return options[rng() % options.size()]; };
  const Texts short_times = {"9,99", "12,34", "12,35", "1.02,00", "", "-"};
  const Texts long_times = {"1:02.03,04", "1:02.03,05", "10:00.00,00", "12,34", "-", ""};
  const Texts years = {"1985", "1990", "Ab", "ab", "", "abcdefghij", "abcdefghik"};
  for (const Texts* times : {&short_times, &long_times}) {
    for (auto direction : {SortOrder::kAscending, SortOrder::kDescending}) {
      for (bool case_sensitive : {false, true}) {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 400; ++i) rows.push_back({pick(years), pick(*times)});
        SortGrid grid;
        Fill(grid, rows);
        grid.SortOptions().secondary_index = "0";
        grid.SortOptions().direction = direction;
        grid.SortOptions().case_sensitive = case_sensitive;
        grid.OnGetSortStyle = [](SortGrid& g, int col, SortKind& style) {
          style = col == 1 ? SortKind::kCustom : SortKind::kText;
          if (col == 1) {
            g.SortOptions().custom_compare = CompareLengthThenBytes;
            g.SortOptions().custom_key = LengthThenBytesKey;
          }
        };
        // The reference: a stable pass by column 0, then one by column 1.
        std::vector<int> order;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) order.push_back(i);
        auto fold = [case_sensitive](std::string text) {
          if (!case_sensitive) FoldAsciiCase(text);
          return text;
        };
        for (int col : {0, 1}) {
          std::vector<std::pair<std::string, int>> entries;
          for (size_t i = 0; i < order.size(); ++i) {
            entries.emplace_back(fold(rows[order[i]][col]), static_cast<int>(i));
          }
          SafeSort(entries, [&](const auto& a, const auto& b) {
            const int r = col == 1 ? CompareLengthThenBytes(a.first, b.first)
                                   : CompareBytes(a.first, b.first);
            if (r == 0) return a.second < b.second;
            return direction == SortOrder::kDescending ? r > 0 : r < 0;
          });
          std::vector<int> next;
          for (const auto& e : entries) next.push_back(order[e.second]);
          order = next;
        }
        Texts expected_years, expected_times;
        for (int i : order) {
          expected_years.push_back(rows[i][0]);
          expected_times.push_back(rows[i][1]);
        }
        grid.SortByColumn(1);
        const std::string what = std::string(times == &short_times ? "short" : "long") +
                                 (direction == SortOrder::kDescending ? " desc" : " asc") +
                                 (case_sensitive ? " case" : " nocase");
        EXPECT_EQ(Column(grid, 1), expected_times) << what;
        EXPECT_EQ(Column(grid, 0), expected_years) << what;
      }
    }
  }
}

}  // namespace
}  // namespace bz
