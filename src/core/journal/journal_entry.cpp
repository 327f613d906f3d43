/*
 * Converts journal entries to and from TAB-separated lines. One table maps each channel to its
 * file text and back; FormatJournalLine writes six fields, and ParseJournalLine accepts a line
 * only when all six check out, so head lines and broken lines are refused.
 */
#include "journal/journal_entry.h"

#include <array>
#include <charconv>
#include <vector>

namespace bz {

namespace {

constexpr std::array<std::pair<ImpulseChannel, const char*>, 6> kChannels{{
    {ImpulseChannel::StartBarrier, "LS START"},
    {ImpulseChannel::FinishBarrier, "LS STOPP"},
    {ImpulseChannel::Key, "Taste"},
    {ImpulseChannel::Button, "Knopf"},
    {ImpulseChannel::Correction, "Korrektur"},
    {ImpulseChannel::Program, "Programm"},
}};

// Blanking TAB, CR and LF keeps a field from adding a column or a line when the file is read back.
std::string FieldText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// Succeeds only when the whole text is the number: "12a", an empty text or an overflowing value
// fail.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Digits where the pattern has '9', the pattern's character elsewhere.
bool Matches(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

}  // namespace

const char* ChannelText(ImpulseChannel channel) {
  for (const auto& [value, text] : kChannels) {
    if (value == channel) return text;
  }
  return "";
}

std::optional<ImpulseChannel> ChannelFromText(std::string_view text) {
  for (const auto& [value, name] : kChannels) {
    if (text == name) return value;
  }
  return std::nullopt;
}

std::string FormatJournalLine(const JournalEntry& entry) {
  std::string line = std::to_string(entry.number);
  for (const std::string& field :
       {FieldText(entry.date), FieldText(entry.time_of_day), std::to_string(entry.tick),
        std::string(ChannelText(entry.channel)), FieldText(entry.outcome)}) {
    line += '\t';
    line += field;
  }
  return line;
}

std::optional<JournalEntry> ParseJournalLine(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t begin = 0;
  while (true) {
    const size_t tab = line.find('\t', begin);
    // With no TAB left, npos as the length takes the rest of the line as the last field.
    fields.push_back(line.substr(begin, tab == std::string_view::npos ? tab : tab - begin));
    if (tab == std::string_view::npos) break;
    begin = tab + 1;
  }
  // Exactly six, because FieldText keeps TABs out of the outcome.
  if (fields.size() != 6) return std::nullopt;
  JournalEntry entry;
  const std::optional<ImpulseChannel> channel = ChannelFromText(fields[4]);
  // The head line has six fields too but fails here, as "Nr." is no number.
  if (!ParseNumber(fields[0], entry.number) || entry.number <= 0 ||
      !Matches(fields[1], "9999-99-99") || !Matches(fields[2], "99:99:99.999") ||
      !ParseNumber(fields[3], entry.tick) || !channel || fields[5].empty()) {
    return std::nullopt;
  }
  entry.date = fields[1];
  entry.time_of_day = fields[2];
  entry.channel = *channel;
  entry.outcome = fields[5];
  // unused and earlier_run are not stored in the line, so a parsed entry has both false.
  return entry;
}

}  // namespace bz
