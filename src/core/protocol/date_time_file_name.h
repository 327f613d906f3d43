#pragma once

#include <ctime>
#include <string>

namespace bz {

// A date and time as "yyyy-mm-dd-hh-mm" (for example 2026-12-06-17-58): the default name of saved
// protocols and word-processor documents.
std::string DateTimeFileName(const std::tm& time);

// DateTimeFileName of the current local time.
std::string CurrentDateTimeFileName();

}  // namespace bz
