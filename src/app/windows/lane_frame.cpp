/*
 * Builds one lane's time display from six digit widgets and two separator labels, plus a strip
 * with spin boxes for the current and next start numbers, all placed from the fixed
 * kLaneFrameDesign layout. The lane timer drives the display through the LaneDigitsView methods,
 * which take digit positions 3 to 8. Edits in the spin boxes go to the lane. The lane's own
 * changes come back through ShowNumbers, with the box signals blocked. MeasuredGeometry reports
 * where everything really is, for the display window to scale.
 */
#include "windows/lane_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>

#include "shell/display_layout.h"
#include "shell/lane_frame_layout.h"
#include "widgets/digit_widget.h"
#include "widgets/qt_color.h"
#include "widgets/qt_font.h"
#include "widgets/qt_rect.h"

namespace bz::app {

namespace {

// Converts a design size in points to pixels through FontPixelHeight and builds a pixel-sized font
// from it.
QFont PointFont(const QString& family, int points, bool bold) {
  return PixelFont(family, FontPixelHeight(points), bold);
}

// Points of a label's font; a font given in points keeps its own.
int FontPoints(const QWidget* widget) {
  const QFont& font = widget->font();
  const int pixels = font.pixelSize();
  // Qt gives pixelSize -1 for a font set in points, so the pixel branch applies only to fonts
  // built by PointFont.
  return pixels > 0 ? FontPointSize(pixels) : font.pointSize();
}

// Bold serif text on a transparent background, so the black frame shows around the glyph.
QLabel* Separator(const QString& text, const Rect& bounds, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(ToQRect(bounds));
  label->setFont(PointFont(kSerifFamily, kLaneFrameDesign.separator_font_size_pt, true));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

void SetLabelColor(QLabel* label, Color color) {
  QPalette palette = label->palette();
  // Returns early when the colour is unchanged, so repeated calls cause no palette change or
  // repaint.
  if (palette.color(QPalette::WindowText) == ToQColor(color)) return;
  palette.setColor(QPalette::WindowText, ToQColor(color));
  label->setPalette(palette);
}

// Range 1 to 9999, with text in the given colour on dark grey. Only a click gives the box the
// keyboard focus; Tab does not.
QSpinBox* StartNumberEdit(QColor color, const Rect& bounds, QWidget* parent) {
  auto* edit = new QSpinBox(parent);
  edit->setGeometry(ToQRect(bounds));
  edit->setRange(1, 9999);
  edit->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  edit->setFont(
      PointFont(kSansFamily, kLaneFrameDesign.start_number_strip.number_font_size_pt, true));
  edit->setStyleSheet(
      QString("QSpinBox { color: %1; background: rgb(64,64,64); }").arg(color.name()));
  edit->setFocusPolicy(Qt::ClickFocus);
  return edit;
}

}  // namespace

LaneFrame::LaneFrame(LaneTimer& lane, QWidget* parent) : QWidget(parent), lane_(lane) {
  const LaneFrameLayout& design = kLaneFrameDesign;
  // A fixed size: every child position comes from the same design, so the frame is never resized.
  setFixedSize(design.width, design.height);
  // The frame's own font: none of its controls shows it, but the display
  // window sizes its label strips after it.
  setFont(PointFont(kSansFamily, design.font_size_pt, true));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);

  // digits_[0..5] are named digit3..digit8. Off segments and background are black; indices 0 to 2
  // glow in the dim colour and 3 to 5 in the lit colour.
  for (size_t i = 0; i < digits_.size(); ++i) {
    auto* digit = new DigitWidget(this);
    digit->setObjectName(QString("digit%1").arg(i + 3));
    digit->setGeometry(ToQRect(design.digits[i]));
    digit->Model().SetThickness(design.digit_thickness);
    digit->Model().SetSeparation(design.digit_separation);
    digit->Model().SetColor(colors::kBlack);
    digit->Model().SetColorOff(colors::kBlack);
    digit->Model().SetColorOn(i < 3 ? kDimColor : kLitColor);
    digits_[i] = digit;
  }
  minute_separator_ = Separator(".", design.minute_separator, this);
  second_separator_ = Separator(",", design.second_separator, this);
  minute_separator_->setObjectName("minuteSeparator");
  second_separator_->setObjectName("secondSeparator");
  SetLabelColor(minute_separator_, kDimColor);
  SetLabelColor(second_separator_, kLitColor);
  // Each separator overlaps the digit to its right by a pixel where it draws nothing; beneath
  // that digit it is not painted again whenever the digit changes.
  minute_separator_->stackUnder(digits_[2]);
  second_separator_->stackUnder(digits_[4]);

