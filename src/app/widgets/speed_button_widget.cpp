/*
 * Wraps a SpeedButton model in a QWidget. The widget forwards its size, visibility, presses,
 * releases and enter/leave to the model. The model's callbacks come back to repaint the widget or
 * emit mousePressed and clicked. To paint, the widget asks the model for an ordered list of draw
 * operations, supplying Qt font metrics for text and a resolver for system colours, and replays
 * that list into an off-screen image. Buttons created under the same parent widget share one
 * SpeedButtonParent, which lives in a function-local map for the rest of the program.
 */
#include "widgets/speed_button_widget.h"

#include <QApplication>
#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <map>

#include "widgets/qt_color.h"

namespace bz::app {

namespace {

// Buttons of one parent widget share a group parent, so a GroupIndex groups
// buttons that sit side by side.
SpeedButtonParent* GroupParentOf(QWidget* parent) {
  // One entry per parent pointer, never removed; a null parent is a key like any other, so all
  // parentless buttons share one group parent.
  static std::map<QWidget*, std::unique_ptr<SpeedButtonParent>> parents;
  auto& slot = parents[parent];
  if (!slot) slot = std::make_unique<SpeedButtonParent>();
  return slot.get();
}

SpeedButtonFont ToLbFont(const QFont& font, const ColorRef& color) {
  SpeedButtonFont out;
  out.name = font.family().toStdString();
  // pixelSize() is -1 for a font sized in points, so the resolved pixel size is then taken from
  // QFontInfo.
  out.pixel_size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  out.bold = font.bold();
  out.italic = font.italic();
  out.underline = font.underline();
  out.strike_out = font.strikeOut();
  out.color = color;
  return out;
}

QFont ToQFont(const SpeedButtonFont& font) {
  // An empty name falls back to the application font's family; the size is raised to at least 1
  // because QFont::setPixelSize ignores values below 1.
  QFont out(font.name.empty() ? QApplication::font().family() : QString::fromStdString(font.name));
  out.setPixelSize(std::max(1, font.pixel_size));
  out.setBold(font.bold);
  out.setItalic(font.italic);
  out.setUnderline(font.underline);
  out.setStrikeOut(font.strike_out);
  return out;
}

QRect ToQRect(const SpeedButtonRect& r) {
  // Right and bottom are treated as exclusive, so width is right - left: {left 2, top 3, right 12,
  // bottom 8} becomes QRect(2, 3, 10, 5).
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

Qt::Alignment ToQtAlignment(CaptionAlignment a) {
  switch (a) {
    case CaptionAlignment::kRight:
      return Qt::AlignRight;
    case CaptionAlignment::kCenter:
      return Qt::AlignHCenter;
    case CaptionAlignment::kLeft:
      break;
  }
  // kLeft and any value outside the enum end here.
  return Qt::AlignLeft;
}

Color ResolveSystemColor(SystemColor c) {
  return FromQColor(SystemQColor(c));
}

// Built once on first use; the first lambda gives a single-line advance width, the second the
// wrapped box of a text within max_width.
const SpeedButtonTextMeasure& TextMeasure() {
  static const SpeedButtonTextMeasure measure{
      [](const SpeedButtonFont& font, std::string_view text) {
        return QFontMetrics(ToQFont(font))
            .horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
      },
      [](const SpeedButtonFont& font, std::string_view text, int max_width) {
        // An empty text measures 0 x 0 rather than one line's height.
        if (text.empty()) return SpeedButtonSize{0, 0};
        // The 10000-pixel-high box leaves only the width to limit wrapping; a max_width below 1 is
        // raised to 1, and with TextShowMnemonic an '&' before a letter is not drawn.
        const QRect box =
            QFontMetrics(ToQFont(font))
                .boundingRect(QRect(0, 0, std::max(1, max_width), 10000),
                              Qt::TextWordWrap | Qt::TextShowMnemonic,
                              QString::fromUtf8(text.data(), static_cast<int>(text.size())));
        return SpeedButtonSize{box.width(), box.height()};
      }};
  return measure;
}

}  // namespace

struct SpeedButtonWidget::Impl {
  explicit Impl(QWidget* parent_widget)
      : model(GroupParentOf(parent_widget),
              SpeedButtonContext{ColorRef::Sys(SystemColor::ButtonFace), SpeedButtonFont{},
                                 std::nullopt, 32, false, [](std::function<void()> call) {
                                   // Queued on the application object, so a call the model defers
                                   // runs after the current event has returned, not inside it.
                                   QMetaObject::invokeMethod(qApp, std::move(call),
                                                             Qt::QueuedConnection);
                                 }}) {}
  SpeedButton model;
  // The strip from SetGlyph at its own device pixel ratio; paintEvent cuts one cell from it per
  // glyph op.
  QPixmap glyph;
  QFont caption_font;
};

SpeedButtonWidget::SpeedButtonWidget(QWidget* parent)
    : QWidget(parent), impl_(std::make_unique<Impl>(parent)) {
  setAttribute(Qt::WA_Hover);
  // Mouse tracking stays off: the model learns of hovering from enterEvent and leaveEvent, not
  // from mouse moves.
  setMouseTracking(false);
  // The model starts at the widget's current size; resizeEvent keeps it in step from then on.
  impl_->model.SetSize(width(), height());
  // The refresh kind is ignored; every refresh repaints the whole widget through Qt's coalesced
  // update().
  impl_->model.OnRefresh = [this](SpeedButton&, SpeedButtonRefresh) { update(); };
  impl_->model.OnMouseDown = [this](SpeedButton&, SpeedButtonMouseButton b, int, int) {
    emit mousePressed(b == SpeedButtonMouseButton::kRight    ? Qt::RightButton
                      : b == SpeedButtonMouseButton::kMiddle ? Qt::MiddleButton
                                                             : Qt::LeftButton);
  };
  impl_->model.OnClick = [this](SpeedButton&) { emit clicked(); };
  // Pushes the widget's own font into the model as the caption font, keeping the model's current
  // caption colour.
  SetCaptionFont(font());
}

SpeedButtonWidget::~SpeedButtonWidget() = default;

SpeedButton& SpeedButtonWidget::Model() {
  return impl_->model;
}
const SpeedButton& SpeedButtonWidget::Model() const {
  return impl_->model;
}

void SpeedButtonWidget::SetCaption(const QString& caption) {
  impl_->model.SetCaption(caption.toStdString());
}

void SpeedButtonWidget::SetCaptionFont(const QFont& font) {
  impl_->caption_font = font;
  // Only the face changes; the colour is carried over from the model's font, which SetFontColors
  // sets.
  impl_->model.SetFont(ToLbFont(font, impl_->model.Font().color));
}

void SpeedButtonWidget::SetHotTrackFont(const QFont& font) {
  impl_->model.SetHotTrackFont(ToLbFont(font, impl_->model.HotTrackFont().color));
  impl_->model.SetUseHotTrackFont(true);
}

void SpeedButtonWidget::SetFontColors(const QColor& normal, const QColor& hot) {
  SpeedButtonFont font = impl_->model.Font();
  // Only red, green and blue are taken; the QColor's alpha is dropped.
  font.color = ColorRef::Rgb(normal.red(), normal.green(), normal.blue());
  impl_->model.SetFont(font);
  SpeedButtonFont hot_font = impl_->model.HotTrackFont();
  hot_font.color = ColorRef::Rgb(hot.red(), hot.green(), hot.blue());
  impl_->model.SetHotTrackFont(hot_font);
}

void SpeedButtonWidget::SetGlyph(const QPixmap& strip) {
  impl_->glyph = strip;
  // The model gets the strip's logical size, pixels divided by the device pixel ratio: a 160 x 40
  // pixmap at ratio 2 is passed as 80 x 20.
  const QSizeF logical = strip.deviceIndependentSize();
  impl_->model.SetGlyph(qRound(logical.width()), qRound(logical.height()));
}

void SpeedButtonWidget::SetButtonEnabled(bool enabled) {
  impl_->model.SetEnabled(enabled);
}

void SpeedButtonWidget::ApplyLook(const CommandButtonLook& look) {
  SpeedButton& m = impl_->model;
  m.SetCaption(look.caption);
  m.SetEnabled(look.enabled);
  m.SetColor(look.face);
  m.SetLightColor(look.light);
  // Without has_shadow the model gets no shadow colour at all, and look.shadow is not used.
  m.SetShadowColor(look.has_shadow ? std::optional<ColorRef>(look.shadow) : std::nullopt);
}

void SpeedButtonWidget::resizeEvent(QResizeEvent* event) {
  impl_->model.SetSize(width(), height());
  QWidget::resizeEvent(event);
}

void SpeedButtonWidget::changeEvent(QEvent* event) {
  // The model's visibility is read from isVisible() only at these two events.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::ShowToParent) {
    impl_->model.SetVisible(isVisible());
  }
  QWidget::changeEvent(event);
}

void SpeedButtonWidget::paintEvent(QPaintEvent*) {
  // Later operations in the list paint over earlier ones, so they are replayed strictly in order.
  const SpeedButtonPaint paint = impl_->model.Paint(TextMeasure(), ResolveSystemColor);
  // Draw off-screen at the screen's resolution, then copy once: no flicker, sharp at any scale.
  // Where the model clears with the colour key the picture stays transparent, so antialiased
  // edges blend with the parent instead of leaving magenta fringes.
  const qreal ratio = devicePixelRatioF();
  // The size is scaled by the ratio, so at ratio 1.5 a 40 x 20 widget gets a 60 x 30 image;
  // setting the ratio on the image lets the painter keep using logical coordinates.
  QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  const QColor key(255, 0, 255);
  {
    QPainter p(&image);
    for (const SpeedButtonDrawOp& op : paint.ops) {
      const QColor color = ToQColor(op.color);
      switch (op.kind) {
        // A gradient band is filled flat with its op's single colour, the same as a rectangle.
        case SpeedButtonDrawOp::Kind::kFillRect:
        case SpeedButtonDrawOp::Kind::kGradientBand:
          // With a colour key, fills in exactly the key colour become transparent holes: Source
          // mode writes the transparent pixels instead of blending them. Blending is then restored
          // for the ops that follow.
          if (paint.color_key && color == key) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(ToQRect(op.rect), Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
          } else {
            p.fillRect(ToQRect(op.rect), color);
          }
          break;
        case SpeedButtonDrawOp::Kind::kPolyline: {
          p.setPen(QPen(color, 1));
          // Consecutive points are joined; fewer than two points draw nothing.
          for (size_t i = 1; i < op.points.size(); ++i) {
            p.drawLine(op.points[i - 1].x, op.points[i - 1].y, op.points[i].x, op.points[i].y);
          }
          break;
        }
        case SpeedButtonDrawOp::Kind::kRectOutline: {
          const QRect r = ToQRect(op.rect);
          p.setPen(QPen(color, 1));
          p.setBrush(Qt::NoBrush);
          // A 1-pixel pen on drawRect covers width + 1 pixels, so the rect is shrunk by one on the
          // right and bottom to keep the outline inside the op's rect.
          p.drawRect(r.adjusted(0, 0, -1, -1));
          break;
        }
        case SpeedButtonDrawOp::Kind::kRoundRectOutline:
        case SpeedButtonDrawOp::Kind::kRoundRectFill: {
          const QRect r = ToQRect(op.rect).adjusted(0, 0, -1, -1);
          if (op.kind == SpeedButtonDrawOp::Kind::kRoundRectOutline) {
            p.setPen(QPen(color, 1));
            p.setBrush(Qt::NoBrush);
          } else {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
          }
          // The op gives the corner ellipse's full width and height, while drawRoundedRect takes
          // radii: corners 6 x 4 become radii 3 and 2.
          p.drawRoundedRect(r, op.corner_w / 2.0, op.corner_h / 2.0);
          break;
        }
        case SpeedButtonDrawOp::Kind::kGlyph: {
          const QRect target = ToQRect(op.rect);
          // Without a glyph, or with an empty target, nothing is drawn for this op.
          if (impl_->glyph.isNull() || target.isEmpty()) break;
          // The strip is transparent and may be at another resolution than this screen.
          const qreal strip_ratio = impl_->glyph.devicePixelRatio();
          // Cells sit side by side, each the target's logical size, and source coordinates are in
          // device pixels: target 20 x 20, strip ratio 2 and glyph_index 3 give source x 120,
          // width 40, height 40.
          const QRect cell_rect =
              QRectF(op.glyph_index * target.width() * strip_ratio, 0, target.width() * strip_ratio,
                     target.height() * strip_ratio)
                  .toRect();
          // Smooth scaling for the case where the strip's ratio differs from the screen's.
          p.setRenderHint(QPainter::SmoothPixmapTransform);
          p.drawPixmap(QRectF(target), impl_->glyph, QRectF(cell_rect));
          break;
        }
        case SpeedButtonDrawOp::Kind::kText: {
          p.setFont(ToQFont(op.font));
          p.setPen(color);
          // The horizontal alignment comes from the op; vertically the text always starts at the
          // top of the rect.
          int flags = static_cast<int>(ToQtAlignment(op.alignment)) | Qt::TextShowMnemonic;
          if (op.word_break) flags |= Qt::TextWordWrap;
          p.drawText(ToQRect(op.rect), flags | Qt::AlignTop, QString::fromStdString(op.text));
          break;
        }
      }
    }
  }
  // A single copy to the widget; the image's device pixel ratio makes it land at the widget's
  // logical size.
  QPainter(this).drawImage(0, 0, image);
}

namespace {
SpeedButtonMouseButton ToLbButton(Qt::MouseButton b) {
  if (b == Qt::RightButton) return SpeedButtonMouseButton::kRight;
  if (b == Qt::MiddleButton) return SpeedButtonMouseButton::kMiddle;
  // Left and every other button, such as back or forward, count as left.
  return SpeedButtonMouseButton::kLeft;
}
}  // namespace

void SpeedButtonWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  impl_->model.MouseDown(ToLbButton(event->button()), pos.x(), pos.y());
}

void SpeedButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  impl_->model.MouseUp(ToLbButton(event->button()), pos.x(), pos.y());
}

void SpeedButtonWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is passed on as a second press, so the second click of a quick pair still
  // reaches MouseDown.
  mousePressEvent(event);
}

void SpeedButtonWidget::enterEvent(QEnterEvent* event) {
  impl_->model.MouseEnter();
  QWidget::enterEvent(event);
}

void SpeedButtonWidget::leaveEvent(QEvent* event) {
  impl_->model.MouseLeave();
  QWidget::leaveEvent(event);
}

}  // namespace bz::app
