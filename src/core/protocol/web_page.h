#pragma once

#include <string>
#include <string_view>

#include "platform/io_result.h"
#include "protocol/protocol_rows.h"

namespace bz {

// The maker's web site, named in the page's head comment, its designer element and footer link.
inline constexpr std::string_view kMakerWebAddress = "https://www.tempomark.de";

// The protocol as a web page, as the bytes of the file (ISO-8859-1, lines ended by CR LF).
// `title` is the application title. Row 0 gives the column heads, every further row one table
// row, also a row without a start number; in data cells the first comma becomes a period.
// Texts are escaped, and characters outside ISO-8859-1 are written as character references.
std::string FormatProtocolWebPage(std::string_view title, const ProtocolRows& rows);

// Creates or replaces the file with the web page. Fails with the path and the system's reason when
// the file cannot be created or written; the caller then shows WebPageWriteErrorText(path).
IoResult WriteProtocolWebPage(const std::string& path, std::string_view title,
                              const ProtocolRows& rows);

// Writes the page to `path`; when that fails and `fallback_folder` is given, to the same file name
// in that folder (created when missing): a program started from the menu may run in a folder it
// cannot write, such as "/". Gives the path written, or the error of the last attempt.
IoResultOf<std::string> WriteProtocolWebPageOrFallBack(const std::string& path,
                                                       const std::string& fallback_folder,
                                                       std::string_view title,
                                                       const ProtocolRows& rows);

// "Der Schreibfehler der Datei: " followed by the path.
std::string WebPageWriteErrorText(const std::string& path);

// The name the web-page buttons write to: the executable's file name (without folder) with its
// extension replaced by ".html", for example "Bergzeit2x.html".
std::string DefaultWebPageName(const std::string& executable_name);

// UTF-8 text as page text in ISO-8859-1: '<', '>', '&' and '"' as entities, characters outside
// the printable ISO-8859-1 range as numeric character references ("&#8364;").
std::string HtmlPageText(std::string_view utf8);

}  // namespace bz
