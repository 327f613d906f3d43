// The settings dialog and the second-monitor display, as the main window
// creates, shows and applies them.
#include "shell/cfg_dialog_logic.h"
#include "windows/main_window.h"

namespace bz::app {

void MainWindow::CreateSettingsDialog() {
  // Creating the settings dialog gives the course length its default of one
  // kilometre when none was stored.
  ApplyDefaultLength(settings_);
}

void MainWindow::CreateDisplayWindow() {}

void MainWindow::SettingsCommand() {}

void MainWindow::ToggleDisplay() {}

}  // namespace bz::app
