#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/signal.h"

namespace bz {

// A race command as the operator triggers it: it carries the key binding, and keys, buttons and
// light barriers all trigger it. A disabled command ignores every trigger, whatever its source.
class Command {
 public:
  Command(std::string caption, bool enabled, std::function<void()> action)
      : caption_(std::move(caption)), enabled_(enabled), action_(std::move(action)) {}
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  const std::string& Caption() const { return caption_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    OnEnabledChanged(*this);
  }

  // Runs the command if it is enabled; returns whether it ran.
  bool Trigger() {
    if (!enabled_ || !action_) return false;
    action_();
    return true;
  }

  Signal<Command&> OnEnabledChanged;

 private:
  std::string caption_;
  bool enabled_;
  std::function<void()> action_;
};

}  // namespace bz
