#include "widgets/digit_widget.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "widgets/qt_color.h"

namespace bz::app {

namespace {

uint32_t Rgb(Color c) {
  return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

// What every picture of a frame has in common.
struct DigitFrame {
  int width = 0, height = 0, thickness = 0, separation = 0;
  uint32_t off = 0, background = 0;
  qreal device_pixel_ratio = 1;
  QImage::Format format = QImage::Format_ARGB32_Premultiplied;
  auto Tie() const {
    return std::tie(width, height, thickness, separation, off, background, device_pixel_ratio,
                    format);
  }
  bool operator<(const DigitFrame& other) const { return Tie() < other.Tie(); }
  bool operator==(const DigitFrame& other) const { return Tie() == other.Tie(); }
};

DigitFrame FrameOf(const Digit& digit, qreal device_pixel_ratio, QImage::Format format) {
  return DigitFrame{
      digit.Width(),         digit.Height(),     digit.Thickness(),  digit.Separation(),
      Rgb(digit.ColorOff()), Rgb(digit.Color()), device_pixel_ratio, format};
}

// The pixel format a painter paints into: the window's backing store when it is an image (a
// picture of the same format is copied as it is, without converting each pixel), else the usual
// one of the raster engine.
QImage::Format TargetFormat(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (device && device->devType() == QInternal::Image) {
    const QImage::Format format = static_cast<QImage*>(device)->format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) {
      return format;
    }
  }
  return QImage::Format_ARGB32_Premultiplied;
}

// Draws the digit's shapes: the background, then each segment filled and outlined.
void DrawShapes(QPainter& painter, const std::vector<DigitShape>& shapes) {
  for (const DigitShape& shape : shapes) {
    if (shape.kind == DigitShape::Kind::kRect) {
      const auto& a = shape.points[0];
      const auto& b = shape.points[1];
      painter.fillRect(QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1)), ToQColor(shape.fill));
      continue;
    }
    QPolygon polygon;
    for (const auto& p : shape.points) polygon << QPoint(p.x, p.y);
    painter.setPen(QPen(ToQColor(shape.outline), 1));
    painter.setBrush(ToQColor(shape.fill));
    painter.drawPolygon(polygon);
  }
}

}  // namespace

class DigitPictures {
 public:
  explicit DigitPictures(const DigitFrame& frame) : frame_(frame) {}

  const DigitFrame& Frame() const { return frame_; }
  int Drawn() const { return drawn_; }

  const QImage& Picture(const Digit& digit) {
    const auto key = std::make_pair(digit.ValueBinary(), Rgb(digit.ColorOn()));
    auto found = pictures_.find(key);
    if (found != pictures_.end()) return found->second;
    // Ten values in two colours is what a clock shows; a frame that sees many more colours
    // starts over rather than growing without end.
    if (pictures_.size() >= kMostPictures) pictures_.clear();
    const qreal dpr = frame_.device_pixel_ratio;
    QImage picture(QSize(qRound(frame_.width * dpr), qRound(frame_.height * dpr)), frame_.format);
    picture.setDevicePixelRatio(dpr);
    picture.fill(ToQColor(digit.Color()));
    QPainter painter(&picture);
    DrawShapes(painter, digit.Shapes());
    painter.end();
    ++drawn_;
    return pictures_.emplace(key, std::move(picture)).first->second;
  }

 private:
  static constexpr size_t kMostPictures = 64;
  DigitFrame frame_;
  std::map<std::pair<uint8_t, uint32_t>, QImage> pictures_;
  int drawn_ = 0;
};

namespace {

// The frames that digits paint with now; a frame no digit holds is gone.
std::shared_ptr<DigitPictures> PicturesOf(const DigitFrame& frame) {
  static std::map<DigitFrame, std::weak_ptr<DigitPictures>> frames;
  std::erase_if(frames, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<DigitPictures>& slot = frames[frame];
  std::shared_ptr<DigitPictures> pictures = slot.lock();
  if (!pictures) {
    pictures = std::make_shared<DigitPictures>(frame);
    slot = pictures;
  }
  return pictures;
}

}  // namespace

DigitWidget::~DigitWidget() = default;

DigitWidget::DigitWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(16, 32);
  model_.SetSize(16, 32);
  requested_ = LookOf(model_);
  model_.OnRepaint = [this](Digit&) { RequestRepaint(); };
}

