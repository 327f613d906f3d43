#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "platform/io_result.h"
#include "session/race_session.h"
#include "shell/app_paths.h"
#include "shell/file_type_names.h"
#include "shell/settings.h"

class QComboBox;
class QLabel;
class QPrinter;
class QWidget;

namespace bz::app {

class OfficeExportController;
class SpeedButtonWidget;

// The protocol on disk and on paper, and the starter list: save (text, document, web page),
// open, the web page to look at and to print, the last backup that could not be written, and
// loading and stepping through the starter list with its controls.
class ProtocolFilesController : public QObject {
  Q_OBJECT
 public:
  struct Widgets {
    QWidget* main_window;  // the dialogs' and messages' parent
    SpeedButtonWidget* save_button;
    SpeedButtonWidget* open_button;
    SpeedButtonWidget* web_page_button;
    SpeedButtonWidget* print_button;
    SpeedButtonWidget* open_starters_button;
    SpeedButtonWidget* previous_starter_button;
    SpeedButtonWidget* next_starter_button;
    QLabel* starter_position_label;
    QComboBox* start_number_box;
  };
  // `settings` holds the save dialog's last file type; `executable_path` names the web page;
  // `user_data_folder` takes the web page when the current folder is read-only.
  ProtocolFilesController(RaceSession& session, Settings& settings, const AppPaths& paths,
                          const FileTypeNames& file_type_names, QString executable_path,
                          QString user_data_folder, OfficeExportController& office_exports,
                          Widgets widgets);

  // Loads a starter list file as the open button does after its dialog.
  bool LoadStarterListFile(const QString& path);
  // Saves the protocol as text / opens a protocol file as the toolbar buttons do after their
  // dialogs; false (after telling the operator) when that fails.
  bool SaveProtocolText(const QString& path);
  bool OpenProtocolFile(const QString& path);
  // Where the web page of the web page and print buttons is written.
  std::string WebPagePath() const;
  // The printout of the print button, after its dialog.
  void PrintProtocolTo(QPrinter& printer) const;
  // The last backup could not be written: told on stderr (`tell_operator` false), or to the
  // operator, who may save the protocol elsewhere.
  void ReportFailedLastBackup(const IoError& error, bool tell_operator);

 private:
  void SaveProtocol();
  void OpenProtocol();
  // Where the protocol dialogs start.
  QString ProtocolFolder() const;
  // Writes the web page; false (after telling the operator) when it cannot be written.
  bool WriteWebPage(QString& written_path);
  void OpenWebPage();
  void PrintWebPage();
  void LoadStarterList();
  void RefreshStarterControls();

  RaceSession& session_;
  Settings& settings_;
  const AppPaths& paths_;
  const FileTypeNames& file_type_names_;
  QString executable_path_;
  QString user_data_folder_;
  OfficeExportController& office_exports_;
  Widgets w_;
  QString last_protocol_folder_;
};

}  // namespace bz::app
