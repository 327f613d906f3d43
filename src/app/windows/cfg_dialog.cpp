/*
 * Builds the settings dialog from widgets at fixed positions: course length, light-barrier port,
 * algorithm, start lock-out time, display monitor and event title. The caller fills it with
 * SetFields and reads the result with Values. The port list is fixed at construction. The monitor
 * list is rebuilt on every programmatic show from the rectangles that Monitors returns. Changing
 * the port enables or disables the algorithm box and the lock-out field through
 * PortOptionsEnabled.
 */
#include "windows/cfg_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "serial/com_port_names.h"
#include "widgets/float_spin_edit.h"

namespace bz::app {

namespace {

QLabel* MakeLabel(const QString& text, int x, int y, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->adjustSize();
  label->move(x, y);
  return label;
}

// A label whose text ends at the right edge of the given width; a text wider
// than that grows to the left rather than being cut.
QLabel* RightLabel(const QString& text, int x, int y, int width, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // The label widens to its text when the text needs more room: a 69-pixel field at x 18 holding a
  // 90-pixel text gives x 18 + 69 - 90 = -3, clamped to 0, and width 90.
  const int needed = std::max(width, label->sizeHint().width());
  label->setGeometry(std::max(0, x + width - needed), y, needed, label->sizeHint().height());
  return label;
}

QComboBox* DropDownList(int x, int y, int width, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setEditable(false);
  box->setGeometry(x, y, width, 21);
  return box;
}

}  // namespace

// One rectangle per screen, in the order QGuiApplication::screens() reports them.
std::vector<Rect> ScreenRects() {
  std::vector<Rect> rects;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    rects.push_back(Rect::FromBounds(g.x(), g.y(), g.width(), g.height()));
  }
  return rects;
}

