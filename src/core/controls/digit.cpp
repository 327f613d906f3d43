/*
 * Computes the polygons of a seven-segment digit with a corner mark and keeps the state of one
 * such digit. Digit's setters return early on an unchanged value, and a change that alters the
 * picture ends in Repaint, which counts the request and raises OnRepaint. The view then calls
 * Shapes, which passes the current state to DigitShapes.
 */
#include "controls/digit.h"

namespace bz {

std::vector<DigitShape> DigitShapes(int width, int height, int thickness, int separation,
                                    uint8_t bits, Color on, Color off, Color background) {
  // With the defaults (16 by 32, thickness 2, separation 1) w is 15, h is 31 and m is 15, and the
  // three bars start at y 0, 13 and 27.
  const int w = width - 1, h = height - 1, t = thickness, s = separation, m = h / 2;
  std::vector<DigitShape> shapes;
  shapes.reserve(9);
  shapes.push_back({DigitShape::Kind::kRect, {{0, 0}, {width, height}}, background, background});
  int bit = 0;
  // Each call takes the next bit, so the order of the calls below fixes the DigitSegment order:
  // the bars take bits 0 to 2, the sides bits 3 to 6 and the corner bit 7.
  auto add = [&](std::vector<DigitPoint> points) {
    const Color fill = (bits >> bit) & 1 ? on : off;
    shapes.push_back({DigitShape::Kind::kPolygon, std::move(points), fill, background});
    ++bit;
  };
  for (int y0 : {0, m - t, h - 2 * t}) {
    add({{s + t, y0 + t},
         {s + 2 * t, y0},
         {w - 2 * t - s, y0},
         {w - t - s, y0 + t},
         {w - 2 * t - s, y0 + 2 * t},
         {s + 2 * t, y0 + 2 * t}});
  }
  for (int y0 : {0, m - t}) {
    for (int x0 : {0, w - 2 * t}) {
      add({{x0, y0 + 2 * t + s},
           {x0 + t, y0 + t + s},
           {x0 + 2 * t, y0 + 2 * t + s},
           {x0 + 2 * t, y0 + m - t - s},
           {x0 + t, y0 + m - s},
           {x0, y0 + m - t - s}});
    }
  }
  add({{w, h}, {w - 2 * t + s, h}, {w, h - 2 * t + s}});
  return shapes;
}

void Digit::SetValue(int v) {
  if (v == value_) return;
  if (v >= 0 && v <= 9) {
    value_ = v;
  } else {
    value_ = 0;
    if (OnOverflow) OnOverflow(*this);
  }
  // The picture follows the value through its pattern; SetValueBinary repaints only when the bits
  // differ.
  SetValueBinary(kDigitPatterns[value_]);
}

void Digit::SetValueBinary(uint8_t bits) {
  if (bits == value_binary_) return;
  value_binary_ = bits;
  Repaint();
}

void Digit::SetColorOn(bz::Color c) {
  if (c == color_on_) return;
  color_on_ = c;
  Repaint();
}

void Digit::SetColorOff(bz::Color c) {
  if (c == color_off_) return;
  color_off_ = c;
  Repaint();
}

void Digit::SetColor(bz::Color c) {
  if (c == color_) return;
  color_ = c;
  Repaint();
}

void Digit::SetThickness(int v) {
  if (v == thickness_ || v > width_ / 2 || v > height_ / 2) return;
  thickness_ = v;
  Repaint();
}

void Digit::SetSeparation(int v) {
  if (v == separation_) return;
  separation_ = v;
  Repaint();
}

void Digit::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  Repaint();
}

std::vector<DigitShape> Digit::Shapes() const {
  return DigitShapes(width_, height_, thickness_, separation_, value_binary_, color_on_, color_off_,
                     color_);
}

void Digit::Repaint() {
  ++repaint_count_;
  if (OnRepaint) OnRepaint(*this);
}

}  // namespace bz
