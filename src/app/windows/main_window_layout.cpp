// The controls of the main window, at their places.
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QUrl>

#include "results/results_controller.h"
#include "widgets/backup_failed_mark.h"
#include "widgets/barrier_port_lost_mark.h"
#include "widgets/hidpi_pixmap.h"
#include "widgets/indicator_image.h"
#include "widgets/qt_font.h"
#include "widgets/sort_grid_view.h"
#include "widgets/speed_button_widget.h"
#include "widgets/toolbar_glyphs.h"
#include "widgets/tv_image.h"
#include "windows/lane_frame.h"
#include "windows/main_window.h"

namespace bz::app {

namespace {

// Side length in pixels of the square QR label made in BuildLiveResultsPanel; it is used only
// there, through resize.
constexpr int kLiveQrSize = 66;

// Both LinkLabel and BrandWord open this address on a left click.
const char* const kMakerAddress = "https://www.tempomark.de";

// A text that opens the maker's web site when clicked.
class LinkLabel : public QLabel {
 public:
  // The pointing-hand cursor marks the text as clickable. The label is not sized here, so the
  // caller calls adjustSize before placing it.
  LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Buttons other than the left one do nothing. QLabel's own press handling is never called,
  // because the base method is not invoked.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) QDesktopServices::openUrl(QUrl(kMakerAddress));
  }
};

// One half of the brand mark: the coloured word over a black copy shifted by
// two pixels; only the coloured word reacts to clicks.
class BrandWord : public QLabel {
 public:
  // The shadow is made a child of the parent, not of this label, so it can sit two pixels outside
  // this label's rectangle. It copies this label's font so both texts have the same size. Only
  // this label gets the cursor and the click handler.
  BrandWord(const QString& text, QColor color, QWidget* parent) : QLabel(parent) {
    setFont(PixelFont("Liberation Sans", 27, true));
    shadow_ = new QLabel(text, parent);
    shadow_->setFont(font());
    shadow_->setStyleSheet("color: black;");
    setText(text);
    setStyleSheet(QString("color: %1;").arg(color.name()));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  // Both labels are sized to their text first, so width() is valid afterwards; BuildTopBar places
  // the next word at this word's x plus its width. The shadow was created after this label, so it
  // would paint on top; stackUnder puts it below the coloured word.
  void Place(int x, int y) {
    adjustSize();
    shadow_->adjustSize();
    shadow_->move(x + 2, y + 2);
    move(x, y);
    shadow_->stackUnder(this);
  }

 protected:
  // Same left-click rule as LinkLabel: other buttons are ignored and QLabel's handler is skipped.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) QDesktopServices::openUrl(QUrl(kMakerAddress));
  }

 private:
  // Owned by the shared parent through Qt's parent-child ownership, not by this label.
  QLabel* shadow_;
};

// A glyph of four images side by side (normal, disabled, pressed, hot) drawn
// by the program: a question mark for help, a gear-like sign for settings.
QPixmap TopBarGlyph(bool help) {
  // Four 24-pixel cells make the 96-by-24 strip; cell i starts at x = 24 * i.
  QPixmap strip = TransparentPixmap(QSize(4 * 24, 24));
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  // One fill colour for each cell, in the same order as the cells.
  const QColor colors[4] = {QColor(0, 64, 160), QColor(128, 128, 128), QColor(0, 32, 96),
                            QColor(0, 112, 224)};
  for (int i = 0; i < 4; ++i) {
    // A 20-pixel circle inside each 24-pixel cell, leaving a two-pixel margin. For i = 2 the
    // circle spans x 50 to 70.
    const QRectF cell(i * 24 + 2, 2, 20, 20);
    // The outline is a darker shade of the cell's own fill.
    painter.setPen(QPen(colors[i].darker(150), 1));
    painter.setBrush(colors[i]);
    painter.drawEllipse(cell);
    painter.setPen(Qt::white);
    painter.setFont(PixelFont("Liberation Sans", 15, true));
    // The help flag chooses between the two signs; the same sign is drawn in all four cells, and
    // only the colours differ.
    painter.drawText(cell, Qt::AlignCenter, help ? "?" : QString::fromUtf8("\u2699"));
  }
  return strip;
}

// Decorative strips around the lane frames: a dark metal gradient.
class Strip : public QWidget {
 public:
  // The orientation only chooses the direction of the gradient in paintEvent.
  Strip(Qt::Orientation orientation, QWidget* parent)
      : QWidget(parent), orientation_(orientation) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // A horizontal strip shades from top to bottom and a vertical strip from left to right. Both
    // edges are dark and the middle is light, so the 21-pixel top strip is lightest around its
    // tenth row.
    QLinearGradient gradient(0, 0, orientation_ == Qt::Horizontal ? 0 : width(),
                             orientation_ == Qt::Horizontal ? height() : 0);
    gradient.setColorAt(0, QColor(30, 30, 30));
    gradient.setColorAt(0.5, QColor(96, 96, 96));
    gradient.setColorAt(1, QColor(30, 30, 30));
    painter.fillRect(rect(), gradient);
  }

