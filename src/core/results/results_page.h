#pragma once

#include <string>
#include <string_view>

#include "platform/io_result.h"
#include "results/class_ranking.h"

namespace bz {

// The results by class as a web page, as the bytes of the file: ISO-8859-1, lines ended by CR LF,
// texts escaped and characters outside ISO-8859-1 written as character references, as the
// protocol's web page. The header carries the race title and the date; then, for every class with
// racers in the order of `ranked`, a block with its heading and its table, which printing keeps
// on one page where it fits (page-break-inside: avoid), on A4. On a phone the page is laid out at
// the phone's width and a table wider than the screen scrolls sideways in its own block.
std::string FormatClassResultsPage(std::string_view race_title, std::string_view date_text,
                                   const RaceResults& race, const ClassResults& ranked);

// "<title>-Ergebnisse.html".
std::string ClassResultsPageName(std::string_view title);

// Replaces the file with the page, whole or not at all; fails with the path and the reason.
IoResult WriteClassResultsPage(const std::string& path, std::string_view race_title,
                               std::string_view date_text, const RaceResults& race,
                               const ClassResults& ranked);

}  // namespace bz
