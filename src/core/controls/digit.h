#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/color.h"

namespace bz {

struct DigitPoint {
  int x = 0, y = 0;
  friend constexpr bool operator==(const DigitPoint&, const DigitPoint&) = default;
};

// One shape of a digit's picture. kRect fills the rectangle points[0] to
// points[1] (right and bottom exclusive); kPolygon fills the polygon through
// the points and outlines it one pixel wide in `outline`.
struct DigitShape {
  enum class Kind { kRect, kPolygon };
  Kind kind = Kind::kPolygon;
  std::vector<DigitPoint> points;
  Color fill;
  Color outline;
};

// Segment bits of Digit::ValueBinary.
enum DigitSegment : uint8_t {
  kSegTop = 1,
  kSegMiddle = 2,
  kSegBottom = 4,
  kSegUpperLeft = 8,
  kSegUpperRight = 16,
  kSegLowerLeft = 32,
  kSegLowerRight = 64,
  kSegCorner = 128,
};

// The lit segments of the digits 0 to 9.
inline constexpr std::array<uint8_t, 10> kDigitPatterns = {125, 80,  55, 87,  90,
                                                           79,  111, 81, 127, 95};

// The picture of a digit of width x height pixels: the background fill, the
// hexagons top, middle, bottom, upper left, upper right, lower left, lower
// right, then the corner triangle. Each shape is filled with `on` when its
// bit is set in `bits`, else with `off`, and outlined in `background`.
std::vector<DigitShape> DigitShapes(int width, int height, int thickness, int separation,
                                    uint8_t bits, Color on, Color off, Color background);

// A seven-segment digit with a corner mark, scaled to its size. The view
// paints Shapes() whenever OnRepaint is raised.
class Digit {
 public:
  Digit() = default;

  int Value() const { return value_; }
  void SetValue(int v);
  uint8_t ValueBinary() const { return value_binary_; }
  void SetValueBinary(uint8_t bits);
  bz::Color ColorOn() const { return color_on_; }
  void SetColorOn(bz::Color c);
  bz::Color ColorOff() const { return color_off_; }
  void SetColorOff(bz::Color c);
  // Background colour.
  bz::Color Color() const { return color_; }
  void SetColor(bz::Color c);
  int Thickness() const { return thickness_; }
  // Ignored unless v <= Width div 2 and v <= Height div 2.
  void SetThickness(int v);
  int Separation() const { return separation_; }
  void SetSeparation(int v);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height);

  std::vector<DigitShape> Shapes() const;

  // Raised when Value is given a number outside 0 to 9.
  std::function<void(Digit& sender)> OnOverflow;
  // Raised on every change that alters the picture.
  std::function<void(Digit& sender)> OnRepaint;
  // Number of repaints requested so far.
  int RepaintCount() const { return repaint_count_; }

 private:
  void Repaint();

  int value_ = 0;
  uint8_t value_binary_ = kDigitPatterns[0];
  bz::Color color_on_ = colors::kYellow;
  bz::Color color_off_ = colors::kBlack;
  bz::Color color_ = colors::kBlack;
  int thickness_ = 2;
  int separation_ = 1;
  int width_ = 16;
  int height_ = 32;
  int repaint_count_ = 0;
};

}  // namespace bz
