#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "results/class_ranking.h"
#include "results/race_results.h"

namespace bz::app {

// The results by class as one table: for each class with racers, a heading row ("U10 weiblich
// (12 Teilnehmer)") and then its racers' rows under the heads of ClassTableHeads. The model shows
// the core's ranking and never changes it; an update keeps every row the view already has and
// changes only their contents, adding or removing rows at the end, so that a view keeps its
// scroll position and current row.
class ClassResultsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ClassResultsModel(QObject* parent = nullptr);

  // Shows a new ranking. Both stay unchanged while the model holds them.
  void Show(std::shared_ptr<const RaceResults> race, std::shared_ptr<const ClassResults> ranked);

  // Whether a row is a class's heading (its text is in column 0, spanning the row).
  bool IsHeadingRow(int row) const;
  // The heading rows in order, for the view's spans.
  const std::vector<int>& HeadingRows() const { return heading_rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 signals:
  // The heading rows moved or their number changed: the view sets its spans anew.
  void headingRowsChanged();

 private:
  struct Row {
    int standing = 0;  // index into ClassResults::classes
    int entry = -1;    // index into the class's entries; -1 for its heading
  };
  const QStringList& TextsOfRow(int row) const;

  std::shared_ptr<const RaceResults> race_;
  std::shared_ptr<const ClassResults> ranked_;
  QStringList heads_;
  std::vector<Row> rows_;
  std::vector<int> heading_rows_;
  // The view paints row by row: the texts of the last row asked for are kept.
  mutable int cached_row_ = -1;
  mutable QStringList cached_texts_;
};

}  // namespace bz::app
