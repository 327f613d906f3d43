#pragma once

#include <QSoundEffect>
#include <map>
#include <memory>

#include "platform/sound.h"

namespace bz::app {

// Plays wave files without waiting; one loaded effect per path, and a new
// sound cuts off the one still playing.
class QtSoundPlayer final : public SoundPlayer {
 public:
  void Play(const std::string& path) override;

 private:
  std::map<std::string, std::unique_ptr<QSoundEffect>> effects_;
  QSoundEffect* playing_ = nullptr;
};

}  // namespace bz::app
