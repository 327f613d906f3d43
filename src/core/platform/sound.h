#pragma once

#include <string>

namespace bz {

// Plays a wave file asynchronously; a sound still playing is cut off by the
// next one. Failures are silent.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void Play(const std::string& path) = 0;
};

}  // namespace bz
