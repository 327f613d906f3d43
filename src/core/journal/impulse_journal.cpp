/*
 * Keeps numbered impulse entries in memory and, while a file is open, appends each one as a
 * formatted line. OpenFile reads back the file's last section as earlier-run entries ahead of
 * those recorded since, and numbers new entries after the highest number found. StartSection
 * writes a head line and empties memory. MarkApplied and MarkFreed change only the in-memory
 * entry, and every change raises OnChanged.
 */
#include "journal/impulse_journal.h"

#include <algorithm>
#include <string_view>

namespace bz {

ImpulseJournal::ImpulseJournal(LocalClock clock) : clock_(std::move(clock)) {}

IoResult ImpulseJournal::OpenFile(const std::string& path) {
  // Any previous file is flushed and dropped first; that result is ignored.
  static_cast<void>(CloseFile());
  auto file = std::make_unique<JournalFileWriter>(path);
  if (!file->OpenResult()) return file->OpenResult();

  // The last section: the lines after the last head line.
  std::vector<JournalEntry> earlier;
  std::string_view text = file->ExistingText();
  int highest = 0;
  // A line ends at \n with an optional \r. A head line drops what was gathered, so only the last
  // section returns, and lines ParseJournalLine rejects are skipped.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == kJournalHead) {
      earlier.clear();
      continue;
    }
    if (std::optional<JournalEntry> entry = ParseJournalLine(line)) {
      entry->earlier_run = true;
      // highest is not reset at head lines, so new numbers follow the highest in the whole file:
      // sections numbered 1–3 and 1–2 give a next number of 4.
      highest = std::max(highest, entry->number);
      earlier.push_back(std::move(*entry));
    }
  }
  entries_.insert(entries_.begin(), earlier.begin(), earlier.end());
  // Entries recorded before the file was open get numbers after the file's.
  for (JournalEntry& entry : entries_) {
    if (entry.earlier_run) continue;
    entry.number = ++highest;
    file->Append(FormatJournalLine(entry));
  }
  next_number_ = highest + 1;
  file_ = std::move(file);
  OnChanged(*this);
  return IoResult::Ok();
}

IoResult ImpulseJournal::CloseFile() {
  if (!file_) return IoResult::Ok();
  IoResult result = file_->Flush();
  file_.reset();
  return result;
}

IoResult ImpulseJournal::FlushFile() {
  return file_ ? file_->Flush() : IoResult::Ok();
}

IoResult ImpulseJournal::FileResult() const {
  return file_ ? file_->LastResult() : IoResult::Ok();
}

int ImpulseJournal::Record(ImpulseChannel channel, uint32_t tick, std::string outcome,
                           bool unused) {
  // Without a clock the entry gets a default timestamp.
  LocalTimestamp now = clock_ ? clock_() : LocalTimestamp{};
  JournalEntry entry{.number = next_number_++,
                     .date = std::move(now.date),
                     .time_of_day = std::move(now.time_of_day),
                     .tick = tick,
                     .channel = channel,
                     .outcome = std::move(outcome),
                     .unused = unused,
                     .earlier_run = false};
  if (file_) file_->Append(FormatJournalLine(entry));
  entries_.push_back(std::move(entry));
  OnChanged(*this);
  return entries_.back().number;
}

void ImpulseJournal::MarkApplied(int number, const std::string& outcome) {
  // An unknown number changes nothing and raises no OnChanged.
  for (JournalEntry& entry : entries_) {
    if (entry.number != number) continue;
    entry.unused = false;
    entry.outcome += " \xE2\x86\x92 " + outcome;  // the file keeps the correction's own line
    OnChanged(*this);
    return;
  }
}

void ImpulseJournal::MarkFreed(int number, const std::string& outcome) {
  for (JournalEntry& entry : entries_) {
    if (entry.number != number) continue;
    entry.unused = true;
    entry.outcome += " \xE2\x86\x92 " + outcome;
    OnChanged(*this);
    return;
  }
}

void ImpulseJournal::StartSection() {
  entries_.clear();
  if (file_) file_->Append(kJournalHead);
  OnChanged(*this);
}

// Linear search. The pointer stays valid only until entries_ next changes.
const JournalEntry* ImpulseJournal::Find(int number) const {
  for (const JournalEntry& entry : entries_) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

}  // namespace bz
