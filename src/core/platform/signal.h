#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace bz {

// A notification that any number of parties may subscribe to.
//
//   lane.OnStartNumbersChanged += [this](LaneTimer& lane) { ShowNumbers(lane); };
//   OnStartNumbersChanged(*this);  // the sender calls every subscriber in subscription order
//
// Subscribers are called on the thread that emits. A subscriber may subscribe further handlers
// while it runs; they are called from the next emission on. A signal with no subscribers does
// nothing, and `if (signal)` tells whether anyone listens. There is no unsubscribing: every
// subscriber in this program lives as long as the object it listens to.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  void Subscribe(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  Signal& operator+=(Handler handler) {
    Subscribe(std::move(handler));
    return *this;
  }

  void operator()(Args... args) const {
    // By index and by copy: a handler may subscribe another one, which can move the vector.
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Handler handler = handlers_[i];
      handler(args...);
    }
  }

  explicit operator bool() const { return !handlers_.empty(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace bz
