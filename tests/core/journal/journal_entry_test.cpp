/*
 * Tests that FormatJournalLine and ParseJournalLine round-trip an entry for every channel, that
 * tabs and line ends in an outcome are flattened to blanks, and that ParseJournalLine refuses
 * anything that is not one complete data line. The head line is refused too, so a reader can skip
 * it by parsing alone.
 */
#include "journal/journal_entry.h"

#include <gtest/gtest.h>

namespace bz {
namespace {

TEST(JournalEntryTest, ALineReadsBackAsTheEntryItWasWrittenFrom) {
  // Each of the five channels must survive the round trip, which checks that the channel text maps
  // back to the same value.
  for (ImpulseChannel channel :
       {ImpulseChannel::StartBarrier, ImpulseChannel::FinishBarrier, ImpulseChannel::Key,
        ImpulseChannel::Button, ImpulseChannel::Correction}) {
    // 4294967295 is the largest 32-bit tick and must still parse; the refusal list tests
    // 4294967296 just past it.
    const JournalEntry entry{.number = 17,
                             .date = "2024-02-03",
                             .time_of_day = "10:15:03.123",
                             .tick = 4294967295u,
                             .channel = channel,
                             .outcome = "Stopp Bahn 2 Nr. 9 = 48,12",
                             .unused = false,
                             .earlier_run = false};
    const std::optional<JournalEntry> read = ParseJournalLine(FormatJournalLine(entry));
    ASSERT_TRUE(read) << ChannelText(channel);
    EXPECT_EQ(*read, entry);
  }
}

TEST(JournalEntryTest, TabsAndLineEndsInAnOutcomeBecomeBlanks) {
  const JournalEntry entry{.number = 1,
                           .date = "2024-02-03",
                           .time_of_day = "10:15:03.123",
                           .tick = 5,
                           .channel = ImpulseChannel::Key,
                           .outcome = "a\tb\r\nc"};
  const std::string line = FormatJournalLine(entry);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  ASSERT_TRUE(ParseJournalLine(line));
  // Each of the tab, the carriage return and the line feed becomes one blank, so "\r\n" leaves two
  // blanks between b and c.
  EXPECT_EQ(ParseJournalLine(line)->outcome, "a b  c");
}

TEST(JournalEntryTest, WhatIsNoCompleteDataLineIsRefused) {
  const char* const lines[] = {
      "",
      "Nr.\tDatum\tUhrzeit\tTick\tKanal\tEreignis",
      "1\t2024-02-03\t10:15:03.123\t5\tTaste",                  // cut off
      "1\t2024-02-03\t10:15:03.123\t5\tTaste\t",                // no outcome
      "1\t2024-02-03\t10:15:03.123\t5\tTaste\tStart\textra",    // one field too many
      "0\t2024-02-03\t10:15:03.123\t5\tTaste\tStart",           // no number
      "x\t2024-02-03\t10:15:03.123\t5\tTaste\tStart",           // not a number
      "1\t2024-2-03\t10:15:03.123\t5\tTaste\tStart",            // date
      "1\t2024-02-03\t10:15:03\t5\tTaste\tStart",               // time without ms
      "1\t2024-02-03\t10:15:03.123\t4294967296\tTaste\tStart",  // tick beyond 32 bits
      "1\t2024-02-03\t10:15:03.123\t-1\tTaste\tStart",          // negative tick
      "1\t2024-02-03\t10:15:03.123\t5\tMaus\tStart",            // unknown channel
  };
  // Each malformed line must be refused; the streamed line names the one that was wrongly
  // accepted.
  for (const char* line : lines) EXPECT_FALSE(ParseJournalLine(line)) << line;
}

}  // namespace
}  // namespace bz
