#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "journal/journal_entry.h"

namespace bz {

// The journal as text, for the crew to save or hand on: the head line and one line per entry,
// oldest first, exactly as in the journal file (UTF-8, tab-separated, lines ended by LF), so a
// saved listing reads back like a journal section.
std::string FormatJournalText(const std::vector<JournalEntry>& entries);

// The journal as a web page (UTF-8) to save or print: the event title, then a table of the
// entries, oldest first, with unused barrier impulses of this run shaded as in the journal window.
// Every text is escaped.
std::string FormatJournalWebPage(std::string_view title, const std::vector<JournalEntry>& entries);

// The shade of an unused barrier impulse, "#rrggbb".
inline constexpr std::string_view kUnusedImpulseShade = "#FFE080";

}  // namespace bz
