#pragma once

#include <QString>

#include "protocol/protocol_rows.h"

class QPrinter;

namespace bz::app {

// Prints the protocol as its web page looks in a browser: the title and "Zeitenprotokoll" over
// a bordered table whose columns are as wide as their texts, every cell on one line (a text
// too long for the paper is cut, never wrapped), the head line on every page, and in the
// margins the title and "Seite n von m". Row 0 of `rows` holds the heads. About 50 rows fit an
// A4 page.
void PrintProtocol(QPrinter& printer, const QString& title, const ProtocolRows& rows);

}  // namespace bz::app
