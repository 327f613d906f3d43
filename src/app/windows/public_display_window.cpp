/*
 * Builds and drives the window that shows both lanes' times to the public: two rows of six digit
 * widgets with their separator labels and a caption strip, plus a title, all on a black panel.
 * Lanes write digits and separator colours through each row's RowView and captions through
 * SetStartCaption and SetNextCaption, and the window passes them on to the widgets. PlaceDisplay
 * asks the display layout code for a window, content rectangle and scale on the chosen monitor and
 * stores the scale and lane frames. ApplyLayout then sets every widget's geometry and font, and
 * resizeEvent repeats this from the stored values.
 */
#include "windows/public_display_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

#include "timing/lane_timer.h"
#include "widgets/digit_widget.h"
#include "widgets/qt_color.h"
#include "widgets/qt_font.h"
#include "widgets/qt_rect.h"

namespace bz::app {

namespace {

// Font sizes come in points; the window is laid out at 96 pixels per inch
// whatever the screen reports, so its proportions never change.
QFont BoldFont(const QString& family, int points) {
  QFont font(family);
  font.setPixelSize(std::max(1, FontPixelHeight(points)));
  font.setBold(true);
  return font;
}

// Leaves the palette alone when the colour is already set, so a colour repeated on every tick
// causes no palette change.
void SetTextColor(QWidget* widget, QColor color) {
  QPalette palette = widget->palette();
  if (palette.color(QPalette::WindowText) == color) return;
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

// With auto-fill the widget paints its own black background instead of showing its parent through
// it.
void FillBlack(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::white);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

// One row of digits as a lane sees it.
class PublicDisplayWindow::RowView : public LaneDigitsView {
 public:
  explicit RowView(Row& row) : row_(row) {}
  // Lanes number the digits 3 to 8, as the object names do, so digit 3 is index 0 and digit 8
  // index 5.
  void SetDigitValue(int digit, int value) override { row_.digits[digit - 3]->SetValue(value); }
  void SetDigitColor(int digit, Color color) override { row_.digits[digit - 3]->SetColorOn(color); }
  void SetMinuteSeparatorColor(Color color) override {
    if (color == minute_color_) return;  // the clock sets it on every tick
    minute_color_ = color;
    SetTextColor(row_.minute_separator, ToQColor(color));
  }
  void SetSecondSeparatorColor(Color color) override {
    if (color == second_color_) return;
    second_color_ = color;
    SetTextColor(row_.second_separator, ToQColor(color));
  }

 private:
  Row& row_;
  // These start values match the colours BuildRow gives the separators, so a lane's first call
  // with the same colour changes nothing.
  Color minute_color_ = kDimColor;
  Color second_color_ = kLitColor;
};

// Until PlaceDisplay gives the measured frames, both rows scale the lane frame as designed.
PublicDisplayWindow::PublicDisplayWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      lanes_{DesignLaneFrame(), DesignLaneFrame()} {
  setWindowTitle("Monitor 2");
  setCursor(Qt::BlankCursor);
  setMaximumSize(kDisplayMaxWidth, kDisplayMaxHeight);
  QFont form_font(kSansFamily);
  form_font.setPixelSize(19);
  form_font.setBold(true);
  setFont(form_font);
  FillBlack(this);

  lanes_panel_ = new QWidget(this);
  FillBlack(lanes_panel_);

  title_label_ = new QLabel("* * *", lanes_panel_);
  title_label_->setObjectName("titleLabel");
  title_label_->setAlignment(Qt::AlignCenter);
  FillBlack(title_label_);

  // The rows come after lanes_panel_ because their widgets are created as its children.
  for (int i = 0; i < 2; ++i) BuildRow(rows_[i], i);

  // Until the first placement: the lane frames at their own size.
  resize(366, 281);
  lanes_panel_->setGeometry(rect());
  ApplyLayout(LayoutDisplay(width(), height(), DisplayScale{1.0, 1.0}, lanes_[0], lanes_[1]));
}

PublicDisplayWindow::~PublicDisplayWindow() = default;

// The caption labels sit inside the row's strip, but the digits and separators are children of
// lanes_panel_, so ApplyLayout places them in panel coordinates. The first three digits start dim
// and the other three lit; background and off colour are both black, so unlit segments do not
// show.
void PublicDisplayWindow::BuildRow(Row& row, int index) {
  row.view = std::make_unique<RowView>(row);

  const QString lane = QString("lane%1").arg(index + 1);
  row.panel = new QWidget(lanes_panel_);
  row.panel->setObjectName(lane + "NumbersStrip");
  FillBlack(row.panel);
  row.start_number_label = new QLabel(QString(" Start-Nr.:%1").arg(index + 1), row.panel);
  row.start_number_label->setObjectName(lane + "StartNumberLabel");
  row.start_number_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetTextColor(row.start_number_label, ToQColor(colors::kLime));
  row.next_number_label = new QLabel(QString("Bereit: %1 ").arg(index + 3), row.panel);
  row.next_number_label->setObjectName(lane + "NextNumberLabel");
  row.next_number_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetTextColor(row.next_number_label, ToQColor(colors::kRed));

  for (size_t d = 0; d < row.digits.size(); ++d) {
    auto* digit = new DigitWidget(lanes_panel_);
    digit->setObjectName(lane + QString("Digit%1").arg(d + 3));
    digit->Model().SetSeparation(kLaneFrameDesign.digit_separation);
    digit->Model().SetColor(colors::kBlack);
    digit->Model().SetColorOff(colors::kBlack);
    digit->Model().SetColorOn(d < 3 ? kDimColor : kLitColor);
    row.digits[d] = digit;
  }
  // The separators get no background of their own, so only their glyph covers what lies beneath.
  auto separator = [this](const QString& text, Color color) {
    auto* label = new QLabel(text, lanes_panel_);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColor(label, ToQColor(color));
    return label;
  };
  row.minute_separator = separator(".", kDimColor);
  row.second_separator = separator(",", kLitColor);
  row.minute_separator->setObjectName(lane + "MinuteSeparator");
  row.second_separator->setObjectName(lane + "SecondSeparator");
  // As in the lane frame: beneath the digit they touch, which paints over them.
  row.minute_separator->stackUnder(row.digits[2]);
  row.second_separator->stackUnder(row.digits[4]);
}

// The view is owned by the row's unique_ptr, so the reference stays valid as long as the window
// lives.
LaneDigitsView& PublicDisplayWindow::LaneDigits(LaneId lane) {
  return *rows_[LaneIndex(lane)].view;
}

void PublicDisplayWindow::SetStartCaption(LaneId lane, const std::string& text) {
  const QString caption = QString::fromStdString(text);
  QLabel* label = rows_[LaneIndex(lane)].start_number_label;
  // Comparing first avoids setting an unchanged text on every update.
  if (label->text() != caption) label->setText(caption);
}

void PublicDisplayWindow::SetNextCaption(LaneId lane, const std::string& text) {
  const QString caption = QString::fromStdString(text);
  QLabel* label = rows_[LaneIndex(lane)].next_number_label;
  if (label->text() != caption) label->setText(caption);
}

void PublicDisplayWindow::SetTitle(const QString& title) {
  title_label_->setText(title);
}

QString PublicDisplayWindow::Title() const {
  return title_label_->text();
}

void PublicDisplayWindow::PlaceDisplay(const std::vector<Rect>& monitors, int monitor,
                                       const LaneFrameGeometry& lane1,
                                       const LaneFrameGeometry& lane2) {
  // Stored so that the two-argument overload and later resizes scale these frames.
  lanes_ = {lane1, lane2};
  PlaceDisplay(monitors, monitor);
}

void PublicDisplayWindow::PlaceDisplay(const std::vector<Rect>& monitors, int monitor) {
  monitor_ = monitor;
  // Qualified because, inside the class, the unqualified name would find this member function
  // instead of the free layout function.
  const DisplayPlacement placement = ::bz::PlaceDisplay(monitors, monitor, lanes_[0], lanes_[1]);
  scale_ = placement.scale;
  // On a monitor of its own the window fills it; on the operator's it stays small.
  fills_monitor_ = placement.fills_monitor;
  // The size limit must change before setGeometry, which clamps to the maximum size; a limit still
  // capped at kDisplayMaxWidth by kDisplayMaxHeight would keep the window from filling a monitor.
  if (fills_monitor_) {
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setMaximumSize(kDisplayMaxWidth, kDisplayMaxHeight);
  }
  setGeometry(ToQRect(placement.window));
  lanes_panel_->setGeometry(ToQRect(placement.content));
  ApplyLayout(placement.layout);
}

void PublicDisplayWindow::ApplyLayout(const DisplayLayout& layout) {
  const QFont strip_font = BoldFont(kSansFamily, layout.strip_font_size_pt);
  for (int i = 0; i < 2; ++i) {
    Row& row = rows_[i];
    const Rect& panel = i == 0 ? layout.panel_lab1 : layout.panel_lab2;
    row.panel->setGeometry(ToQRect(panel));
    row.panel->setFont(strip_font);
    // LabStart at the strip's left edge, LabNext at its right edge.
    const int half = panel.Width() / 2;
    row.start_number_label->setGeometry(0, 0, half, panel.Height());
    row.next_number_label->setGeometry(half, 0, panel.Width() - half, panel.Height());
    row.start_number_label->setFont(strip_font);
    row.next_number_label->setFont(strip_font);
    // These colours from the layout replace the ones BuildRow set.
    SetTextColor(row.start_number_label, ToQColor(layout.start_label_color));
    SetTextColor(row.next_number_label, ToQColor(layout.next_label_color));

    const auto& digits = i == 0 ? layout.row1 : layout.row2;
    for (size_t d = 0; d < digits.size(); ++d) {
      // The model takes the size at once (a hidden widget hears of its
      // resize only when shown), so that the thickness is checked against it.
      row.digits[d]->setGeometry(ToQRect(digits[d].bounds));
      row.digits[d]->Model().SetSize(digits[d].bounds.Width(), digits[d].bounds.Height());
      row.digits[d]->Model().SetThickness(digits[d].thickness);
    }
    // Row 2 has its own separator placements in the layout.
    const LabelPlacement& min = i == 0 ? layout.minute_separator : layout.minute_separator2;
    const LabelPlacement& sec = i == 0 ? layout.second_separator : layout.second_separator2;
    row.minute_separator->setGeometry(ToQRect(min.bounds));
    row.minute_separator->setFont(BoldFont(kSerifFamily, min.font_size_pt));
    row.second_separator->setGeometry(ToQRect(sec.bounds));
    row.second_separator->setFont(BoldFont(kSerifFamily, sec.font_size_pt));
  }
  title_label_->setGeometry(ToQRect(layout.panel_title));
  title_label_->setFont(BoldFont(kSansFamily, layout.title_font_size_pt));
}

void PublicDisplayWindow::keyPressEvent(QKeyEvent* event) {
  // On the operator's own monitor Escape closes the window; on a monitor of
  // its own nobody is there to press it.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (monitor_ == 0) close();
    // The key is accepted even when the window stays open, so Escape never reaches the base class.
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PublicDisplayWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The scale follows the fitted content's width over the lane frame's width and is used for both
  // axes. For example, content 1098 wide over a frame 366 wide gives 3.0.
  if (fills_monitor_) {
    // The lanes stay as large as the window allows, centred.
    const Rect content = FittedDisplayContent(width(), height());
    lanes_panel_->setGeometry(ToQRect(content));
    // No layout is made while the stored scale is not positive, and a zero frame width would
    // divide by zero.
    if (scale_.horz <= 0 || lanes_[0].width <= 0) return;
    const double horz = static_cast<double>(content.Width()) / lanes_[0].width;
    scale_ = {horz, horz};
    ApplyLayout(LayoutDisplay(content.Width(), content.Height(), scale_, lanes_[0], lanes_[1]));
    return;
  }
  // On the operator's monitor the panel covers the whole window and the stored scale is kept.
  lanes_panel_->setGeometry(rect());
  if (scale_.horz > 0) ApplyLayout(LayoutDisplay(width(), height(), scale_, lanes_[0], lanes_[1]));
}

void PublicDisplayWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show and hide events come from the window system, for example when the window is
  // minimised or restored; only the program's own show() and hide() emit the signal.
  if (!event->spontaneous()) emit visibilityChanged(true);
}

void PublicDisplayWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) emit visibilityChanged(false);
}

}  // namespace bz::app
