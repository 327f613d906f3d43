#pragma once

#include <QLabel>

namespace bz {
class RaceSession;
}

namespace bz::app {

// The red mark "Lichtschranken getrennt" with the port's name, shown while the light barriers'
// device is gone and the session tries to reopen it. It stands where the barrier indicators
// stand, which are hidden meanwhile.
class BarrierPortLostMark final : public QLabel {
 public:
  // Follows `session` (it reports only while it exists, and the window holds it).
  BarrierPortLostMark(RaceSession& session, QWidget* parent);

 private:
  void Apply();

  RaceSession& session_;
};

}  // namespace bz::app
