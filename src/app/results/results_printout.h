#pragma once

#include <QString>

#include "results/class_ranking.h"
#include "results/race_results.h"

class QPagedPaintDevice;

namespace bz::app {

// Paints the results by class onto the pages of a printer or a PDF writer: on every page the race
// title and the date over a line and "Seite n" at the foot; then each class with racers, its
// heading over its table. A class that fits on a page is never split; a longer one starts on a
// page of its own and goes on under its heading repeated with "(Fortsetzung)". The columns are as
// wide as their texts; a list too wide for the paper is set in a smaller font.
// False when the device cannot be painted on (a PDF file that cannot be written).
bool PaintClassResults(QPagedPaintDevice& device, const QString& title, const QString& date,
                       const RaceResults& race, const ClassResults& ranked);

}  // namespace bz::app