 private:
  Qt::Orientation orientation_;
};

// Every field label sits in one 72-pixel column, x 500 to 572, right-aligned just left of the
// fields at x 576. The caller passes the field's own y. Callers ignore the returned pointer,
// because the parent owns the label.
QLabel* FieldLabel(const QString& text, int y, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(500, y, 72, 21);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setFont(PixelFont("Liberation Sans", 13, true));
  return label;
}

}  // namespace

// The help button spans x 2 to 40 and the settings button x 42 to 80. The brand words start at x
// 96, to the right of both.
void MainWindow::BuildTopBar(QWidget* parent) {
  auto* help = new SpeedButtonWidget(parent);
  help->setObjectName("helpButton");
  help->setGeometry(2, 0, 38, 40);
  auto* cfg = new SpeedButtonWidget(parent);
  cfg->setObjectName("settingsButton");
  cfg->setGeometry(42, 0, 38, 40);
  // Both buttons get the same flat, transparent shape style. Their light and shadow colours are
  // both the system button-face colour.
  for (SpeedButtonWidget* b : {help, cfg}) {
    b->Model().SetStyle(SpeedButtonStyle::kShape);
    b->Model().SetFlat(true);
    b->Model().SetTransparent(true);
    b->Model().SetLightColor(ColorRef::Sys(SystemColor::ButtonFace));
    b->Model().SetShadowColor(ColorRef::Sys(SystemColor::ButtonFace));
  }
  help->SetGlyph(TopBarGlyph(true));
  cfg->SetGlyph(TopBarGlyph(false));
  help->setToolTip("Hilfe (F1)");
  cfg->setToolTip("Einstellungen (F2)");
  // Help calls ShowHelp directly. Settings triggers the action named "Einstellungen", so a click
  // runs whatever that action runs; if Action returns null, the click does nothing.
  connect(help, &SpeedButtonWidget::clicked, this, [this] { ShowHelp(); });
  connect(cfg, &SpeedButtonWidget::clicked, this, [this] {
    if (QAction* a = Action("Einstellungen")) a->trigger();
  });
  help->setCursor(Qt::PointingHandCursor);
  cfg->setCursor(Qt::PointingHandCursor);

  // Place must run before width() is read on the next line. If "Tempo" is 70 pixels wide, "mark"
  // starts at x 166.
  auto* tempo = new BrandWord("Tempo", QColor(255, 0, 0), parent);
  tempo->Place(96, 2);
  auto* mark = new BrandWord("mark", QColor(0, 153, 0), parent);
  mark->Place(96 + tempo->width(), 2);
  auto* suffix = new LinkLabel("Sport Software", parent);
  suffix->setFont(PixelFont("Liberation Sans", 13, true));
  suffix->setStyleSheet("color: black;");
  suffix->adjustSize();
  // The suffix is placed 6 pixels right of the second word; this relies on adjustSize just above
  // having set its width.
  suffix->move(mark->x() + mark->width() + 6, 14);

  backup_failed_mark_ = new BackupFailedMark(parent);
  // The suffix's width is already final here, so the mark sits 16 pixels to its right.
  backup_failed_mark_->move(suffix->x() + suffix->width() + 16, 12);

  // The date label is only sized here, not positioned; it starts by showing "00:00".
  date_label_ = new QLabel("00:00", parent);
  date_label_->setObjectName("dateLabel");
  date_label_->setFixedSize(222, 38);
  date_label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  date_label_->setLineWidth(2);
  date_label_->setAlignment(Qt::AlignCenter);
  date_label_->setFont(PixelFont("Liberation Sans", 20, false));
  date_label_->setStyleSheet("QLabel { background: black; color: silver; }");
}

