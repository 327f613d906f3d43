#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "controls/digit.h"

namespace bz::app {

// The pictures of the digits of one frame: one size, thickness, separation, unlit-segment
// colour, background and device pixel ratio. Every digit widget with that frame shares it, so
// each picture (segments lit, lit-segment colour) is drawn once and then copied; it is dropped
// when the last digit leaves the frame (resized, recoloured or destroyed).
class DigitPictures;

// A seven-segment digit. It repaints only when the model reports a real change
// of value or colour, so a clock may set every digit on every tick; a repaint
// copies the digit's picture, drawn once, into the digit's own rectangle, and
// when only the lit segments or their colour changed, into the rectangles of
// the segments that changed.
class DigitWidget : public QWidget {
  Q_OBJECT
 public:
  explicit DigitWidget(QWidget* parent = nullptr);
  ~DigitWidget() override;

  Digit& Model() { return model_; }
  const Digit& Model() const { return model_; }
  void SetValue(int value) { model_.SetValue(value); }
  void SetColorOn(Color color) { model_.SetColorOn(color); }

  // For tests: how often this digit was painted and the area of its last paint, and how many
  // pictures were drawn (not copied) by all digits sharing its frame since that frame was made.
  int PaintCount() const { return paint_count_; }
  QRegion LastPaintedRegion() const { return last_painted_; }
  int PicturesDrawn() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const QImage& Picture(QImage::Format format);
  void RequestRepaint();
  // The rectangle that segment `bit` covers, with its outline.
  QRect SegmentBounds(int bit);

  // What the digit shows once the requested repaints are done.
  struct Look {
    int width = 0, height = 0, thickness = 0, separation = 0;
    Color off, background, on;
    uint8_t bits = 0;
  };
  static Look LookOf(const Digit& digit);

  Digit model_;
  Look requested_;
  std::array<int, 4> segment_frame_{};  // size, thickness and separation of segment_bounds_
  std::array<QRect, 8> segment_bounds_;
  std::shared_ptr<DigitPictures> pictures_;  // the frame's pictures, while painted
  int paint_count_ = 0;
  QRegion last_painted_;
};

}  // namespace bz::app
