#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/locale.h"

namespace bz {

// Refresh interval of the main window's date panel.
inline constexpr uint32_t kDatePanelIntervalMs = 5000;

// The date panel's text: the locale's short date, three blanks, its short time.
std::string FormatDatePanel(const std::tm& now, const Locale& locale);

}  // namespace bz
