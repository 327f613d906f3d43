#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bz {

// The run time of a "Zeit" text in milliseconds: the inverse of RunTimeText ("9,87", "12,34",
// "1.23,45", "1:00.05,00"). Only the forms RunTimeText writes are times: no blanks, no leading
// zero of the first part (apart from the single 0 of "0,45"), two digits after every separator,
// minutes and seconds below 60. Anything else is no time.
std::optional<int32_t> ParseRunTimeText(std::string_view text);

// A sum of run times in the form of RunTimeText, with hours that never wrap.
std::string ResultTimeText(int64_t ms);

}  // namespace bz
