#pragma once

#include <string_view>

#include "shell/geometry.h"

namespace bz {

// Questions asked through the yes/no dialog.
inline constexpr std::string_view kCloseQuestion = "Beenden?";
inline constexpr std::string_view kClearProtocolQuestion = "Zeitenprotokoll  löschen?";

// Closing the main window asks first only while a lane's clock runs.
constexpr bool NeedsCloseConfirmation(bool lane1_running, bool lane2_running) {
  return lane1_running || lane2_running;
}

// Fixed layout of the yes/no dialog YesNoDialog (client coordinates). "Ja" is
// first in the tab order and has the focus; Escape triggers "Nein"; neither
// is a default button. Only "Ja" counts as consent.
struct DlgYesNoLayout {
  static constexpr int kClientWidth = 222;
  static constexpr int kClientHeight = 94;
  static constexpr Rect kIcon = Rect::FromBounds(4, 14, 32, 32);
  static constexpr Rect kLabel = Rect::FromBounds(40, 6, 169, 49);  // centred, word-wrapped
  static constexpr Rect kYesButton = Rect::FromBounds(39, 60, 75, 25);
  static constexpr Rect kNoButton = Rect::FromBounds(135, 60, 75, 25);
  static constexpr std::string_view kYesCaption = "Ja";
  static constexpr std::string_view kNoCaption = "Nein";
  static constexpr std::string_view kInitialLabel = "?";
};

}  // namespace bz
