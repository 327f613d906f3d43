#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/signal.h"

namespace bz {

// A race command as the operator triggers it: it carries the key binding, and keys, buttons and
// light barriers all trigger it. A disabled command ignores every trigger, whatever its source.
// A light barrier passes the tick at which its line changed; keys and buttons pass none ("now").
class Command {
 public:
  using Action = std::function<void(std::optional<uint32_t> tick)>;
  Command(std::string caption, bool enabled, Action action)
      : caption_(std::move(caption)), enabled_(enabled), action_(std::move(action)) {}
  Command(std::string caption, bool enabled, std::function<void()> action)
      : Command(std::move(caption), enabled,
                action ? Action([action = std::move(action)](std::optional<uint32_t>) { action(); })
                       : Action()) {}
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
  bool Trigger(std::optional<uint32_t> tick = std::nullopt) {
    if (!enabled_ || !action_) return false;
    action_(tick);
    return true;
  }

  Signal<Command&> OnEnabledChanged;

 private:
  std::string caption_;
  bool enabled_;
  Action action_;
};

}  // namespace bz
