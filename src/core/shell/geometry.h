#pragma once

namespace bz {

// A rectangle by its edges: left and top inside, right and bottom just
// outside, so Width() = right - left.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;

  static constexpr Rect FromBounds(int left, int top, int width, int height) {
    return Rect{left, top, left + width, top + height};
  }
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  // Moves the rectangle so that its top edge is `new_top`, keeping its height.
  constexpr void MoveTop(int new_top) {
    bottom += new_top - top;
    top = new_top;
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace bz
