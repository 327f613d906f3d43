/*
 * Builds the settings dialog at fixed pixel positions; the main window fills it before showing it
 * and reads it back afterwards. SetFields and Values handle the port, rule, lock-out, course
 * length and monitor controls one by one. Plain Settings fields are registered with Bind as member
 * pointers paired with their controls, and both methods visit every binding to copy field to
 * control and back. Choosing a port enables or disables the rule and lock-out controls. Each
 * showing by the program rebuilds the monitor list from the monitor source, which is ScreenRects
 * unless replaced.
 */
#include "windows/settings_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <algorithm>
#include <type_traits>

#include "serial/com_port_names.h"
#include "widgets/float_spin_edit.h"

namespace bz::app {

namespace {

QLabel* MakeLabel(const QString& text, int x, int y, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Sized to its text, so the coordinates fix only the top-left corner.
  label->adjustSize();
  label->move(x, y);
  return label;
}

// A label whose text ends at the right edge of the given width; a text wider
// than that grows to the left rather than being cut.
QLabel* RightLabel(const QString& text, int x, int y, int width, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // For example, x 18 and width 69 with a text 80 pixels wide gives a label 80 wide starting at 7
  // instead of 18.
  const int needed = std::max(width, label->sizeHint().width());
  label->setGeometry(std::max(0, x + width - needed), y, needed, label->sizeHint().height());
  return label;
}

QComboBox* DropDownList(int x, int y, int width, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setEditable(false);
  // Every drop-down list is 21 pixels high; only position and width differ.
  box->setGeometry(x, y, width, 21);
  return box;
}

// The drop-down list as wide as its longest entry, scroll bar included, however narrow the
// closed box is.
void FitListToEntries(QComboBox* box) {
  QAbstractItemView* list = box->view();
  int widest = 0;
  for (int i = 0; i < box->count(); ++i) {
    widest = std::max(widest, list->sizeHintForIndex(box->model()->index(i, 0)).width());
  }
  const int scroll_bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  // The frame is counted on both sides. Only entries already in the box are measured, so this must
  // follow the last addItem.
  list->setMinimumWidth(widest + scroll_bar + 2 * list->frameWidth());
}

}  // namespace

std::vector<Rect> ScreenRects() {
  std::vector<Rect> rects;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    // Uses full geometry in desktop coordinates, not the available area, so a filling display
    // window covers taskbars too.
    rects.push_back(Rect::FromBounds(g.x(), g.y(), g.width(), g.height()));
  }
  return rects;
}

