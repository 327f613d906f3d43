#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/locale.h"
#include "shell/settings_dialog_logic.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class QCheckBox;
class QSpinBox;

namespace bz::app {

class FloatSpinEdit;

// SettingsDialog: course length, light-barrier port with its rule and start
// lock-out time, the display's monitor and the event title. It only edits:
// the main window fills it before showing it and applies what it holds after.
//
// Object names of its controls: courseLengthEdit, barrierPortBox, triggerRuleBox,
// startLockoutEdit, monitorLabel, monitorBox, titleEdit, livePortBox (live results port,
// 0 = off), liveOnNetworkBox (all interfaces), okButton, cancelButton.
//
// A setting that the dialog shows as it is stored (a text, a flag, a number in its row's range)
// needs only its control: create it in the constructor at its place and tab order and Bind() it
// to its field. Showing, reading back, taking over what changed and the step that follows a
// change (its row's SettingsEffect) are loops over the bindings and the settings table.
class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // The port list is built once, from the scan result: "Kein", then the
  // usable ports with their device ("COM5 (ttyUSB0)").
  SettingsDialog(uint32_t com_port_mask, const Locale& locale, QWidget* parent = nullptr);

  // The entries of the port box, as the settings logic reads them.
  const std::vector<std::string>& PortEntries() const { return port_entries_; }
  // Puts the settings into the controls before a showing; `monitor` is the
  // entry the monitor box selects when it is rebuilt on showing.
  void SetFields(const SettingsDialogFields& fields, int32_t monitor);
  // What the controls hold.
  SettingsDialogValues Values() const;

  // The monitors, read on every showing; the screens of the desktop unless
  // replaced.
  void SetMonitorSource(std::function<std::vector<Rect>()> monitors) {
    monitors_ = std::move(monitors);
  }

  // Client size of the dialog.
  static constexpr int kClientWidth = 208;
  static constexpr int kClientHeight = 216;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // A control that shows its field of Settings as it is; numbers take their row's range.
  using Binding = std::variant<std::pair<std::string Settings::*, QLineEdit*>,
                               std::pair<bool Settings::*, QCheckBox*>,
                               std::pair<int32_t Settings::*, QSpinBox*>>;
  void Bind(std::string Settings::*field, QLineEdit* edit);
  void Bind(bool Settings::*field, QCheckBox* box);
  void Bind(int32_t Settings::*field, QSpinBox* box);
  void OnPortChosen();
  void FillMonitorList();

  std::vector<std::string> port_entries_;
  std::vector<Binding> bindings_;
  Settings shown_;  // what SetFields showed; the bound controls' values go over it
  std::function<std::vector<Rect>()> monitors_;  // the desktop's screens unless replaced
  int32_t monitor_ = 0;
  FloatSpinEdit* course_length_edit_ = nullptr;
  QGroupBox* barrier_group_ = nullptr;
  QComboBox* port_box_ = nullptr;
  QComboBox* trigger_rule_box_ = nullptr;
  FloatSpinEdit* lockout_seconds_edit_ = nullptr;
  QLabel* monitor_label_ = nullptr;
  QComboBox* monitor_box_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

// The desktop's monitors in the platform's order, as desktop rectangles.
std::vector<Rect> ScreenRects();

}  // namespace bz::app
