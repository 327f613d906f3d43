#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bz {

// Where an impulse came from.
enum class ImpulseChannel {
  StartBarrier,   // "LS START"
  FinishBarrier,  // "LS STOPP"
  Key,            // "Taste"
  Button,         // "Knopf"
  Correction,     // "Korrektur": the operator corrected the race from the journal
  Program,        // "Programm": the program itself, as when it restarted during a run
};

const char* ChannelText(ImpulseChannel channel);
std::optional<ImpulseChannel> ChannelFromText(std::string_view text);

// One line of the impulse journal.
struct JournalEntry {
  int number = 0;
  std::string date;         // yyyy-mm-dd, local
  std::string time_of_day;  // hh:mm:ss.mmm, local
  uint32_t tick = 0;        // the tick counter at the impulse; runs are timed from it
  ImpulseChannel channel = ImpulseChannel::Key;
  std::string outcome;  // what it did, or why it did nothing
  // A barrier impulse with its line on that did nothing: a correction may still apply it.
  bool unused = false;
  bool earlier_run = false;  // read from the file at start: its tick means nothing now
  friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// The head line of the journal file; it also begins every new section (race day).
inline constexpr std::string_view kJournalHead = "Nr.\tDatum\tUhrzeit\tTick\tKanal\tEreignis";

// One line of the journal file, without its line end; TAB, CR and LF in the outcome are blanks.
std::string FormatJournalLine(const JournalEntry& entry);
// A data line of the journal file; none when it is no complete data line.
std::optional<JournalEntry> ParseJournalLine(std::string_view line);

// The reason texts of a barrier impulse that did nothing.
inline constexpr const char* kOutcomeLineOff = "Linie aus";
inline constexpr const char* kOutcomeRule = "Algorithmus";
inline constexpr const char* kOutcomeLockedOut = "Sperrzeit";
inline constexpr const char* kOutcomeBlocked = "gesperrt";
inline constexpr const char* kOutcomeStartInactive = "START nicht aktiv";
inline constexpr const char* kOutcomeStopInactive = "STOPP nicht aktiv";

}  // namespace bz
