#pragma once

#include <QDialog>
#include <vector>

#include "results/class_table.h"

class QTableWidget;

namespace bz::app {

class ResultsController;

// The dialog "Klassen": the class table, one class a row (Klasse, Jahrgang von, Jahrgang bis,
// Spalte, Wert), edited in place; add, remove, move up and down; read from and written to the
// club's tab-separated file. "OK" checks the whole table: a bad entry is refused with its message
// and nothing of the table is kept; a sound table is kept (ResultsController::SetClasses).
//
// Object names: classTable, addClassButton, removeClassButton, moveClassUpButton,
// moveClassDownButton, importClassesButton, exportClassesButton; the column of a row is a combo
// box "classColumnBox".
class ClassTableDialog : public QDialog {
  Q_OBJECT
 public:
  ClassTableDialog(ResultsController& controller, QWidget* parent);

  // The table as typed now, every field as text.
  std::vector<ClassRuleTexts> TypedRules() const;
  // Puts a table into the editor (replacing what is there).
  void ShowRules(const ClassTable& table);
  // Reads a class table file into the editor; false after telling why it cannot be read.
  bool ImportFile(const QString& path);
  // Writes the table as typed to a file; false after telling why (a refused entry, a failed write).
  bool ExportFile(const QString& path);

  void accept() override;

 private:
  enum Column { kName, kFrom, kTo, kHead, kValue, kColumnCount };
  void InsertRow(int row, const ClassRuleTexts& rule);
  void MoveRow(int delta);
  // Refuses the typed table with its message, selecting the row it is about; or gives it.
  std::optional<ClassTable> CheckedTable();

  ResultsController& controller_;
  std::vector<std::string> heads_;
  QTableWidget* table_ = nullptr;
  QString last_folder_;
};

}  // namespace bz::app
