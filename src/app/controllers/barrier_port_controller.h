#pragma once

#include <QObject>
#include <cstdint>

#include "session/race_session.h"

namespace bz::app {

class IndicatorImage;

// The serial port that carries the light barriers (start barrier DTR to DSR, finish barrier RTS
// to CTS): opened at start, closed and opened again after the settings, and the two indicators
// that show the barriers and arm or disarm them when clicked.
class BarrierPortController : public QObject {
  Q_OBJECT
 public:
  BarrierPortController(RaceSession& session, IndicatorImage* start_indicator,
                        IndicatorImage* finish_indicator);

  // Opens COM`port` (0: none). A port that cannot be opened leaves the keys and buttons working.
  void Open(uint8_t port);
  void Close();
  // Opens COM`port` after `delay_ms`; the program keeps running meanwhile.
  void OpenAfter(int port, int delay_ms);
  // Both indicators as the barriers stand.
  void ShowIndicators();

 private:
  void ShowIndicator(Barrier barrier);

  RaceSession& session_;
  IndicatorImage* start_indicator_;
  IndicatorImage* finish_indicator_;
};

}  // namespace bz::app