void MainWindow::BuildLeftPanel(QWidget* parent) {
  race_panel_ = new QWidget(parent);
  race_panel_->setObjectName("raceKeysPanel");
  // The panel starts at y 38, below the 38-pixel-high top-bar row, and is 336 pixels high.
  race_panel_->setGeometry(0, 38, 792, 336);
  // With a strong focus policy the panel takes keyboard focus by tab and by click.
  race_panel_->setFocusPolicy(Qt::StrongFocus);

  // The three strips frame the left half: top rows 0 to 21, left column 0 to 19, bottom rows 302
  // to 336. Their heights add up to the panel's 336.
  auto* top = new Strip(Qt::Horizontal, race_panel_);
  top->setGeometry(0, 0, 393, 21);
  auto* left = new Strip(Qt::Vertical, race_panel_);
  left->setGeometry(0, 21, 19, 281);
  auto* bottom = new Strip(Qt::Horizontal, race_panel_);
  bottom->setGeometry(0, 302, 393, 34);

  // Both lane frames start at x 19, right of the left strip. The first starts at y 19, overlapping
  // the top strip by two pixels; the second starts at y 160.
  lane_frame1_ = new LaneFrame(session_.Lane(LaneId::One), race_panel_);
  lane_frame1_->setObjectName("lane1Frame");
  lane_frame1_->move(19, 19);
  lane_frame2_ = new LaneFrame(session_.Lane(LaneId::Two), race_panel_);
  lane_frame2_->setObjectName("lane2Frame");
  lane_frame2_->move(19, 160);

  // The display window's marks on the lower strip: "off" only with a second
  // monitor, "on" at the same place while the window is shown.
  show_display_icon_ = new TvImage(false, race_panel_);
  show_display_icon_->setObjectName("showDisplayIcon");
  show_display_icon_->move(132, 310);
  show_display_icon_->setToolTip("Strg+M");
  // The number of screens is read once, at build time; this method does not update the visibility
  // later.
  show_display_icon_->setVisible(QGuiApplication::screens().size() > 1);
  hide_display_icon_ = new TvImage(true, race_panel_);
  hide_display_icon_->setObjectName("hideDisplayIcon");
  // The hide mark takes the show mark's x, so the two swap in place.
  hide_display_icon_->move(show_display_icon_->x(), 310);
  hide_display_icon_->setToolTip("Strg+M");
  hide_display_icon_->setVisible(false);

  // These children are created after the strips and lane frames inside race_panel_, so they paint
  // above them where they overlap.
  BuildCommandButtons(race_panel_);
  BuildRacerFields(race_panel_);
  BuildProtocolToolbar(race_panel_);
}

