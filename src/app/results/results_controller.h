#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/after_command.h"
#include "protocol/protocol_rows.h"
#include "results/class_ranking.h"
#include "results/class_table.h"
#include "results/race_results.h"

class QPagedPaintDevice;
class QWidget;

namespace bz {
class ProtocolTable;
class StarterList;
struct RaceSnapshot;
}  // namespace bz

namespace bz::app {

class ResultsWindow;
class ClassTableDialog;

// What the results need from the program.
struct ResultsSetup {
  QWidget* owner = nullptr;                 // the main window: parent of the results' windows
  const ProtocolTable* protocol = nullptr;  // the current protocol, a run of the results
  std::function<std::string()> race_title;  // the event title, for the lists' header
  std::string app_title;                    // the program's title, for messages and file names
  QString class_table_path;                 // where the class table is kept between days
  // Its heads name the protocol's columns ("Verein"), which the results show; may be null.
  StarterList* starters = nullptr;
  UiDispatcher* ui = nullptr;  // the UI thread's queue, for the refresh after a command
};

// Where the class table is kept: beside the settings of `settings_title`, as
// "<settings title>-Klassen.txt", in the tab-separated format a club keeps for its season, so that
// the stored table and the club's file are one format, readable and editable outside the program.
QString ClassTableFilePath(const QString& settings_title);

// The results by class: the class table (kept in its file), the runs chosen for the results, the
// ranking (computed at most once per turn of the event loop, only when someone shows it) and the
// window "Ergebnisse" with its exports. Run files are read when they are chosen, never on a change
// of the protocol, so a stop touches no disk.
class ResultsController : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRunFileCount = 2;

  explicit ResultsController(ResultsSetup setup);
  ~ResultsController() override;

  // The protocol changed (a stop, an edit, a file opened): the results follow once the event
  // loop turns, when the window is shown.
  void ProtocolChanged();
  // Ctrl+E, the toolbar button: shows the window "Ergebnisse".
  void ShowWindow();
  ResultsWindow* Window() const;

  const ClassTable& Classes() const { return classes_; }
  // Why the stored class table could not be read at start; empty when it was (or was missing).
  const QString& ClassTableLoadError() const { return class_table_load_error_; }
  // Takes a checked table and keeps it in its file; the failure's text when it cannot be written
  // (the table is used all the same), else empty.
  QString SetClasses(const ClassTable& table);
  // The dialog "Klassen", modal; the table it accepts is kept.
  void EditClasses();
  // The heads of the protocol's racer columns, which a class rule may name.
  std::vector<std::string> RacerColumnHeads() const;

  // Chooses (or with an empty path, forgets) the saved protocol file of run `index` (0: run 1,
  // 1: run 2); reads it now. An unreadable file keeps the run as it was; the operator is told why
  // and false is returned.
  bool ChooseRunFile(int index, const QString& path);
  const QString& RunFilePath(int index) const {
    return run_files_[static_cast<size_t>(index)].path;
  }
  // Whether the current protocol is the last run (after the chosen files). Without any chosen
  // file the protocol is the only run either way.
  void SetProtocolIsLastRun(bool last);
  bool ProtocolIsLastRun() const { return protocol_is_last_run_; }
  // The runs as the window describes them: "1. Lauf: datei.txt, 2. Lauf: aktuelles Protokoll".
  QString RunsText() const;

  // The results as they stand now (computed when the protocol or a choice changed since).
  std::shared_ptr<const RaceResults> Race();
  std::shared_ptr<const ClassResults> Ranked();
  // How many times the results were computed, for the tests of the coalescing.
  int ComputeCount() const { return compute_count_; }

  // With classes: the results by class for the live results on the network.
  void AddClassResults(RaceSnapshot& snapshot);

  // The exports of the window.
  void Print();
  void SavePdf();
  void SaveWebPage();
  // Writes the page; the failure's text, else empty.
  QString WriteWebPageTo(const QString& path);
  // Paints the list onto pages of `device` (a printer or a PDF writer).
  bool PaintTo(QPagedPaintDevice& device);
  // "<title>-Ergebnisse" without its ending: the event title, else the program's.
  QString ExportBaseName() const;
  QString DateText() const;

 signals:
  // The classes or the runs were changed (not the protocol, which has its own notice): the live
  // results take the new results.
  void choiceChanged();

 private:
  struct RunFile {
    QString path;
    ProtocolRows rows;  // row 0 stands for the head, filled with the protocol's when computing
  };
  struct Computed {
    RaceResults race;
    ClassResults ranked;
  };
  void LoadClassTable();
  void Invalidate();
  void ChoiceChanged();
  void Refresh();
  void EnsureCurrent();
  QString ExportFolder() const;

  ResultsSetup setup_;
  // Once the command is done: its many changes of the protocol give one ranking.
  AfterCommand refresh_;
  ClassTable classes_;
  QString class_table_load_error_;
  std::array<RunFile, kRunFileCount> run_files_;
  bool protocol_is_last_run_ = true;
  std::shared_ptr<const Computed> computed_;
  bool dirty_ = true;
  int compute_count_ = 0;
  QString last_export_folder_;
  QPointer<ResultsWindow> window_;
};

}  // namespace bz::app
