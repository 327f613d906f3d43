#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "results/class_ranking.h"
#include "results/race_results.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace bz::app {

class ClassResultsModel;
class ResultsController;

// The window "Ergebnisse": the runs chosen for the results, the results by class in a table and
// the buttons for the class table and the exports.
//
// Object names of its controls (tests find them by these):
//   run1FileEdit, run1FileButton, run1ClearButton (and run2...)   the runs' files
//   protocolIsLastRunBox   whether the current protocol is the last run
//   resultsMessageLabel    the runs and what the operator should know about the results
//   resultsTable           the table view; classesButton, printResultsButton,
//   pdfResultsButton, webPageResultsButton
class ResultsWindow : public QWidget {
  Q_OBJECT
 public:
  ResultsWindow(ResultsController& controller, QWidget* parent);

  // Shows a new ranking without moving the table's scroll position.
  void ShowResults(std::shared_ptr<const RaceResults> race,
                   std::shared_ptr<const ClassResults> ranked);
  // The runs' choice and the notes under it, as the controller has them now.
  void ShowMessages();

  QTableView* Table() const { return table_; }
  ClassResultsModel* Model() const { return model_; }

 private:
  void ChooseRunFile(int index);
  void ApplySpans();

  ResultsController& controller_;
  std::array<QLineEdit*, 2> run_file_edits_{};
  QCheckBox* protocol_is_last_run_ = nullptr;
  QLabel* message_label_ = nullptr;
  QTableView* table_ = nullptr;
  ClassResultsModel* model_ = nullptr;
  std::shared_ptr<const RaceResults> race_;
  std::shared_ptr<const ClassResults> ranked_;
};

}  // namespace bz::app
