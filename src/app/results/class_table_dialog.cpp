/*
 * Implements the class table editor as a QTableWidget. Each row holds text items for name, birth
 * years and value, and a combo box for the column head. Every change of the whole table goes
 * through the typed texts: TypedRules reads them back, and ShowRules or the row moves rebuild rows
 * through InsertRow. Only CheckedTable turns the texts into a ClassTable, for OK and for export.
 * OK hands a checked table to the controller.
 */
#include "results/class_table_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "results/class_table_file.h"
#include "results/results_controller.h"
#include "results/results_window.h"

namespace bz::app {
namespace {

constexpr const char* kFileFilter = "Klassentabelle (*.txt);;Alle Dateien (*)";

}  // namespace

ClassTableDialog::ClassTableDialog(ResultsController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller), heads_(controller.RacerColumnHeads()) {
  setWindowTitle("Klassen");
  resize(720, 420);
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(0, kColumnCount, this);
  table_->setObjectName("classTable");
  table_->setHorizontalHeaderLabels({"Klasse", "Jahrgang von", "Jahrgang bis", "Spalte", "Wert"});
  table_->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setDefaultSectionSize(26);
  layout->addWidget(table_, 1);

  auto* row_buttons = new QHBoxLayout();
  auto add = [&](const char* name, const QString& caption, auto handler) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // Without this, Return while editing a cell could press a row button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, handler);
    row_buttons->addWidget(button);
  };
  add("addClassButton", "Neue Klasse", [this] {
    // A new row goes below the current row, or at the end when no row is current. With row 2
    // current it becomes row 3.
    const int row = table_->currentRow() < 0 ? table_->rowCount() : table_->currentRow() + 1;
    InsertRow(row, ClassRuleTexts{});
    table_->setCurrentCell(row, kName);
    table_->editItem(table_->item(row, kName));
  });
  add("removeClassButton", "Entfernen", [this] {
    // A row is removed at once, without asking.
    if (table_->currentRow() >= 0) table_->removeRow(table_->currentRow());
  });
  add("moveClassUpButton", "Nach oben", [this] { MoveRow(-1); });
  add("moveClassDownButton", "Nach unten", [this] { MoveRow(1); });
  row_buttons->addStretch(1);
  add("importClassesButton", "Aus Datei laden...", [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, "Klassentabelle laden", last_folder_, kFileFilter);
    if (!path.isEmpty()) ImportFile(path);
  });
  add("exportClassesButton", "In Datei speichern...", [this] {
    const QString path = QFileDialog::getSaveFileName(
        this, "Klassentabelle speichern",
        (last_folder_.isEmpty() ? QString() : last_folder_ + "/") + "Klassen.txt", kFileFilter);
    if (!path.isEmpty()) ExportFile(path);
  });
  layout->addLayout(row_buttons);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setText("OK");
  box->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
  connect(box, &QDialogButtonBox::accepted, this, &ClassTableDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &ClassTableDialog::reject);
  layout->addWidget(box);

  // File dialogs open in the documents folder until a file has been chosen.
  last_folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ShowRules(controller_.Classes());
}

void ClassTableDialog::InsertRow(int row, const ClassRuleTexts& rule) {
  table_->insertRow(row);
  table_->setItem(row, kName, new QTableWidgetItem(QString::fromStdString(rule.name)));
  table_->setItem(row, kFrom, new QTableWidgetItem(QString::fromStdString(rule.born_from)));
  table_->setItem(row, kTo, new QTableWidgetItem(QString::fromStdString(rule.born_to)));
  table_->setItem(row, kValue, new QTableWidgetItem(QString::fromStdString(rule.column_value)));
  // The column by its head as the protocol shows it now; a head the protocol does not have (a
  // table of another race) stays as it was written.
  auto* column = new QComboBox(table_);
  column->setObjectName("classColumnBox");
  // The empty first entry stands for a rule with no column.
  column->addItem("");
  for (const std::string& head : heads_) column->addItem(QString::fromStdString(head));
  const QString head = QString::fromStdString(rule.column_head);
  // An unknown head is added after the protocol's heads so that setCurrentText finds it.
  if (!head.isEmpty() && column->findText(head) < 0) column->addItem(head);
  column->setCurrentText(head);
  table_->setCellWidget(row, kHead, column);
}

