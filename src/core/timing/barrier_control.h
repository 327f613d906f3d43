#pragma once

namespace bz {

enum class Barrier { Start, Finish };

// The light barriers as race control drives them after each command.
class BarrierControl {
 public:
  virtual ~BarrierControl() = default;
  virtual bool Armed(Barrier barrier) const = 0;
  virtual void ToggleArmed(Barrier barrier) = 0;  // toggles blocked/armed
  virtual void LockStartBarrier() = 0;
  virtual void LockFinishBarrier() = 0;
};

}  // namespace bz
