/*
 * Holds the results side of the race: the class table, up to kRunFileCount chosen run files and
 * whether the live protocol counts as the last run. Any change marks the results dirty and, when
 * the results window is shown, schedules a refresh. EnsureCurrent recomputes the race results and
 * the class ranking only when needed, and Race and Ranked hand both out as shared pointers into
 * one computed block. The class table is read from a file beside the settings at construction and
 * written there whenever it is set.
 */
#include "results/results_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QWidget>

#include "protocol/protocol_table.h"
#include "results/class_table_dialog.h"
#include "results/class_table_file.h"
#include "results/results_window.h"
#include "starters/starter_list.h"
#include "web/race_snapshot.h"

namespace bz::app {

// With settings kept in "<folder>/<title>.conf", the class table is
// "<folder>/<title>-Klassen.txt".
QString ClassTableFilePath(const QString& settings_title) {
  // The folder QSettings keeps this title's settings in (the same organisation as the store).
  const QSettings settings("Tempomark", settings_title);
  return QFileInfo(settings.fileName()).absolutePath() + "/" + settings_title + "-Klassen.txt";
}

ResultsController::ResultsController(ResultsSetup setup)
    : QObject(setup.owner), setup_(std::move(setup)), refresh_(*setup_.ui, [this] { Refresh(); }) {
  // Classes must be in place before the first results are computed.
  LoadClassTable();
  // A starter list renames columns without changing the protocol's rows; the results show the
  // heads and class rules name columns by them.
  if (setup_.starters) {
    setup_.starters->OnSetHead +=
        [this](StarterList&, int, const std::string&) { ChoiceChanged(); };
  }
}

ResultsController::~ResultsController() = default;

ResultsWindow* ResultsController::Window() const {
  return window_;
}

void ResultsController::LoadClassTable() {
  const QString& path = setup_.class_table_path;
  // No saved table is not an error: the classes stay empty and no message is set.
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  const ClassTableCheck read = ReadClassTableFile(path.toStdString());
  if (read.ok()) {
    classes_ = *read.table;
  } else {
    // Told in the results window; the file stays as it is for the operator to mend.
    class_table_load_error_ = "Die gespeicherte Klassentabelle wurde nicht gelesen: " +
                              QString::fromStdString(read.message);
  }
}

void ResultsController::ProtocolChanged() {
  Invalidate();
}

void ResultsController::Invalidate() {
  dirty_ = true;
  // A hidden window is only marked dirty; ShowWindow refreshes it when it appears.
  if (window_ && window_->isVisible()) refresh_.Schedule();
}

void ResultsController::ChoiceChanged() {
  Invalidate();
  if (window_ && window_->isVisible()) window_->ShowMessages();
  emit choiceChanged();
}

void ResultsController::Refresh() {
  if (!window_) return;
  EnsureCurrent();
  window_->ShowResults(Race(), Ranked());
}

// The work is done at most once per change: it runs only when marked dirty or when nothing has
// been computed yet.
void ResultsController::EnsureCurrent() {
  if (!dirty_ && computed_) return;
  dirty_ = false;
  ++compute_count_;
  const ProtocolRows& protocol = setup_.protocol->AllRows();
  std::vector<const ProtocolRows*> files;
  for (const RunFile& file : run_files_) {
    // Empty slots are skipped, so chosen files in slots 1 and 3 become runs 1 and 2.
    if (!file.path.isEmpty()) files.push_back(&file.rows);
  }
  auto computed = std::make_shared<Computed>();
  if (files.empty()) {
    // With no run files the protocol alone is the race.
    computed->race = CollectRaceResults(protocol, {});
  } else {
    // The first run carries the heads: those of the protocol, where a starter list named them.
    ProtocolRows first;
    first.reserve(files.front()->size() + 1);
    // A run file has no head row of its own. It gets the protocol's head row, or an empty row when
    // the protocol is empty.
    first.push_back(protocol.empty() ? std::vector<std::string>() : protocol.front());
    first.insert(first.end(), files.front()->begin(), files.front()->end());
    std::vector<ProtocolRows> later;
    for (std::size_t i = 1; i < files.size(); ++i) later.push_back(*files[i]);
    if (protocol_is_last_run_ && !protocol.empty()) {
      // The protocol's rows after its head row become the last run, after every run file.
      later.emplace_back(protocol.begin() + 1, protocol.end());
    }
    computed->race = CollectRaceResults(first, later);
  }
  computed->ranked = RankByClass(computed->race, classes_);
  // The block is replaced as a whole, so results already handed out keep the block they came from.
  computed_ = std::move(computed);
}

std::shared_ptr<const RaceResults> ResultsController::Race() {
  EnsureCurrent();
  // The pointer shares ownership of the whole computed block, so the race stays valid while it is
  // held, even after a recompute.
  return {computed_, &computed_->race};
}

std::shared_ptr<const ClassResults> ResultsController::Ranked() {
  EnsureCurrent();
  return {computed_, &computed_->ranked};
}

void ResultsController::ShowWindow() {
  if (!window_) {
    // Built on first use and kept, parented to the owner; later calls only show it again.
    window_ = new ResultsWindow(*this, setup_.owner);
    window_->setObjectName("resultsWindow");
    // The race keys keep working while the results have the keyboard.
    window_->addActions(setup_.owner->actions());
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  // Shows current results at once rather than waiting for a scheduled refresh.
  Refresh();
}

QString ResultsController::SetClasses(const ClassTable& table) {
  // The new classes apply and any old load error is cleared before the file is written, so a
  // failed write does not undo them.
  classes_ = table;
  class_table_load_error_.clear();
  ChoiceChanged();
  const QString& path = setup_.class_table_path;
  // Without a path nothing is saved and no failure is reported.
  if (path.isEmpty()) return {};
  QDir().mkpath(QFileInfo(path).absolutePath());
  const IoResult written = WriteClassTableFile(path.toStdString(), table);
  return written ? QString() : QString::fromStdString(written.error().Describe());
}

void ResultsController::EditClasses() {
  QWidget* parent = window_ ? static_cast<QWidget*>(window_) : setup_.owner;
  ClassTableDialog dialog(*this, parent);
  dialog.setObjectName("classTableDialog");
  // The dialog is modal: the race keys work in it as in the main window.
  dialog.addActions(setup_.owner->actions());
  // exec blocks until the dialog closes; on OK the dialog itself calls SetClasses.
  dialog.exec();
}

std::vector<std::string> ResultsController::RacerColumnHeads() const {
  std::vector<std::string> heads;
  const ProtocolRows& rows = setup_.protocol->AllRows();
  for (int col = 0; col < kRacerColumnCount; ++col) {
    // Gives at most kRacerColumnCount heads, fewer when the protocol's head row is shorter, and
    // none for an empty protocol.
    if (!rows.empty() && static_cast<std::size_t>(col) < rows.front().size()) {
      heads.push_back(rows.front()[static_cast<std::size_t>(col)]);
    }
  }
  return heads;
}

bool ResultsController::ChooseRunFile(int index, const QString& path) {
  if (index < 0 || index >= kRunFileCount) return false;
  RunFile& file = run_files_[static_cast<std::size_t>(index)];
  if (path.isEmpty()) {
    // An empty path clears the slot.
    file = RunFile();
  } else {
    IoResultOf<ProtocolRows> rows = ReadRunFile(path.toStdString());
    if (!rows) {
      QWidget* parent = window_ ? static_cast<QWidget*>(window_) : setup_.owner;
      QMessageBox::warning(parent, QString::fromStdString(setup_.app_title),
                           QString::fromStdString(RunFileErrorText(rows.error())));
      // A file that cannot be read leaves the slot as it was, and the results are not marked
      // dirty.
      return false;
    }
    file.path = path;
    file.rows = std::move(*rows);
  }
  ChoiceChanged();
  return true;
}

void ResultsController::SetProtocolIsLastRun(bool last) {
  if (last == protocol_is_last_run_) return;
  protocol_is_last_run_ = last;
  ChoiceChanged();
}

QString ResultsController::RunsText() const {
  QStringList runs;
  for (const RunFile& file : run_files_) {
    if (!file.path.isEmpty()) runs << QFileInfo(file.path).fileName();
  }
  // The protocol counts as a run when it is marked as the last run, or when no file is chosen.
  // With a.txt and b.txt and that mark: "1. Lauf: a.txt, 2. Lauf: b.txt, 3. Lauf: aktuelles
  // Protokoll".
  if (runs.isEmpty() || protocol_is_last_run_) runs << "aktuelles Protokoll";
  QStringList parts;
  for (int i = 0; i < runs.size(); ++i) parts << QString("%1. Lauf: %2").arg(i + 1).arg(runs[i]);
  return parts.join(", ");
}

void ResultsController::AddClassResults(RaceSnapshot& snapshot) {
  // Without classes the snapshot's class fields are left as they are, and nothing is computed.
  if (classes_.empty()) return;
  snapshot.class_race = Race();
  snapshot.class_results = Ranked();
}

}  // namespace bz::app
