/*
 * Turns participant text into racer lines, strips an optional head line and keeps one start-number
 * entry per line, along with a selection. Load decodes the bytes and drops empty lines. It reports
 * a head line's column names through OnSetHead, then selects the first racer, fills the racer
 * fields and presets the lanes' numbers through OnLaneNumber. Every later change of selection goes
 * through Select, which updates the browsing state, refills the racer fields and fires OnChanged,
 * in that order. ReadStarterFields is the one field rule, used both for the head line and for
 * racer lines.
 */
#include "starters/starter_list.h"

#include <optional>

#include "platform/locale_conversions.h"
#include "protocol/file_io.h"
#include "protocol/text_encoding.h"
#include "protocol/text_lines.h"

namespace bz {
namespace {

// Entries longer than this many characters are cut.
constexpr std::size_t kEntryMaxChars = 255;
// A head line is read as five fields, one for each protocol column 0 to 4.
constexpr int kHeadFields = 5;

// The line is cut to 255 characters before the TAB is searched, so "12\tMeier" gives "12", while a
// line without a TAB gives the whole cut line.
std::string EntryOf(std::string_view line) {
  const std::string_view considered = Utf8Prefix(line, kEntryMaxChars);
  return std::string(considered.substr(0, considered.find('\t')));
}

}  // namespace

// A count of 0 or less gives no fields. Example: "\t 7\t\tMeier \tAnna" with count 3 gives "7",
// "Meier " and "Anna", because the double TAB is skipped rather than read as an empty field.
std::vector<std::string> ReadStarterFields(std::string_view line, int count) {
  std::vector<std::string> fields(count > 0 ? static_cast<std::size_t>(count) : 0);
  std::size_t pos = 0;
  for (auto& field : fields) {
    while (pos < line.size() && (line[pos] == '\t' || line[pos] == ' ')) ++pos;
    std::size_t end = line.find('\t', pos);
    if (end == std::string_view::npos) end = line.size();
    field = std::string(line.substr(pos, end - pos));
    // pos stays on the closing TAB, and the next round's skip loop consumes it.
    pos = end;
  }
  return fields;
}

bool StarterList::Load(std::string_view bytes) {
  const std::optional<std::string> text = DecodeFileText(bytes);
  // Returning before anything is cleared is what leaves the old list intact on bytes that are no
  // text.
  if (!text) return false;
  file_path_.clear();
  lines_.clear();
  for (const std::string_view line : SplitTextLines(*text)) {
    if (!line.empty()) lines_.emplace_back(line);
  }

  if (!lines_.empty()) {
    const std::string& first = lines_.front();
    // The test is a substring search anywhere in the first non-empty line.
    if (first.find("Nr.") != std::string::npos || first.find("Name") != std::string::npos) {
      const std::vector<std::string> heads = ReadStarterFields(first, kHeadFields);
      for (int col = 0; col < kHeadFields; ++col) {
        // An empty head field leaves that column's name untouched.
        if (!heads[col].empty()) OnSetHead(*this, col, heads[col]);
      }
      lines_.erase(lines_.begin());
    }
  }

  can_step_back_ = false;
  // Stepping forward and the counter label both need at least two racers, so a single racer shows
  // no browsing.
  can_step_forward_ = lines_.size() >= 2;
  label_enabled_ = can_step_forward_;

  entries_.clear();
  entries_.reserve(lines_.size());
  for (const std::string& line : lines_) entries_.push_back(EntryOf(line));

  // Without racers nothing is selected, no fields are filled and no lane is preset, but observers
  // are still told.
  if (lines_.empty()) {
    selected_ = -1;
    Changed();
    return true;
  }
  selected_ = 0;
  // This is set directly and matches what RefreshBrowsing would give for selection 0, e.g. "1 von
  // 12".
  label_text_ = "1 von " + std::to_string(lines_.size());
  drop_down_ = true;
  FillRacerFields();
  // This runs after the fields are filled, so lane observers see the first racer already shown.
  AssignLaneNumbers(
      [this](int lane, bool ready, int number) { OnLaneNumber(*this, lane, ready, number); });
  Changed();
  return true;
}

IoResult StarterList::LoadFromFile(const std::string& path) {
  // Only a regular file of a sensible size, opened without waiting: a FIFO or a device would
  // hold the program for good or fill its memory.
  const IoResultOf<std::string> bytes = ReadChosenFileBytes(path, kMaxChosenFileBytes);
  if (!bytes) return IoResult::Fail(bytes.error());
  // A decode failure inside Load has left the list as it was, so only the reason needs reporting.
  if (!Load(*bytes)) return IoResult::Fail(path, kNotTextReason);
  // The path is stored only after a successful load, because Load itself clears it.
  file_path_ = path;
  return IoResult::Ok();
}

std::string StarterList::OpenErrorText(const std::string& path) {
  return "Die Datei \"" + path + "\" kann nicht geöffnet werden.";
}

std::string StarterList::OpenErrorText(const IoError& error) {
  // For example the path "a.txt" gives the open message, a blank line, then the reason.
  return OpenErrorText(error.path) + "\n\n" + error.reason;
}

void StarterList::StepStarters(int tag) {
  if (lines_.empty()) return;
  const int last = static_cast<int>(lines_.size()) - 1;
  int index = selected_ + tag;
  if (index < 0) index = 0;
  if (index > last) index = last;
  Select(index);
}

void StarterList::ChooseEntry(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  Select(index);
}

bool StarterList::SelectStarter(int n) {
  // The TAB in the key keeps 7 from matching "70\t..." or "7 Meier". With duplicate numbers the
  // first line wins.
  const std::string key = std::to_string(n) + '\t';
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].starts_with(key)) {
      Select(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

bool StarterList::ShowRacerAtStart(int n) {
  if (SelectStarter(n)) return true;
  // Without a list or without racer fields, the shown fields stay as they are.
  if (lines_.empty() || fields_ == nullptr) return false;
  fields_->SetText(RacerField::StartNumber, std::to_string(n));
  for (RacerField field :
       {RacerField::FamilyName, RacerField::FirstName, RacerField::BirthYear, RacerField::Free}) {
    fields_->SetText(field, "");
  }
  return false;
}

void StarterList::FillRacerFields() {
  if (fields_ == nullptr || selected_ < 0 || selected_ >= static_cast<int>(lines_.size())) return;
  const std::vector<std::string> values = ReadStarterFields(lines_[selected_], kRacerFieldCount);
  for (int i = 0; i < kRacerFieldCount; ++i) {
    fields_->SetText(static_cast<RacerField>(i), values[i]);
  }
}

// Example: selected 0 with entries "5", "6", "7", "x" gives lane 1 current 5, lane 2 current 6 and
// lane 1 ready 7, then stops at "x". An empty `assign` still walks the entries but calls nothing.
void StarterList::AssignLaneNumbers(
    const std::function<void(int lane, bool ready, int number)>& assign) const {
  if (selected_ < 0) return;
  struct Target {
    int lane;
    bool ready;
  };
  constexpr Target kOrder[] = {{1, false}, {2, false}, {1, true}, {2, true}};
  for (std::size_t k = 0; k < std::size(kOrder); ++k) {
    const std::size_t entry = static_cast<std::size_t>(selected_) + k;
    if (entry >= entries_.size()) return;
    const std::optional<int> number = TextToInt32(entries_[entry]);
    if (!number) return;
    if (assign) assign(kOrder[k].lane, kOrder[k].ready, *number);
  }
}

void StarterList::Select(int index) {
  // Browsing state is refreshed before the fields and the notification, so observers see a
  // consistent state. The label's enabled flag and the drop-down flag are left as Load set them.
  selected_ = index;
  RefreshBrowsing();
  FillRacerFields();
  Changed();
}

void StarterList::RefreshBrowsing() {
  const int count = static_cast<int>(lines_.size());
  can_step_back_ = selected_ > 0;
  can_step_forward_ = selected_ < count - 1;
  // Example: selection 2 of 20 gives "3 von 20" with both step buttons enabled.
  label_text_ = std::to_string(selected_ + 1) + " von " + std::to_string(count);
}

void StarterList::Changed() {
  OnChanged(*this);
}

}  // namespace bz
