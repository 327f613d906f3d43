/*
 * Records each played sound path in order, without playing anything, for tests to inspect.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/sound.h"

namespace bz::test {

class RecordingSoundPlayer final : public SoundPlayer {
 public:
  void Play(const std::string& path) override { played.push_back(path); }
  std::vector<std::string> played;
};

}  // namespace bz::test
