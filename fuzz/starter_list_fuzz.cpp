// Any bytes as a starter list: loading refuses only what is no text, the browsing state stays
// consistent while stepping through every line, and every integer start number is found again.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "starters/starter_list.h"

// Load reports each column heading it sets; every report must name one of five columns and carry
// text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace bz;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  RacerFieldValues fields;
  StarterList list(&fields);
  list.OnSetHead += [](StarterList&, int col, const std::string& text) {
    FUZZ_CHECK(col >= 0 && col < 5);
    FUZZ_CHECK(!text.empty());
  };
  int lane_calls = 0;
  // Counts the lane number reports made during Load; the check after loading allows at most four
  // of them in all.
  list.OnLaneNumber += [&](StarterList&, int lane, bool, int) {
    FUZZ_CHECK(lane == 1 || lane == 2);
    ++lane_calls;
  };
  // A refused load leaves no lines and no selection behind.
  if (!list.Load(bytes)) {
    FUZZ_CHECK(list.Lines().empty() && list.SelectedIndex() == -1);
    return 0;
  }

  const auto& lines = list.Lines();
  const int count = static_cast<int>(lines.size());
  FUZZ_CHECK(list.Entries().size() == lines.size());
  FUZZ_CHECK(lane_calls <= 4);
  for (const auto& line : lines) {
    FUZZ_CHECK(!line.empty());
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
  }
  if (count == 0) {
    FUZZ_CHECK(list.SelectedIndex() == -1);
    return 0;
  }
  // A loaded list with lines starts on its first line, so the position reads "1 von N".
  FUZZ_CHECK(list.SelectedIndex() == 0);
  FUZZ_CHECK(list.PositionText() == "1 von " + std::to_string(count));

  // Stepping stops after 200 steps. Up to that cap the steps reach the last line and then try to
  // go past it, where the checks still demand a selection in range.
  const int steps = count < 200 ? count : 200;
  for (int i = 0; i < steps; ++i) {
    list.StepStarters(1);
    const int selected = list.SelectedIndex();
    FUZZ_CHECK(selected >= 0 && selected < count);
    FUZZ_CHECK(list.CanStepForward() == (selected < count - 1));
    FUZZ_CHECK(list.CanStepBack() == (selected > 0));
    FUZZ_CHECK(list.PositionText() ==
               std::to_string(selected + 1) + " von " + std::to_string(count));
  }
  // Only the first `steps` entries are tried. An entry counts only when it is a whole integer, is
  // followed by a TAB in its line, and is the plain decimal text of that integer.
  for (int i = 0; i < steps; ++i) {
    const std::string& entry = list.Entries()[i];
    int n = 0;
    const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), n);
    if (ec != std::errc() || end != entry.data() + entry.size()) continue;
    if (lines[i].size() == entry.size()) continue;  // no TAB after the start number
    if (std::to_string(n) != entry) continue;       // "07" or "-0" is no decimal text of n
    FUZZ_CHECK(list.SelectStarter(n));
    FUZZ_CHECK(list.SelectedIndex() <= i);
    FUZZ_CHECK(lines[list.SelectedIndex()].starts_with(entry + "\t"));
    // Selecting a starter writes its number into the shared field values given to the list.
    FUZZ_CHECK(fields.Text(RacerField::StartNumber) == entry);
  }
  return 0;
}
