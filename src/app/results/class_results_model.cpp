/*
 * Turns one class ranking into the rows of a flat Qt table: for each class with racers, a heading
 * row and then its entries. Show builds the row map first, then either resets the view (when the
 * column heads differ) or changes only the row count at the end and signals that every cell
 * changed. Cell texts are computed lazily from the held results, one row at a time, through a
 * one-row cache.
 */
#include "results/class_results_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace bz::app {
namespace {

QStringList QtTexts(const std::vector<std::string>& texts) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts) out << QString::fromStdString(text);
  return out;
}

}  // namespace

ClassResultsModel::ClassResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ClassResultsModel::Show(std::shared_ptr<const RaceResults> race,
                             std::shared_ptr<const ClassResults> ranked) {
  std::vector<Row> rows;
  std::vector<int> headings;
  // A null race or ranking gives an empty table.
  if (race && ranked) {
    for (std::size_t s = 0; s < ranked->classes.size(); ++s) {
      const ClassStanding& standing = ranked->classes[s];
      // A class with no entries gets no heading either. For classes with 2, 0 and 3 entries the
      // rows are heading, 2 entries, heading, 3 entries; the heading rows are then 0 and 3.
      if (standing.entries.empty()) continue;
      headings.push_back(static_cast<int>(rows.size()));
      rows.push_back({static_cast<int>(s), -1});
      for (std::size_t e = 0; e < standing.entries.size(); ++e) {
        rows.push_back({static_cast<int>(s), static_cast<int>(e)});
      }
    }
  }
  // Any change of heads takes the reset path, including the change to or from no heads at all.
  const QStringList heads = race ? QtTexts(ClassTableHeads(*race)) : QStringList();
  // Row numbers may now stand for other contents, so the cached texts are dropped whatever path
  // follows.
  cached_row_ = -1;
  if (heads != heads_) {
    // Other columns (a second run was chosen): the view starts anew.
    beginResetModel();
    race_ = std::move(race);
    ranked_ = std::move(ranked);
    heads_ = heads;
    rows_ = std::move(rows);
    heading_rows_ = std::move(headings);
    endResetModel();
    emit headingRowsChanged();
    return;
  }
  const int old_count = static_cast<int>(rows_.size());
  const int new_count = static_cast<int>(rows.size());
  // Qt requires the begin call before the row data changes and the matching end call after it.
  // Only the difference at the end is reported, so existing rows keep their place in the view.
  if (new_count > old_count) beginInsertRows(QModelIndex(), old_count, new_count - 1);
  if (new_count < old_count) beginRemoveRows(QModelIndex(), new_count, old_count - 1);
  race_ = std::move(race);
  ranked_ = std::move(ranked);
  rows_ = std::move(rows);
  const bool headings_moved = headings != heading_rows_;
  heading_rows_ = std::move(headings);
  if (new_count > old_count) endInsertRows();
  if (new_count < old_count) endRemoveRows();
  if (headings_moved) emit headingRowsChanged();
  // Rows that stay may now show other racers, so every cell is reported as changed.
  if (new_count > 0 && !heads_.isEmpty()) {
    emit dataChanged(index(0, 0), index(new_count - 1, static_cast<int>(heads_.size()) - 1));
  }
}

bool ClassResultsModel::IsHeadingRow(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) &&
         rows_[static_cast<std::size_t>(row)].entry < 0;
}

int ClassResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ClassResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(heads_.size());
}

// Expects a valid row; both callers check it first.
const QStringList& ClassResultsModel::TextsOfRow(int row) const {
  if (row != cached_row_) {
    const Row& at = rows_[static_cast<std::size_t>(row)];
    const ClassStanding& standing = ranked_->classes[static_cast<std::size_t>(at.standing)];
    if (at.entry < 0) {
      // A heading row has a single text, for column 0.
      cached_texts_ = QStringList{QString::fromStdString(ClassHeadingText(standing))};
    } else {
      cached_texts_ =
          QtTexts(ClassEntryTexts(*race_, standing.entries[static_cast<std::size_t>(at.entry)]));
    }
    cached_row_ = row;
  }
  return cached_texts_;
}

QVariant ClassResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const bool heading = IsHeadingRow(index.row());
  switch (role) {
    case Qt::DisplayRole: {
      const QStringList& texts = TextsOfRow(index.row());
      // The other columns of a heading row show nothing.
      return index.column() < texts.size() ? texts[index.column()] : QString();
    }
    case Qt::FontRole:
      if (heading) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    case Qt::BackgroundRole:
      if (heading) return QBrush(QColor(0x91, 0xB5, 0xFF));
      return {};
    case Qt::TextAlignmentRole: {
      if (heading) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
      // Place, number, the times and the time behind line up on the right.
      const int last_text_column =
          4 + (race_ ? static_cast<int>(race_->shown_free_columns.size()) : 0);
      const bool right = index.column() <= 1 || index.column() > last_text_column;
      return QVariant((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
      return {};
  }
}

QVariant ClassResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  // Vertical headers and other roles return an empty variant, so the view falls back to its own.
  return section >= 0 && section < heads_.size() ? heads_[section] : QVariant();
}

}  // namespace bz::app