SettingsDialog::SettingsDialog(uint32_t com_port_mask, const Locale& locale, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle("Einstellungen");
  // The default source; SetMonitorSource can replace it.
  monitors_ = ScreenRects;
  setFixedSize(kClientWidth, kClientHeight);
  setSizeGripEnabled(false);
  QFont dialog_font("Liberation Sans");
  dialog_font.setPixelSize(11);
  setFont(dialog_font);

  // The course length in kilometres.
  auto* course_length_label = MakeLabel("", 12, 10, this);
  course_length_edit_ = new FloatSpinEdit(locale.decimal_separator, this);
  course_length_edit_->setObjectName("courseLengthEdit");
  course_length_edit_->setGeometry(87, 5, 62, 22);
  course_length_edit_->setToolTip("Km");
  {
    SpinFloatEdit& m = course_length_edit_->Model();
    m.SetDigits(kCourseLengthField.digits);
    m.SetMax(kCourseLengthField.max);
    m.SetMin(kCourseLengthField.min);
    // Defaults shown until SetFields runs: 1.0 km in steps of 0.1.
    m.SetValue(1.0);
    m.SetIncrement(0.1L);
  }
  MakeLabel("Km", 150, 11, this);

  // The light barriers.
  barrier_group_ = new QGroupBox("Lichtschranken", this);
  barrier_group_->setGeometry(8, 28, 193, 69);
  MakeLabel("Port:", 6, 20, barrier_group_);
  // Wide enough for "COM13 (ttyACM0)": the rule's box beside it takes no more than "Ein" and
  // "Aus" need.
  port_box_ = DropDownList(29, 17, 115, barrier_group_);
  port_box_->setObjectName("barrierPortBox");
  port_box_->setToolTip("START (4-6), STOPP (7-8)");
  port_box_->setMaxVisibleItems(10);
  // The entries are kept so that Values can return the chosen entry's text by index.
  port_entries_ = BuildPortList(
      com_port_mask, [](int port) { return ComPortDeviceName(static_cast<uint8_t>(port)); });
  for (const std::string& entry : port_entries_) port_box_->addItem(QString::fromStdString(entry));
  port_box_->setCurrentIndex(0);
  FitListToEntries(port_box_);

  // Drawn over the group's frame line, like a second caption.
  auto* trigger_rule_label = MakeLabel("Algorithmus:", 130, 0, barrier_group_);
  // Its filled background hides the group's frame line behind the text.
  trigger_rule_label->setAutoFillBackground(true);
  trigger_rule_box_ = DropDownList(146, 17, 44, barrier_group_);
  trigger_rule_box_->setObjectName("triggerRuleBox");
  for (std::string_view entry : kTriggerRuleEntries) {
    trigger_rule_box_->addItem(
        QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
  }
  // Disabled until OnPortChosen decides from the selected port.
  trigger_rule_box_->setEnabled(false);

  RightLabel("Start-Sperrzeit:", 18, 44, 69, barrier_group_);
  lockout_seconds_edit_ = new FloatSpinEdit(locale.decimal_separator, barrier_group_);
  lockout_seconds_edit_->setObjectName("startLockoutEdit");
  lockout_seconds_edit_->setGeometry(90, 40, 58, 22);
  {
    SpinFloatEdit& m = lockout_seconds_edit_->Model();
    m.SetDigits(kLockoutField.digits);
    m.SetMax(kLockoutField.max);
    m.SetMin(kLockoutField.min);
    m.SetValue(5.0);
    m.SetIncrement(0.1L);
  }
  MakeLabel("Sek.", 150, 43, barrier_group_);

  // The display's monitor and the event title.
  monitor_label_ = RightLabel("Multimonitor:", 8, 106, 59, this);
  monitor_label_->setObjectName("monitorLabel");
  monitor_box_ = DropDownList(72, 103, 129, this);
  monitor_box_->setObjectName("monitorBox");
  MakeLabel("Titel:", 8, 129, this);
  auto* title_edit = new QLineEdit(this);
  title_edit->setObjectName("titleEdit");
  title_edit->setGeometry(32, 126, 168, 21);
  Bind(&Settings::title, title_edit);

  // The live results on the network, under the existing fields: a port (0 = off) and whether
  // other machines may connect.
  MakeLabel("Web:", 8, 157, this);
  auto* live_port_box = new QSpinBox(this);
  live_port_box->setObjectName("livePortBox");
  live_port_box->setGeometry(32, 154, 66, 21);
  // The special text replaces the number whenever the box stands at its minimum, which Bind takes
  // from the field's settings row.
  live_port_box->setSpecialValueText("Aus");
  live_port_box->setToolTip("Port der Live-Ergebnisse (0 = aus)");
  Bind(&Settings::web_port, live_port_box);
  auto* live_on_network_box = new QCheckBox("im Netzwerk", this);
  live_on_network_box->setObjectName("liveOnNetworkBox");
  live_on_network_box->setGeometry(104, 154, 100, 21);
  live_on_network_box->setToolTip("Alle Netzwerke statt nur dieser Rechner");
  Bind(&Settings::web_lan, live_on_network_box);

  // The buttons on the bottom edge, 7 pixels above it.
  const int buttons_top = kClientHeight - 7 - 25;
  ok_button_ = new QPushButton("OK", this);
  ok_button_->setObjectName("okButton");
  ok_button_->setGeometry(16, buttons_top, 81, 25);
  ok_button_->setDefault(true);
  cancel_button_ = new QPushButton("Abbrechen", this);
  cancel_button_->setObjectName("cancelButton");
  cancel_button_->setGeometry(112, buttons_top, 81, 25);
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);

  // Connected only after the port box has its entries and selection and the rule and lock-out
  // controls exist, since OnPortChosen uses both; the call below replaces the missed first signal.
  connect(port_box_, &QComboBox::currentIndexChanged, this, [this] { OnPortChosen(); });

  // Creation: the lock-out time reads from the left; the caption last.
  lockout_seconds_edit_->Model().SetAlignment(EditAlignment::kLeft);
  course_length_label->setText(QString::fromUtf8("Streckenl\xC3\xA4nge:"));
  course_length_label->adjustSize();
  OnPortChosen();
  setTabOrder(course_length_edit_, port_box_);
  setTabOrder(port_box_, trigger_rule_box_);
  setTabOrder(trigger_rule_box_, lockout_seconds_edit_);
  setTabOrder(lockout_seconds_edit_, monitor_box_);
  setTabOrder(monitor_box_, title_edit);
  setTabOrder(title_edit, live_port_box);
  setTabOrder(live_port_box, live_on_network_box);
  setTabOrder(live_on_network_box, ok_button_);
  setTabOrder(ok_button_, cancel_button_);
}

void SettingsDialog::Bind(std::string Settings::*field, QLineEdit* edit) {
  bindings_.emplace_back(std::pair{field, edit});
}

void SettingsDialog::Bind(bool Settings::*field, QCheckBox* box) {
  bindings_.emplace_back(std::pair{field, box});
}

