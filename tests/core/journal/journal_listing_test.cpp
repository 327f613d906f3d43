/*
 * Tests FormatJournalText and FormatJournalWebPage on a small set of entries. The text must parse
 * back through ParseJournalLine oldest first. The web page must escape the title and every
 * outcome, declare UTF-8, and shade exactly the unused impulses that are not from an earlier run.
 */
#include "journal/journal_listing.h"

#include <gtest/gtest.h>

#include <sstream>

namespace bz {
namespace {

// The third outcome holds characters that are special in HTML, plus non-ASCII letters, to exercise
// escaping and the UTF-8 charset.
std::vector<JournalEntry> RaceDay() {
  return {
      {.number = 1,
       .date = "2024-02-03",
       .time_of_day = "10:15:03.123",
       .tick = 1000,
       .channel = ImpulseChannel::StartBarrier,
       .outcome = "Start Bahn 1 Nr. 12"},
      {.number = 2,
       .date = "2024-02-03",
       .time_of_day = "10:15:51.250",
       .tick = 49127,
       .channel = ImpulseChannel::FinishBarrier,
       .outcome = "gesperrt",
       .unused = true},
      {.number = 3,
       .date = "2024-02-03",
       .time_of_day = "10:16:00.000",
       .tick = 57000,
       .channel = ImpulseChannel::Key,
       .outcome = "Stopp Bahn 1 Nr. 12 <Müller & \"Söhne\"> = 56,00"},
  };
}

TEST(JournalListingTest, TheTextReadsBackAsTheEntriesOldestFirst) {
  std::istringstream text(FormatJournalText(RaceDay()));
  std::string line;
  ASSERT_TRUE(std::getline(text, line));
  EXPECT_EQ(line, kJournalHead);
  std::vector<JournalEntry> read;
  while (std::getline(text, line)) {
    const std::optional<JournalEntry> entry = ParseJournalLine(line);
    ASSERT_TRUE(entry) << line;
    read.push_back(*entry);
  }
  // The file keeps no "unused" mark: an impulse read back from a file is never applied.
  std::vector<JournalEntry> expected = RaceDay();
  // Both sides clear `unused`, so the comparison checks only what the text keeps.
  for (JournalEntry& entry : expected) entry.unused = false;
  ASSERT_EQ(read.size(), expected.size());
  for (size_t i = 0; i < read.size(); ++i) {
    read[i].unused = false;
    EXPECT_EQ(read[i], expected[i]) << i;
  }
}

TEST(JournalListingTest, TheWebPageEscapesEveryTextAndShadesOnlyUnusedImpulsesOfThisRun) {
  std::vector<JournalEntry> entries = RaceDay();
  // A copy of the unused impulse 2, renumbered 4 and flagged as from an earlier run, must not be
  // shaded.
  JournalEntry earlier = entries[1];
  earlier.number = 4;
  earlier.earlier_run = true;
  entries.push_back(earlier);
  const std::string page = FormatJournalWebPage("Cup <script>alert('x')</script>", entries);

  // The title's script tag must appear only in escaped form.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("<h2>Cup &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</h2>"),
            std::string::npos);
  EXPECT_NE(
      page.find("<td>Stopp Bahn 1 Nr. 12 &lt;Müller &amp; &quot;Söhne&quot;&gt; = 56,00</td>"),
      std::string::npos);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);

  // One shaded row: impulse 2; the same outcome read from an earlier run is not offered.
  const size_t shaded = page.find("<tr class=\"unused\"");
  // The page must contain exactly one shaded row.
  ASSERT_NE(shaded, std::string::npos);
  EXPECT_EQ(page.find("<tr class=\"unused\"", shaded + 1), std::string::npos);
  // The first cell after the shaded row's start holds 2, so the shaded row is impulse 2.
  EXPECT_EQ(page.find("<td>2</td>", shaded), page.find("<td>", shaded));

  // Oldest first, as the strip of a timer reads.
  EXPECT_LT(page.find("<td>1</td>"), page.find("<td>2</td>"));
  // Rows appear in ascending number, matching the order the entries were given.
  EXPECT_LT(page.find("<td>2</td>"), page.find("<td>3</td>"));
}

}  // namespace
}  // namespace bz
