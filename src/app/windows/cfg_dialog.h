#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/locale.h"
#include "shell/cfg_dialog_logic.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bz::app {

class FloatSpinEdit;

// TCfgDialog: course length, light-barrier port with its rule and start
// lock-out time, the display's monitor and the event title. It only edits:
// the main window fills it before showing it and applies what it holds after.
class TCfgDialog : public QDialog {
  Q_OBJECT
 public:
  // The port list is built once, from the scan result: "Kein", then the
  // usable ports with their device ("COM5 (ttyUSB0)").
  TCfgDialog(uint32_t com_port_mask, const Locale& locale, QWidget* parent = nullptr);

  // The entries of cbPort, as the settings logic reads them.
  const std::vector<std::string>& PortEntries() const { return port_entries_; }
  // Puts the settings into the controls before a showing; `monitor` is the
  // entry cbMonitor selects when it is rebuilt on showing.
  void SetFields(const CfgDialogFields& fields, int32_t monitor);
  // What the controls hold.
  CfgDialogValues Values() const;

  // The monitors, read on every showing; the screens of the desktop unless
  // replaced.
  std::function<std::vector<Rect>()> Monitors;

  FloatSpinEdit* SfeLen() const { return sfe_len_; }
  FloatSpinEdit* SeWait() const { return se_wait_; }
  QComboBox* CbPort() const { return cb_port_; }
  QComboBox* CbAlg() const { return cb_alg_; }
  QComboBox* CbMonitor() const { return cb_monitor_; }
  QLabel* LabMonitor() const { return lab_monitor_; }
  QLineEdit* ETitle() const { return e_title_; }
  QPushButton* OkButton() const { return ok_btn_; }
  QPushButton* CancelButton() const { return cancel_btn_; }

  // Client size of the dialog.
  static constexpr int kClientWidth = 208;
  static constexpr int kClientHeight = 188;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CbPortChange();
  void FillMonitorList();

  std::vector<std::string> port_entries_;
  int32_t monitor_ = 0;
  FloatSpinEdit* sfe_len_ = nullptr;
  QGroupBox* gb_ls_ = nullptr;
  QComboBox* cb_port_ = nullptr;
  QComboBox* cb_alg_ = nullptr;
  FloatSpinEdit* se_wait_ = nullptr;
  QLabel* lab_monitor_ = nullptr;
  QComboBox* cb_monitor_ = nullptr;
  QLineEdit* e_title_ = nullptr;
  QPushButton* ok_btn_ = nullptr;
  QPushButton* cancel_btn_ = nullptr;
};

// The desktop's monitors in the platform's order, as desktop rectangles.
std::vector<Rect> ScreenRects();

}  // namespace bz::app