TCfgDialog::TCfgDialog(uint32_t com_port_mask, const Locale& locale, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle("Einstellungen");
  // Fixed size, because every widget below sits at absolute coordinates inside kClientWidth x
  // kClientHeight.
  setFixedSize(kClientWidth, kClientHeight);
  setSizeGripEnabled(false);
  QFont dialog_font("Liberation Sans");
  dialog_font.setPixelSize(11);
  setFont(dialog_font);
  // FillMonitorList calls this on each show to get the screen rectangles.
  Monitors = ScreenRects;

  // The course length in kilometres.
  auto* label2 = MakeLabel("", 12, 10, this);
  sfe_len_ = new FloatSpinEdit(locale.decimal_separator, this);
  sfe_len_->setObjectName("sfeLen");
  sfe_len_->setGeometry(87, 5, 62, 22);
  sfe_len_->setToolTip("Km");
  {
    SpinFloatEdit& m = sfe_len_->Model();
    m.SetDigits(kLengthField.digits);
    m.SetMax(kLengthField.max);
    m.SetMin(kLengthField.min);
    m.SetValue(1.0);
    m.SetIncrement(0.1L);
  }
  MakeLabel("Km", 150, 11, this);

  // The light barriers.
  gb_ls_ = new QGroupBox("Lichtschranken", this);
  gb_ls_->setGeometry(8, 28, 193, 69);
  MakeLabel("Port:", 6, 20, gb_ls_);
  cb_port_ = DropDownList(31, 17, 94, gb_ls_);
  cb_port_->setObjectName("cbPort");
  cb_port_->setToolTip("START (4-6), STOPP (7-8)");
  cb_port_->setMaxVisibleItems(10);
  // Built from the port mask, with ComPortDeviceName naming each port; the entries are kept so
  // Values can return the chosen entry's text.
  port_entries_ = BuildPortList(
      com_port_mask, [](int port) { return ComPortDeviceName(static_cast<uint8_t>(port)); });
  for (const std::string& entry : port_entries_) cb_port_->addItem(QString::fromStdString(entry));
  cb_port_->setCurrentIndex(0);

  // Drawn over the group's frame line, like a second caption.
  auto* label6 = MakeLabel("Algorithmus:", 130, 0, gb_ls_);
  // The filled background hides the group's frame line behind the label.
  label6->setAutoFillBackground(true);
  cb_alg_ = DropDownList(136, 17, 51, gb_ls_);
  cb_alg_->setObjectName("cbAlg");
  for (std::string_view entry : kAlgEntries) {
    cb_alg_->addItem(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
  }
  // Starts disabled; CbPortChange at the end of the constructor sets its real state.
  cb_alg_->setEnabled(false);

  RightLabel("Start-Sperrzeit:", 18, 44, 69, gb_ls_);
  se_wait_ = new FloatSpinEdit(locale.decimal_separator, gb_ls_);
  se_wait_->setObjectName("seWait");
  se_wait_->setGeometry(90, 40, 58, 22);
  {
    SpinFloatEdit& m = se_wait_->Model();
    m.SetDigits(kWaitField.digits);
    m.SetMax(kWaitField.max);
    m.SetMin(kWaitField.min);
    m.SetValue(5.0);
    m.SetIncrement(0.1L);
  }
  MakeLabel("Sek.", 150, 43, gb_ls_);

  // The display's monitor and the event title.
  lab_monitor_ = RightLabel("Multimonitor:", 8, 106, 59, this);
  cb_monitor_ = DropDownList(72, 103, 129, this);
  cb_monitor_->setObjectName("cbMonitor");
  MakeLabel("Titel:", 8, 129, this);
  e_title_ = new QLineEdit(this);
  e_title_->setObjectName("eTitle");
  e_title_->setGeometry(32, 126, 168, 21);

  // The buttons on the bottom edge, 7 pixels above it.
  const int buttons_top = kClientHeight - 7 - 25;
  ok_btn_ = new QPushButton("OK", this);
  ok_btn_->setGeometry(16, buttons_top, 81, 25);
  ok_btn_->setDefault(true);
  cancel_btn_ = new QPushButton("Abbrechen", this);
  cancel_btn_->setGeometry(112, buttons_top, 81, 25);
  connect(ok_btn_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_btn_, &QPushButton::clicked, this, &QDialog::reject);

  // Also fires when SetFields changes the port index, before SetFields sets the enabled states
  // itself.
  connect(cb_port_, &QComboBox::currentIndexChanged, this, [this] { CbPortChange(); });

  // Creation: the lock-out time reads from the left; the caption last.
  se_wait_->Model().SetAlignment(EditAlignment::taLeftJustify);
  label2->setText(QString::fromUtf8("Streckenl\xC3\xA4nge:"));
  label2->adjustSize();
  CbPortChange();
  setTabOrder(sfe_len_, cb_port_);
  setTabOrder(cb_port_, cb_alg_);
  setTabOrder(cb_alg_, se_wait_);
  setTabOrder(se_wait_, cb_monitor_);
  setTabOrder(cb_monitor_, e_title_);
  setTabOrder(e_title_, ok_btn_);
  setTabOrder(ok_btn_, cancel_btn_);
}

void TCfgDialog::CbPortChange() {
  const bool enabled = PortOptionsEnabled(cb_port_->currentIndex());
  cb_alg_->setEnabled(enabled);
  // The lock-out field follows the algorithm box, so the two are always enabled or disabled
  // together.
  se_wait_->setEnabled(cb_alg_->isEnabled());
}

void TCfgDialog::SetFields(const CfgDialogFields& fields, int32_t monitor) {
  // Setting the port first may run CbPortChange through the signal; the two setEnabled calls after
  // it then override what that call derived.
  cb_port_->setCurrentIndex(fields.port_index);
  cb_alg_->setEnabled(fields.alg_enabled);
  se_wait_->setEnabled(fields.wait_enabled);
  cb_alg_->setCurrentIndex(fields.alg_index);
  se_wait_->Model().SetValue(fields.wait_seconds);
  sfe_len_->Model().SetValue(fields.length_km);
  e_title_->setText(QString::fromStdString(fields.title));
  monitor_ = monitor;
}

CfgDialogValues TCfgDialog::Values() const {
  CfgDialogValues v;
  v.port_index = cb_port_->currentIndex();
  // An index of -1, meaning no selection, or one past the list leaves port_entry at its default.
  if (v.port_index >= 0 && static_cast<size_t>(v.port_index) < port_entries_.size()) {
    v.port_entry = port_entries_[static_cast<size_t>(v.port_index)];
  }
  v.alg_index = cb_alg_->currentIndex();
  v.wait_seconds = static_cast<double>(se_wait_->Model().Value());
  v.length_text = sfe_len_->Model().Text();
  // A disabled monitor box always yields index 0.
  v.monitor_index = cb_monitor_->isEnabled() ? cb_monitor_->currentIndex() : 0;
  v.title = e_title_->text().toStdString();
  return v;
}

void TCfgDialog::FillMonitorList() {
  // Falls back to the real screens if Monitors is empty; monitor_, as given to SetFields, goes in
  // with the list, and the returned choice supplies the selection.
  const MonitorChoice choice = BuildMonitorList(Monitors ? Monitors() : ScreenRects(), monitor_);
  cb_monitor_->setEnabled(choice.enabled);
  lab_monitor_->setEnabled(choice.enabled);
  // Cleared and refilled on each show, so screens added or removed since the last show are listed.
  cb_monitor_->clear();
  for (const std::string& entry : choice.entries)
    cb_monitor_->addItem(QString::fromStdString(entry));
  cb_monitor_->setCurrentIndex(choice.selected);
}

void TCfgDialog::showEvent(QShowEvent* event) {
  // Only shows made by the program, not spontaneous ones from the window system; each of them
  // re-enables the port box and rebuilds the monitor list.
  if (!event->spontaneous()) {
    cb_port_->setEnabled(true);
    FillMonitorList();
  }
  QDialog::showEvent(event);
}

}  // namespace bz::app