std::vector<ClassRuleTexts> ClassTableDialog::TypedRules() const {
  std::vector<ClassRuleTexts> rules;
  auto text = [this](int row, int col) {
    const QTableWidgetItem* item = table_->item(row, col);
    // A cell without an item reads as empty text.
    return item ? item->text().toStdString() : std::string();
  };
  for (int row = 0; row < table_->rowCount(); ++row) {
    ClassRuleTexts rule;
    rule.name = text(row, kName);
    rule.born_from = text(row, kFrom);
    rule.born_to = text(row, kTo);
    if (auto* column = qobject_cast<QComboBox*>(table_->cellWidget(row, kHead))) {
      rule.column_head = column->currentText().toStdString();
    }
    rule.column_value = text(row, kValue);
    rules.push_back(std::move(rule));
  }
  return rules;
}

void ClassTableDialog::ShowRules(const ClassTable& table) {
  table_->setRowCount(0);
  // Each rule is turned back into texts, so a checked table and a typed one go through the same
  // InsertRow.
  for (const ClassRule& rule : table) InsertRow(table_->rowCount(), TextsOf(rule));
}

void ClassTableDialog::MoveRow(int delta) {
  const int row = table_->currentRow();
  const int to = row + delta;
  if (row < 0 || to < 0 || to >= table_->rowCount()) return;
  // The rows are swapped as texts and rebuilt, so each combo box is built anew with its row's
  // choice. With row 2 current and delta -1 rows 1 and 2 trade places; row 0 moved up, or the last
  // row moved down, changes nothing.
  std::vector<ClassRuleTexts> rules = TypedRules();
  std::swap(rules[static_cast<std::size_t>(row)], rules[static_cast<std::size_t>(to)]);
  table_->setRowCount(0);
  for (const ClassRuleTexts& rule : rules) InsertRow(table_->rowCount(), rule);
  // Keeps the column the cursor was in, or the name column when there is none.
  table_->setCurrentCell(to, table_->currentColumn() < 0 ? kName : table_->currentColumn());
}

std::optional<ClassTable> ClassTableDialog::CheckedTable() {
  // A cell still being edited counts with what it shows.
  if (QWidget* editor = table_->focusWidget()) editor->clearFocus();
  const ClassTableCheck check = CheckClassRules(TypedRules());
  if (!check.ok()) {
    if (check.line > 0 && check.line <= table_->rowCount()) table_->selectRow(check.line - 1);
    QMessageBox::warning(this, "Klassen", QString::fromStdString(check.message));
    return std::nullopt;
  }
  return *check.table;
}

bool ClassTableDialog::ImportFile(const QString& path) {
  // The folder is remembered even when the file then cannot be read.
  last_folder_ = QFileInfo(path).absolutePath();
  const ClassTableCheck read = ReadClassTableFile(path.toStdString());
  if (!read.ok()) {
    QMessageBox::warning(this, "Klassen", QString::fromStdString(read.message));
    return false;
  }
  // A file that was read replaces every row typed so far.
  ShowRules(*read.table);
  return true;
}

bool ClassTableDialog::ExportFile(const QString& path) {
  last_folder_ = QFileInfo(path).absolutePath();
  // A table the check refuses is never written; its message has already been shown.
  const std::optional<ClassTable> table = CheckedTable();
  if (!table) return false;
  const IoResult written = WriteClassTableFile(path.toStdString(), *table);
  if (!written) {
    QMessageBox::warning(this, "Klassen", QString::fromStdString(written.error().Describe()));
    return false;
  }
  return true;
}

void ClassTableDialog::accept() {
  const std::optional<ClassTable> table = CheckedTable();
  if (!table) return;  // the dialog stays open; nothing is kept
  // The controller applies the classes before it saves them; an empty text means the save also
  // worked.
  const QString failure = controller_.SetClasses(*table);
  if (!failure.isEmpty()) {
    // The classes are used today; the operator learns they will be missing tomorrow.
    QMessageBox::warning(this, "Klassen",
                         "Die Klassen gelten, konnten aber nicht gespeichert werden:\n" + failure);
  }
  // Only reached with a checked table, so the dialog closes after the classes have been applied.
  QDialog::accept();
}

}  // namespace bz::app
