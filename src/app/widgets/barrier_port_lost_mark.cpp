/*
 * A red label tracks the session's barrier-port loss: each change notification re-runs Apply,
 * which hides the label or shows it with the port's name.
 */
#include "widgets/barrier_port_lost_mark.h"

#include "session/race_session.h"

namespace bz::app {

BarrierPortLostMark::BarrierPortLostMark(RaceSession& session, QWidget* parent)
    : QLabel(parent), session_(session) {
  setObjectName("barrierPortLostMark");
  setStyleSheet(
      "QLabel { color: white; background: rgb(200, 0, 0); font: bold 14px; "
      "padding: 4px; }");
  session_.OnBarrierPortLostChanged += [this](RaceSession&) { Apply(); };
  // Matches the state as it stands now; the handler fires only on later changes.
  Apply();
}

void BarrierPortLostMark::Apply() {
  if (!session_.BarrierPortLost()) {
    hide();
    return;
  }
  setText("Lichtschranken getrennt: " + QString::fromStdString(session_.BarrierPortName()));
  adjustSize();
  show();
  raise();
}

}  // namespace bz::app