  const StartNumberStripLayout& figures = design.start_number_strip;
  auto* strip = new QWidget(this);
  strip->setGeometry(ToQRect(figures.bounds));
  strip->setAutoFillBackground(true);
  // The strip takes the frame's black palette, so its area fills black.
  strip->setPalette(palette);
  const QFont label_font = PointFont(kSansFamily, figures.label_font_size_pt, true);
  auto* start_label = new QLabel("Start-Nr.:", strip);
  start_label->setFont(label_font);
  start_label->setStyleSheet("color: lime;");
  start_label->setGeometry(ToQRect(figures.start_label));
  // The current number is shown in green and the next in red, matching the colours of their
  // labels.
  current_start_number_ = StartNumberEdit(QColor(0, 255, 0), figures.current_number_box, strip);
  current_start_number_->setObjectName("currentStartNumberBox");
  auto* ready_label = new QLabel("Bereit:", strip);
  ready_label->setFont(label_font);
  ready_label->setStyleSheet("color: red;");
  ready_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ready_label->setGeometry(ToQRect(figures.ready_label));
  next_start_number_ = StartNumberEdit(QColor(255, 0, 0), figures.next_number_box, strip);
  next_start_number_->setObjectName("nextStartNumberBox");

  // The boxes get the lane's numbers before their change signals are connected, so this first fill
  // never reaches the lane.
  ShowNumbers();
  connect(current_start_number_, &QSpinBox::valueChanged, this,
          [this](int n) { lane_.SetCurrentStartNumber(n); });
  connect(next_start_number_, &QSpinBox::valueChanged, this,
          [this](int n) { lane_.SetNextStartNumber(n); });
  // Lane changes come back through ShowNumbers, and the current-number box is enabled only while
  // the lane allows editing.
  lane_.OnStartNumbersChanged += [this](LaneTimer&) { ShowNumbers(); };
  lane_.OnStartNumberEditableChanged +=
      [this](LaneTimer& l) { current_start_number_->setEnabled(l.StartNumberEditable()); };
  // Registers the frame as the lane's digit view once every child widget exists.
  lane_.SetFrameView(this);
}

// Showing the lane's numbers is not the operator typing them: the boxes' change signals stay
// quiet, so the lane never takes its own numbers back as a new choice (a locked lane would keep
// such an echo for its next reset and repeat a start number).
void LaneFrame::ShowNumbers() {
  const QSignalBlocker quiet_current(current_start_number_);
  const QSignalBlocker quiet_next(next_start_number_);
  // A value is written only when it differs from what the box shows, so a box that already matches
  // is left alone.
  if (current_start_number_->value() != lane_.CurrentStartNumber())
    current_start_number_->setValue(lane_.CurrentStartNumber());
  if (next_start_number_->value() != lane_.NextStartNumber())
    next_start_number_->setValue(lane_.NextStartNumber());
}

LaneFrameGeometry LaneFrame::MeasuredGeometry() const {
  LaneFrameGeometry g;
  g.width = width();
  // Reports points even though the font was set in pixels, converting back through FontPointSize.
  g.font_size_pt = FontPoints(this);
  for (size_t i = 0; i < digits_.size(); ++i) {
    g.digits[i] = FromQRect(digits_[i]->geometry());
    g.digit_thickness[i] = digits_[i]->Model().Thickness();
  }
  g.minute_separator = FromQRect(minute_separator_->geometry());
  g.minute_separator_font_size_pt = FontPoints(minute_separator_);
  g.second_separator = FromQRect(second_separator_->geometry());
  g.second_separator_font_size_pt = FontPoints(second_separator_);
  return g;
}

void LaneFrame::SetDigitValue(int digit, int value) {
  // Expects positions 3 to 8, matching the object names: position 3 is digits_[0] and position 8
  // is digits_[5].
  digits_[digit - 3]->SetValue(value);
}
void LaneFrame::SetDigitColor(int digit, Color color) {
  // Only the lit colour changes; off segments stay black.
  digits_[digit - 3]->SetColorOn(color);
}
void LaneFrame::SetMinuteSeparatorColor(Color color) {
  if (color == minute_color_) return;  // the clock sets it on every tick
  // The cached colour starts as kDimColor, the colour the constructor gives this label, so a first
  // call with that colour does nothing.
  minute_color_ = color;
  SetLabelColor(minute_separator_, color);
}
void LaneFrame::SetSecondSeparatorColor(Color color) {
  // Same cache as the minute separator, starting at kLitColor to match the constructor.
  if (color == second_color_) return;
  second_color_ = color;
  SetLabelColor(second_separator_, color);
}

void LaneFrame::paintEvent(QPaintEvent*) {
  // The decorative strip at the right edge: a narrow bevelled bar.
  QPainter painter(this);
  // A 19-pixel bar flush with the right edge, full height: on a 300-pixel-wide frame it covers x
  // 281 to 299.
  const QRect strip(width() - 19, 0, 19, height());
  // A horizontal gradient, dark at both edges and lighter in the middle, gives the bevelled look.
  QLinearGradient gradient(strip.topLeft(), strip.topRight());
  gradient.setColorAt(0, QColor(40, 40, 40));
  gradient.setColorAt(0.5, QColor(110, 110, 110));
  gradient.setColorAt(1, QColor(40, 40, 40));
  painter.fillRect(strip, gradient);
}

}  // namespace bz::app
