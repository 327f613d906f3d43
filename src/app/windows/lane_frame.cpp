#include "windows/lane_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>

#include "widgets/digit_widget.h"
#include "widgets/qt_color.h"
#include "widgets/qt_font.h"

namespace bz::app {

namespace {

constexpr int kDigitLefts[6] = {4, 52, 132, 180, 260, 308};

QLabel* Separator(const QString& text, int left, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(left, 70, 25, 81);
  label->setFont(PixelFont("Liberation Serif", 64, true));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

void SetLabelColor(QLabel* label, Color color) {
  QPalette palette = label->palette();
  if (palette.color(QPalette::WindowText) == ToQColor(color)) return;
  palette.setColor(QPalette::WindowText, ToQColor(color));
  label->setPalette(palette);
}

QSpinBox* StartNumberEdit(QColor color, QWidget* parent) {
  auto* edit = new QSpinBox(parent);
  edit->setRange(1, 9999);
  edit->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  edit->setFont(PixelFont("Liberation Sans", 24, true));
  edit->setStyleSheet(
      QString("QSpinBox { color: %1; background: rgb(64,64,64); }").arg(color.name()));
  edit->setFocusPolicy(Qt::ClickFocus);
  return edit;
}

}  // namespace

LaneFrame::LaneFrame(LaneTimer& lane, QWidget* parent) : QWidget(parent), lane_(lane) {
  setFixedSize(374, 143);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);

  for (int i = 0; i < 6; ++i) {
    auto* digit = new DigitWidget(this);
    digit->setObjectName(QString("digit%1").arg(i + 3));
    digit->setGeometry(kDigitLefts[i], 43, 45, 89);
    digit->Model().SetThickness(5);
    digit->Model().SetSeparation(1);
    digit->Model().SetColor(colors::kBlack);
    digit->Model().SetColorOff(colors::kBlack);
    digit->Model().SetColorOn(i < 3 ? kDimColor : kLitColor);
    digits_[i] = digit;
  }
  minute_separator_ = Separator(".", 108, this);
  second_separator_ = Separator(",", 236, this);
  minute_separator_->setObjectName("minuteSeparator");
  second_separator_->setObjectName("secondSeparator");
  SetLabelColor(minute_separator_, kDimColor);
  SetLabelColor(second_separator_, kLitColor);

  auto* strip = new QWidget(this);
  strip->setGeometry(4, 4, 356, 34);
  strip->setAutoFillBackground(true);
  strip->setPalette(palette);
  auto* start_label = new QLabel("Start-Nr.:", strip);
  start_label->setFont(PixelFont("Liberation Sans", 19, true));
  start_label->setStyleSheet("color: lime;");
  start_label->setGeometry(2, 6, 96, 24);
  current_start_number_ = StartNumberEdit(QColor(0, 255, 0), strip);
  current_start_number_->setObjectName("currentStartNumberBox");
  current_start_number_->setGeometry(98, 1, 80, 32);
  auto* ready_label = new QLabel("Bereit:", strip);
  ready_label->setFont(PixelFont("Liberation Sans", 19, true));
  ready_label->setStyleSheet("color: red;");
  ready_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ready_label->setGeometry(186, 6, 84, 24);
  next_start_number_ = StartNumberEdit(QColor(255, 0, 0), strip);
  next_start_number_->setObjectName("nextStartNumberBox");
  next_start_number_->setGeometry(274, 1, 80, 32);

  ShowNumbers();
  connect(current_start_number_, &QSpinBox::valueChanged, this, [this](int n) { lane_.SetCurrentStartNumber(n); });
  connect(next_start_number_, &QSpinBox::valueChanged, this, [this](int n) { lane_.SetNextStartNumber(n); });
  lane_.OnStartNumbersChanged += [this](LaneTimer&) { ShowNumbers(); };
  lane_.OnStartNumberEditableChanged += [this](LaneTimer& l) { current_start_number_->setEnabled(l.StartNumberEditable()); };
  lane_.SetFrameView(this);
}

void LaneFrame::ShowNumbers() {
  if (current_start_number_->value() != lane_.CurrentStartNumber()) current_start_number_->setValue(lane_.CurrentStartNumber());
  if (next_start_number_->value() != lane_.NextStartNumber()) next_start_number_->setValue(lane_.NextStartNumber());
}

void LaneFrame::SetDigitValue(int digit, int value) {
  digits_[digit - 3]->SetValue(value);
}
void LaneFrame::SetDigitColor(int digit, Color color) {
  digits_[digit - 3]->SetColorOn(color);
}
void LaneFrame::SetMinuteSeparatorColor(Color color) {
  SetLabelColor(minute_separator_, color);
}
void LaneFrame::SetSecondSeparatorColor(Color color) {
  SetLabelColor(second_separator_, color);
}

void LaneFrame::paintEvent(QPaintEvent*) {
  // The decorative strip at the right edge: a narrow bevelled bar.
  QPainter painter(this);
  const QRect strip(width() - 19, 0, 19, height());
  QLinearGradient gradient(strip.topLeft(), strip.topRight());
  gradient.setColorAt(0, QColor(40, 40, 40));
  gradient.setColorAt(0.5, QColor(110, 110, 110));
  gradient.setColorAt(1, QColor(40, 40, 40));
  painter.fillRect(strip, gradient);
}

}  // namespace bz::app