void MainWindow::BuildCommandButtons(QWidget* parent) {
  struct CommandButtonSetup {
    CommandButton id;
    const char* name;
    int x, y;
    const char* hint;
    QColor down, hover;
    bool black_text;
  };
  // clang-format off
  const CommandButtonSetup setups[] = {
      {CommandButton::Start,    "startButton",    406, 188, "F5",  QColor(128, 255, 128), QColor(0, 192, 0),     false},
      {CommandButton::Stop,     "stopButton",     576, 188, "F9",  QColor(255, 128, 128), QColor(255, 176, 176), false},
      {CommandButton::Reset,    "resetButton",    406, 240, "F7",  QColor(192, 192, 192), QColor(),              false},
      {CommandButton::Accident, "accidentButton", 576, 240, "F10", QColor(255, 255, 255), QColor(),              true},
  };
  // clang-format on
  for (const CommandButtonSetup& setup : setups) {
    auto* button = new SpeedButtonWidget(parent);
    button->setObjectName(setup.name);
    // The buttons form two columns (x 406 and 576) and two rows (y 188 and 240), each 110 by 40.
    // For example, Start covers x 406 to 516, leaving room for its indicator at x 521.
    button->setGeometry(setup.x, setup.y, 110, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(setup.hint);
    SpeedButton& m = button->Model();
    m.SetStyle(SpeedButtonStyle::kModern);
    m.SetAlignment(CaptionAlignment::kCenter);
    // Only red, green and blue are passed on; the QColor's alpha is dropped.
    m.SetColorWhenDown(ColorRef::Rgb(setup.down.red(), setup.down.green(), setup.down.blue()));
    // Reset and Accident have an invalid QColor() for hover, so no hot-track colour is set for
    // them.
    if (setup.hover.isValid()) {
      m.SetHotTrackColor(ColorRef::Rgb(setup.hover.red(), setup.hover.green(), setup.hover.blue()));
    }
    QFont font = PixelFont("Liberation Sans", 19, true);
    button->SetCaptionFont(font);
    QFont hot = PixelFont("Liberation Sans", 21, true);
    button->SetHotTrackFont(hot);
    // Text is white except on Accident, whose pressed colour is white, so its text is black. The
    // second colour is red for Accident and yellow for the other three.
    button->SetFontColors(
        setup.black_text ? QColor(Qt::black) : QColor(Qt::white),
        setup.id == CommandButton::Accident ? QColor(Qt::red) : QColor(Qt::yellow));
    // The array is indexed by the enum's integer value, so it needs a slot for every CommandButton
    // used in the table.
    command_buttons_[static_cast<int>(setup.id)] = button;
    // The lambda below captures this reference, so the session's command must live as long as the
    // button's connection.
    Command& command = session_.Race().CommandOf(setup.id);
    // The journal records the command as from the button.
    auto trigger = [this, &command] {
      session_.Recorder().RunFrom(ImpulseChannel::Button, [&command] { command.Trigger(); });
    };
    if (setup.id == CommandButton::Start || setup.id == CommandButton::Stop) {
      // Acts on the press of any mouse button, so a start is not delayed by the click.
      connect(button, &SpeedButtonWidget::mousePressed, this, trigger);
    } else {
      // Reset and Accident act on clicked, that is, only after a full press and release.
      connect(button, &SpeedButtonWidget::clicked, this, trigger);
    }
  }

  // Each indicator sits 5 pixels right of its command button: start at x 521 (Start ends at 516),
  // finish at x 691 (Stop ends at 686).
  start_barrier_indicator_ = new IndicatorImage(parent);
  start_barrier_indicator_->setObjectName("startBarrierIndicator");
  start_barrier_indicator_->move(521, 198);
  start_barrier_indicator_->setToolTip(kStartIndicatorHint);
  finish_barrier_indicator_ = new IndicatorImage(parent);
  finish_barrier_indicator_->setObjectName("finishBarrierIndicator");
  finish_barrier_indicator_->move(691, 198);
  finish_barrier_indicator_->setToolTip(kFinishIndicatorHint);
  // Where the indicators stand: they are hidden while the mark shows.
  auto* lost_mark = new BarrierPortLostMark(session_, parent);
  // No field keeps the mark; the parent owns it.
  lost_mark->move(521, 198);
}

void MainWindow::BuildRacerFields(QWidget* parent) {
  // The racer fields are stacked 28 pixels apart, from y 8 to y 120, each with its label at the
  // same y.
  FieldLabel("Nr.:", 8, parent);
  start_number_box_ = new QComboBox(parent);
  start_number_box_->setObjectName("startNumberBox");
  start_number_box_->setEditable(true);
  // At most five characters can be typed as a start number.
  start_number_box_->lineEdit()->setMaxLength(5);
  // Enter takes the typed number; it never becomes an entry of the starter list's drop-down.
  start_number_box_->setInsertPolicy(QComboBox::NoInsert);
  // Up to 15 entries show before the drop-down scrolls.
  start_number_box_->setMaxVisibleItems(15);
  start_number_box_->setGeometry(576, 8, 70, 21);

  FieldLabel("Name:", 36, parent);
  family_name_edit_ = new QLineEdit(parent);
  family_name_edit_->setObjectName("familyNameEdit");
  family_name_edit_->setGeometry(576, 36, 200, 21);
  FieldLabel("Vorname:", 64, parent);
  first_name_edit_ = new QLineEdit(parent);
  first_name_edit_->setObjectName("firstNameEdit");
  first_name_edit_->setGeometry(576, 64, 200, 21);
  FieldLabel("Jahrgang:", 92, parent);
  birth_year_box_ = new QComboBox(parent);
  birth_year_box_->setObjectName("birthYearBox");
  birth_year_box_->setEditable(true);
  // Unlike the start number, the birth year has no length limit.
  birth_year_box_->setGeometry(576, 92, 70, 21);
  FieldLabel("Reserve:", 120, parent);
  free_field_edit_ = new QLineEdit(parent);
  free_field_edit_->setObjectName("freeFieldEdit");
  free_field_edit_->setGeometry(576, 120, 200, 21);

  // The struct holds the same pointers as the fields above; the widgets are still owned by the
  // parent.
  racer_fields_.start_number_box = start_number_box_;
  racer_fields_.family_name_edit = family_name_edit_;
  racer_fields_.first_name_edit = first_name_edit_;
  racer_fields_.birth_year_box = birth_year_box_;
  racer_fields_.free_field_edit = free_field_edit_;

  // The starter list's controls: open, step back, position, step forward.
  auto* open_list = new SpeedButtonWidget(parent);
  open_list->setObjectName("openStarterListButton");
  // The open button sits in the top row, left of the field labels, at x 406 to 494.
  open_list->setGeometry(406, 6, 88, 25);
  open_list->SetCaption("Starterliste");
  open_list->Model().SetColorStyle(SpeedButtonColorStyle::kChrome);
  open_list->setToolTip(
      "Starterliste \xC3\xB6"
      "ffnen");
  open_starters_button_ = open_list;
  previous_starter_button_ = new SpeedButtonWidget(parent);
  previous_starter_button_->setObjectName("previousStarterButton");
  // The step controls form one row at y 150: back at x 406 to 434, position at 436 to 546, forward
  // at 548 to 576.
  previous_starter_button_->setGeometry(406, 150, 28, 25);
  previous_starter_button_->SetCaption("<");
  previous_starter_button_->Model().SetColorStyle(SpeedButtonColorStyle::kChrome);
  // The position starts at "0 von 0" and is disabled, like both step buttons below.
  starter_position_label_ = new QLabel("0 von 0", parent);
  starter_position_label_->setObjectName("starterPositionLabel");
  starter_position_label_->setGeometry(436, 150, 110, 25);
  starter_position_label_->setAlignment(Qt::AlignCenter);
  starter_position_label_->setEnabled(false);
  next_starter_button_ = new SpeedButtonWidget(parent);
  next_starter_button_->setObjectName("nextStarterButton");
  next_starter_button_->setGeometry(548, 150, 28, 25);
  next_starter_button_->SetCaption(">");
  next_starter_button_->Model().SetColorStyle(SpeedButtonColorStyle::kChrome);
  previous_starter_button_->SetButtonEnabled(false);
  next_starter_button_->SetButtonEnabled(false);
}

void MainWindow::BuildProtocolToolbar(QWidget* parent) {
  // The leading spaces push the caption right, past the journal button at x 4 to 26.
  auto* panel = new QLabel("       Protokoll", parent);
  panel->setObjectName("protocolToolbar");
  panel->setGeometry(406, 292, 380, 36);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  panel->setFont(PixelFont("Liberation Sans", 13, true));
  // Buttons are 34 pixels wide on a 35-pixel pitch, leaving a one-pixel gap. Index 7 spans x 341
  // to 375, inside the 380-pixel panel.
  auto make = [&](const char* name, int index, ToolbarGlyph glyph, const QString& hint) {
    auto* b = new SpeedButtonWidget(panel);
    b->setObjectName(name);
    b->setGeometry(96 + index * 35, 4, 34, 28);
    b->Model().SetColorStyle(SpeedButtonColorStyle::kChrome);
    b->Model().SetAlignment(CaptionAlignment::kCenter);
    b->SetGlyph(ToolbarGlyphStrip(glyph));
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    return b;
  };
  // Save, open, spreadsheet, document, web page and print get no signal handler in this method;
  // only the results and clear buttons are connected below.
  save_button_ = make("saveProtocolButton", 0, ToolbarGlyph::Save, "Speichern unter...");
  open_button_ = make("openProtocolButton", 1, ToolbarGlyph::Open,
                      "\xC3\x96"
                      "ffnen");
  spreadsheet_button_ =
      make("spreadsheetButton", 2, ToolbarGlyph::Spreadsheet, "Datei in MS Excel");
  // The document button is the only one given an empty tooltip.
  document_button_ = make("documentButton", 3, ToolbarGlyph::Document, "");
  web_page_button_ = make("webPageButton", 4, ToolbarGlyph::Web, "Als Webseite");
  print_button_ = make("printButton", 5, ToolbarGlyph::Print, "Drucken");
  clear_button_ = make("clearProtocolButton", 6, ToolbarGlyph::Clear, "L\xC3\xB6schen (F8)");
  SpeedButtonWidget* results =
      make("resultsButton", 7, ToolbarGlyph::Results, "Ergebnisse (Strg+E)");
  connect(results, &SpeedButtonWidget::clicked, this, [this] { results_->ShowWindow(); });
  // Clearing goes straight to the protocol table.
  connect(clear_button_, &SpeedButtonWidget::clicked, this,
          [this] { session_.Protocol().ClearProtocol(); });
  // The impulse journal, left of the toolbar's caption.
  auto* journal = new QToolButton(panel);
  journal->setObjectName("journalButton");
  journal->setGeometry(4, 4, 22, 28);
  journal->setText("\xE2\x89\xA1");  // "≡", a list
  journal->setToolTip("Impulse (Strg+J)");
  // NoFocus keeps keyboard focus where it was, such as the race panel, when the journal is
  // clicked.
  journal->setFocusPolicy(Qt::NoFocus);
  journal->setCursor(Qt::PointingHandCursor);
  connect(journal, &QToolButton::clicked, this, [this] { ShowJournal(); });
  // This is called last, after every protocol button field has been set.
  ApplyProtocolActions();
}

// The live results' address in the top bar and its QR code right of the stop button; shown
// while the live results run (LiveResultsController).
void MainWindow::BuildLiveResultsPanel(QWidget* top_bar) {
  // The address label is a child of the top bar, 38 pixels high like the date label. Word wrap
  // lets a long address take two lines in 200 pixels, and selection lets it be copied. It is not
  // positioned here.
  live_address_label_ = new QLabel(top_bar);
  live_address_label_->setObjectName("liveAddressLabel");
  live_address_label_->setFixedSize(200, 38);
  live_address_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  live_address_label_->setWordWrap(true);
  live_address_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  live_address_label_->hide();
  // The QR label is a child of race_panel_, so BuildLeftPanel must have run first. It is only
  // sized here, not moved.
  live_qr_label_ = new QLabel(race_panel_);
  live_qr_label_->setObjectName("liveQrCode");
  live_qr_label_->resize(kLiveQrSize, kLiveQrSize);
  live_qr_label_->setAlignment(Qt::AlignCenter);
  live_qr_label_->hide();
}

}  // namespace bz::app