DigitWidget::Look DigitWidget::LookOf(const Digit& digit) {
  return Look{digit.Width(),    digit.Height(), digit.Thickness(), digit.Separation(),
              digit.ColorOff(), digit.Color(),  digit.ColorOn(),   digit.ValueBinary()};
}

// A change of the lit segments or of their colour repaints the segments whose colour changed,
// each in its bounding rectangle (with the one-pixel outline); any other change repaints all.
// Requests add up until the paint, so every segment that differs from what is on the screen is
// repainted.
void DigitWidget::RequestRepaint() {
  const Look now = LookOf(model_);
  const Look before = std::exchange(requested_, now);
  if (!isVisible()) return;  // painted whole when shown
  const bool same_frame = now.width == before.width && now.height == before.height &&
                          now.thickness == before.thickness &&
                          now.separation == before.separation && now.off == before.off &&
                          now.background == before.background;
  if (!same_frame || now.width != width() || now.height != height()) {
    update();
    return;
  }
  QRegion changed;
  for (int bit = 0; bit < 8; ++bit) {
    const Color was = (before.bits >> bit) & 1 ? before.on : before.off;
    const Color is = (now.bits >> bit) & 1 ? now.on : now.off;
    if (was != is) changed += SegmentBounds(bit);
  }
  if (!changed.isEmpty()) update(changed & rect());
}

int DigitWidget::PicturesDrawn() const {
  return pictures_ ? pictures_->Drawn() : 0;
}

QRect DigitWidget::SegmentBounds(int bit) {
  const std::array<int, 4> frame{requested_.width, requested_.height, requested_.thickness,
                                 requested_.separation};
  if (frame != segment_frame_) {
    segment_frame_ = frame;
    const std::vector<DigitShape> shapes = DigitShapes(
        frame[0], frame[1], frame[2], frame[3], 0, colors::kBlack, colors::kBlack, colors::kBlack);
    // shapes[0] is the background; shapes[1 + i] is the segment of bit i.
    for (int i = 0; i < 8; ++i) {
      QPolygon polygon;
      for (const auto& p : shapes[1 + i].points) polygon << QPoint(p.x, p.y);
      segment_bounds_[i] = polygon.boundingRect().adjusted(-1, -1, 1, 1) & rect();
    }
  }
  return segment_bounds_[bit];
}

void DigitWidget::resizeEvent(QResizeEvent* event) {
  model_.SetSize(width(), height());
  pictures_.reset();  // another size: the pictures of the old one are of no use
  update();
  QWidget::resizeEvent(event);
}

const QImage& DigitWidget::Picture(QImage::Format format) {
  // A change of size, thickness, separation, colour or screen takes the digit to another frame.
  const DigitFrame frame = FrameOf(model_, devicePixelRatioF(), format);
  if (!pictures_ || !(pictures_->Frame() == frame)) pictures_ = PicturesOf(frame);
  return pictures_->Picture(model_);
}

void DigitWidget::paintEvent(QPaintEvent* event) {
  ++paint_count_;
  last_painted_ = event->region();
  QPainter painter(this);
  const QImage& picture = Picture(TargetFormat(painter));
  // The picture is opaque: copied as it is, pixel for pixel, with no blending.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // Only the parts that need it; the picture covers the whole digit. Each part is clipped to a
  // plain rectangle, so the raster engine copies it row by row (with a clip of several
  // rectangles it would blend it span by span, on worker threads for a tall digit).
  const qreal dpr = picture.devicePixelRatio();
  for (const QRect& area : event->region()) {
    painter.setClipRect(area);
    painter.drawImage(
        QPointF(area.topLeft()), picture,
        QRectF(area.x() * dpr, area.y() * dpr, area.width() * dpr, area.height() * dpr));
  }
}

}  // namespace bz::app
