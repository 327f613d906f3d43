#pragma once

#include <QPixmap>

namespace bz::app {

enum class ToolbarGlyph { Save, Open, Spreadsheet, Document, Web, Print, Clear, Results };

// A strip of four 20 x 20 pictures for a speed button: normal, disabled,
// pressed, hot. Transparent around the picture, at the screen's resolution.
QPixmap ToolbarGlyphStrip(ToolbarGlyph glyph);

}  // namespace bz::app
