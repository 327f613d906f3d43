#pragma once

#include <functional>
#include <string>
#include <utility>

namespace bz {

// An entry of the hidden command menu: it carries the key binding, and keys,
// buttons and light barriers all trigger it. A disabled entry ignores every
// trigger, whatever its source.
class Command {
 public:
  Command(std::string caption, bool enabled) : caption_(std::move(caption)), enabled_(enabled) {}

  const std::string& Caption() const { return caption_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (OnEnabledChanged) OnEnabledChanged(*this);
  }

  // Runs the command if it is enabled; returns whether it ran.
  bool Trigger() {
    if (!enabled_ || !OnExecute) return false;
    OnExecute();
    return true;
  }

  std::function<void()> OnExecute;
  std::function<void(Command&)> OnEnabledChanged;

 private:
  std::string caption_;
  bool enabled_;
};

}  // namespace bz
