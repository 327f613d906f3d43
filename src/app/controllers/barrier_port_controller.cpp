/*
 * Ties the session's light barriers to the two indicator images. Barrier events redraw one
 * indicator or show and hide both, and clicks on an indicator toggle its barrier's arming. Opening
 * and closing the port go through the session. OpenAfter delays the open with a single-shot timer
 * whose context is this object.
 */
#include "controllers/barrier_port_controller.h"

#include <QTimer>

#include "widgets/indicator_image.h"

namespace bz::app {

BarrierPortController::BarrierPortController(RaceSession& session, IndicatorImage* start_indicator,
                                             IndicatorImage* finish_indicator)
    : session_(session), start_indicator_(start_indicator), finish_indicator_(finish_indicator) {
  // Only the barrier that changed is redrawn.
  session_.Barriers().OnIndicatorChanged += [this](LightBarriers&, Barrier b) { ShowIndicator(b); };
  session_.Barriers().OnIndicatorsVisibleChanged += [this](LightBarriers& l) {
    start_indicator_->setVisible(l.IndicatorsVisible());
    finish_indicator_->setVisible(l.IndicatorsVisible());
  };
  connect(start_indicator_, &IndicatorImage::clicked, this,
          [this] { session_.Barriers().ToggleArmed(Barrier::Start); });
  connect(finish_indicator_, &IndicatorImage::clicked, this,
          [this] { session_.Barriers().ToggleArmed(Barrier::Finish); });
}

void BarrierPortController::Open(uint8_t port) {
  // A port that cannot be opened leaves the keys and buttons working; its indicators stay hidden.
  static_cast<void>(session_.OpenBarrierPort(port));
}

void BarrierPortController::Close() {
  session_.CloseBarrierPort();
}

void BarrierPortController::OpenAfter(int port, int delay_ms) {
  // With this object as the context, the delayed open is dropped if the controller is destroyed
  // before the delay ends.
  QTimer::singleShot(delay_ms, this, [this, port] { Open(static_cast<uint8_t>(port)); });
}

void BarrierPortController::ShowIndicators() {
  ShowIndicator(Barrier::Start);
  ShowIndicator(Barrier::Finish);
}

void BarrierPortController::ShowIndicator(Barrier barrier) {
  // Any barrier other than Start uses the finish indicator.
  IndicatorImage* image = barrier == Barrier::Start ? start_indicator_ : finish_indicator_;
  image->SetPicture(session_.Barriers().Mark(barrier));
}

}  // namespace bz::app