void SettingsDialog::Bind(int32_t Settings::*field, QSpinBox* box) {
  // The table is searched to its end, so if rows repeated a field the last one would give the
  // range.
  const SettingsRow* row = nullptr;
  for (const SettingsRow& r : kSettingsTable) {
    if (r.field == SettingsField(field)) row = &r;
  }
  Q_ASSERT(row != nullptr);  // every field has its row (settings.h)
  // The range is set before binding, so SetFields' setValue is held to the row's range.
  box->setRange(row->min, row->max);
  bindings_.emplace_back(std::pair{field, box});
}

void SettingsDialog::OnPortChosen() {
  const bool enabled = PortOptionsEnabled(port_box_->currentIndex());
  trigger_rule_box_->setEnabled(enabled);
  // The lock-out edit follows the rule box's state rather than the port directly, so both always
  // agree after this call.
  lockout_seconds_edit_->setEnabled(trigger_rule_box_->isEnabled());
}

void SettingsDialog::SetFields(const SettingsDialogFields& fields, int32_t monitor) {
  // A changed index fires currentIndexChanged and OnPortChosen; the two explicit enabled states
  // come after, so they override what OnPortChosen chose.
  port_box_->setCurrentIndex(fields.port_index);
  trigger_rule_box_->setEnabled(fields.trigger_rule_enabled);
  lockout_seconds_edit_->setEnabled(fields.lockout_enabled);
  trigger_rule_box_->setCurrentIndex(fields.trigger_rule_index);
  lockout_seconds_edit_->Model().SetValue(fields.lockout_seconds);
  course_length_edit_->Model().SetValue(fields.course_length_km);
  // Kept so that Values starts from it and fields without a control come back unchanged.
  shown_ = fields.shown;
  for (const Binding& binding : bindings_) {
    std::visit(
        [this](const auto& bound) {
          const auto& [field, control] = bound;
          using Control = std::remove_cvref_t<decltype(*control)>;
          // The pair's member pointer type picks the branch at compile time; the last branch is
          // the QSpinBox case.
          if constexpr (std::is_same_v<Control, QLineEdit>) {
            control->setText(QString::fromStdString(shown_.*field));
          } else if constexpr (std::is_same_v<Control, QCheckBox>) {
            control->setChecked(shown_.*field);
          } else {
            control->setValue(shown_.*field);
          }
        },
        binding);
  }
  monitor_ = monitor;
}

SettingsDialogValues SettingsDialog::Values() const {
  SettingsDialogValues v;
  // Unbound fields keep the values SetFields showed; the bound controls then overwrite their own
  // fields.
  v.edited = shown_;
  for (const Binding& binding : bindings_) {
    std::visit(
        [&v](const auto& bound) {
          const auto& [field, control] = bound;
          using Control = std::remove_cvref_t<decltype(*control)>;
          if constexpr (std::is_same_v<Control, QLineEdit>) {
            v.edited.*field = control->text().toStdString();
          } else if constexpr (std::is_same_v<Control, QCheckBox>) {
            v.edited.*field = control->isChecked();
          } else {
            v.edited.*field = control->value();
          }
        },
        binding);
  }
  v.port_index = port_box_->currentIndex();
  // An index of -1, from an empty box or no selection, or one past the list leaves port_entry as
  // it was default-constructed.
  if (v.port_index >= 0 && static_cast<size_t>(v.port_index) < port_entries_.size()) {
    v.port_entry = port_entries_[static_cast<size_t>(v.port_index)];
  }
  v.trigger_rule_index = trigger_rule_box_->currentIndex();
  v.lockout_seconds = static_cast<double>(lockout_seconds_edit_->Model().Value());
  v.course_length_text = course_length_edit_->Model().Text();
  // A disabled monitor box counts as monitor 0 whatever it shows.
  v.monitor_index = monitor_box_->isEnabled() ? monitor_box_->currentIndex() : 0;
  return v;
}

void SettingsDialog::FillMonitorList() {
  // Falls back to the desktop's screens when the source is an empty function, as after
  // SetMonitorSource with no target.
  const MonitorChoice choice = BuildMonitorList(monitors_ ? monitors_() : ScreenRects(), monitor_);
  monitor_box_->setEnabled(choice.enabled);
  monitor_label_->setEnabled(choice.enabled);
  // Cleared before refilling so entries from a previous showing do not remain; monitor_ from the
  // last SetFields picks the selection.
  monitor_box_->clear();
  for (const std::string& entry : choice.entries)
    monitor_box_->addItem(QString::fromStdString(entry));
  monitor_box_->setCurrentIndex(choice.selected);
}

void SettingsDialog::showEvent(QShowEvent* event) {
  // Only showings by the program rebuild the list, so monitors attached since the last showing
  // appear, while restoring a minimised dialog keeps the user's current choice.
  if (!event->spontaneous()) {
    port_box_->setEnabled(true);
    FillMonitorList();
  }
  QDialog::showEvent(event);
}

}  // namespace bz::app
