/*
 * Plays sounds through Qt sound effects, loading one per path on first use and keeping it.
 */
#include "platform/qt_sound_player.h"

#include <QUrl>

namespace bz::app {

void QtSoundPlayer::Play(const std::string& path) {
  auto& effect = effects_[path];
  if (!effect) {
    effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
  // Replaying the same path restarts that one effect.
  if (playing_ && playing_ != effect.get()) playing_->stop();
  playing_ = effect.get();
  effect->play();
}

}  // namespace bz::app
