#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal_entry.h"
#include "journal/journal_file_writer.h"
#include "journal/local_timestamp.h"
#include "platform/io_result.h"
#include "platform/signal.h"

namespace bz {

// Every impulse of the race day with its tick, local time, channel and what it did. The entries of
// the current section (race day) are kept in memory for the journal window and the corrections;
// every entry is also appended to the journal file, which is never emptied.
class ImpulseJournal {
 public:
  explicit ImpulseJournal(LocalClock clock = CurrentLocalTimestamp);
  ImpulseJournal(const ImpulseJournal&) = delete;
  ImpulseJournal& operator=(const ImpulseJournal&) = delete;

  // Continues the journal file at `path`: its last section is read back (entries of an earlier
  // run, which no correction applies) and new entries are appended to it.
  IoResult OpenFile(const std::string& path);
  // Writes what is queued and closes the file; the result of the last write.
  IoResult CloseFile();
  // Waits until every entry so far is on the disk.
  IoResult FlushFile();
  // The result of the last write that ended (success without a file).
  IoResult FileResult() const;

  // Adds an entry and returns its number.
  int Record(ImpulseChannel channel, uint32_t tick, std::string outcome, bool unused = false);
  // A correction applied the unused impulse `number`: it is used now, `outcome` says how.
  void MarkApplied(int number, const std::string& outcome);
  // The command impulse `number` made was taken back: it is unused again, `outcome` says how.
  void MarkFreed(int number, const std::string& outcome);
  // A new race day: a new section in the file, and an empty list.
  void StartSection();

  // The current section, oldest first.
  const std::vector<JournalEntry>& Entries() const { return entries_; }
  const JournalEntry* Find(int number) const;

  // An entry was added or changed, or a section began.
  Signal<ImpulseJournal&> OnChanged;

 private:
  LocalClock clock_;
  std::vector<JournalEntry> entries_;
  int next_number_ = 1;
  std::unique_ptr<JournalFileWriter> file_;
};

}  // namespace bz
