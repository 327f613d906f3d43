#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_result.h"
#include "platform/signal.h"
#include "starters/racer_fields.h"

namespace bz {

// The fields of a starter line: starting at the line's beginning, each field first skips every
// TAB and blank, then runs up to the next TAB or the end of the line. Leading blanks are dropped,
// trailing blanks kept, and an empty field between two TABs is skipped, so the later fields move
// forward. Returns `count` fields; those missing from the line are empty.
std::vector<std::string> ReadStarterFields(std::string_view line, int count);

// The participant file loaded before a race: one racer per line (start number, family name,
// first name, year of birth, free field; TAB-separated). It fills the racer fields for a start
// number, lets the operator browse the lines, and presets the lanes' start numbers on load.
// Held in memory only.
class StarterList {
 public:
  // `fields` are the racer fields this list fills; they must outlive the list (may be null).
  explicit StarterList(RacerFields* fields = nullptr) : fields_(fields) {}

  // A head line of a loaded file names protocol column `col` (0 to 4) `text`.
  Signal<StarterList&, int, const std::string&> OnSetHead;
  // Loading presets a lane's start number: lane 1 or 2, its current (ready false) or its ready
  // number (ready true).
  Signal<StarterList&, int, bool, int> OnLaneNumber;
  // The lines, the selection or the browsing state have changed.
  Signal<StarterList&> OnChanged;

  // Replaces the list by the lines of a file's bytes (Windows-1252 or UTF-8; line ends CR LF, LF
  // or CR). Empty lines are dropped; a first line containing "Nr." or "Name" is a head line that
  // renames protocol columns 0 to 4 and is not a racer. With racers, the first is selected and
  // shown in the racer fields, and the lanes' start numbers are preset from the first four.
  // Bytes that are no text (DecodeFileText) leave the list as it was and give false.
  bool Load(std::string_view bytes);

  // Load() with the content of a file. Only a regular file of at most 64 MiB is read, and never
  // by waiting (a FIFO or a device is refused at once). When the file is refused, cannot be
  // opened or read, or holds no text, the list stays as it was and the result names the path and
  // the reason; the message the program shows then is OpenErrorText(error).
  IoResult LoadFromFile(const std::string& path);

  // Moves the selection by `tag` lines (-1 back, +1 forward, as the step buttons do; it stops at
  // the first and last line) and shows the line.
  void StepStarters(int tag);

  // Selects the line of start-number entry `index` (the choice from the drop-down list) and shows
  // it. An index outside the entries (no choice) does nothing.
  void ChooseEntry(int index);

  // Selects the first line beginning with the decimal text of `n` followed by a TAB and shows it;
  // returns whether there is one. Without a match nothing changes.
  bool SelectStarter(int n);

  // At a start: selects and shows the racer with start number `n`, as SelectStarter does. With a
  // list loaded and no racer of that number, the racer fields are emptied but for the number, so
  // that a run never carries the data of the racer shown before. Returns whether `n` was found.
  bool ShowRacerAtStart(int n);

  // Sets the five racer fields from the selected line by the field reading rule.
  void FillRacerFields();

  // Hands the integer values of the start-number entries from the selected one on to `assign`:
  // lane 1 current, lane 2 current, lane 1 ready, lane 2 ready. The first entry that is missing
  // or not an integer ends the sequence.
  void AssignLaneNumbers(const std::function<void(int lane, bool ready, int number)>& assign) const;

  // The file the list was last loaded from by LoadFromFile; empty after Load() of bytes.
  const std::string& FilePath() const { return file_path_; }

  const std::vector<std::string>& Lines() const { return lines_; }
  // The drop-down entries of the start-number box: per line its text up to the first TAB.
  const std::vector<std::string>& Entries() const { return entries_; }
  // The selected line, or -1.
  int SelectedIndex() const { return selected_; }

  // Browsing state: the step buttons sb1m (back) and sb1p (forward), the counter LabelBase
  // ("3 von 20") and whether the start-number box offers its drop-down list.
  bool CanStepBack() const { return can_step_back_; }
  bool CanStepForward() const { return can_step_forward_; }
  const std::string& PositionText() const { return label_text_; }
  bool PositionEnabled() const { return label_enabled_; }
  bool OffersDropDown() const { return drop_down_; }

  // The message for a starter file that cannot be opened.
  static std::string OpenErrorText(const std::string& path);
  // The same, followed by the reason the file was refused or could not be read.
  static std::string OpenErrorText(const IoError& error);

 private:
  void Select(int index);
  void RefreshBrowsing();
  void Changed();

  RacerFields* fields_;
  std::string file_path_;
  std::vector<std::string> lines_;
  std::vector<std::string> entries_;
  int selected_ = -1;
  bool can_step_back_ = false;
  bool can_step_forward_ = false;
  std::string label_text_ = "0 von 0";
  bool label_enabled_ = false;
  bool drop_down_ = false;
};

}  // namespace bz
