/*
 * Shows the impulse journal in a table, newest first, and passes the operator's choices on to the
 * corrections object. Every journal change rebuilds the rows through Refresh. Refresh keeps the
 * selection by impulse number and then recomputes the hint and both buttons through UpdateHint.
 * Each cell carries its impulse number as user data, and SelectedImpulse and SelectImpulse read it
 * from there. Applying, taking back, saving and printing all end by giving the keyboard back to
 * the table.
 */
#include "windows/journal_window.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "journal/impulse_corrections.h"
#include "journal/impulse_journal.h"
#include "journal/journal_listing.h"
#include "protocol/file_io.h"

namespace bz::app {

namespace {

// Column indices; kColumnCount sizes both the table and the per-row text array in Refresh.
enum Column { kNumber = 0, kTime, kChannel, kOutcome, kColumnCount };

}  // namespace

// A function-local static builds the highlight colour once, on first use, for every journal
// window.
const QColor& JournalWindow::UnusedColor() {
  static const QColor color(255, 224, 128);
  return color;
}

JournalWindow::JournalWindow(ImpulseJournal& journal, ImpulseCorrections& corrections,
                             std::string title, QWidget* parent)
    : QWidget(parent, Qt::Window),
      journal_(journal),
      corrections_(corrections),
      title_(std::move(title)) {
  setWindowTitle("Impulse");
  // New impulses arrive while the operator works in the main window: never take the focus.
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(560, 420);

  // Starts with no rows; Refresh sets the row count from the journal.
  table_ = new QTableWidget(0, kColumnCount, this);
  table_->setObjectName("journalTable");
  table_->setHorizontalHeaderLabels({"Nr.", "Uhrzeit", "Kanal", "Ereignis"});
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(kNumber, 50);
  table_->setColumnWidth(kTime, 100);
  table_->setColumnWidth(kChannel, 80);

  hint_ = new QLabel(this);
  hint_->setObjectName("journalHint");
  apply_ = new QPushButton(
      "Impuls \xC3\xBC"
      "bernehmen (Enter)",
      this);
  apply_->setObjectName("applyImpulseButton");
  // With no focus on any button, the keyboard stays on the table, where Enter activates the
  // selected row.
  apply_->setFocusPolicy(Qt::NoFocus);
  take_back_ = new QPushButton(
      "Zur\xC3\xBC"
      "cknehmen (Strg+Z)",
      this);
  take_back_->setObjectName("takeBackButton");
  take_back_->setFocusPolicy(Qt::NoFocus);

  auto* print = new QPushButton("Drucken... (Strg+P)", this);
  print->setObjectName("printJournalButton");
  print->setFocusPolicy(Qt::NoFocus);
  auto* save = new QPushButton("Speichern... (Strg+S)", this);
  save->setObjectName("saveJournalButton");
  save->setFocusPolicy(Qt::NoFocus);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(apply_);
  buttons->addWidget(take_back_);
  buttons->addStretch();
  buttons->addWidget(print);
  buttons->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(hint_);
  layout->addLayout(buttons);

  // Enter on the table and a double click both activate the row.
  connect(table_, &QTableWidget::activated, this, [this] { ApplySelected(); });
  // Each selection change works out again whether the newly selected impulse can be applied.
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateHint(); });
  connect(apply_, &QPushButton::clicked, this, [this] { ApplySelected(); });
  connect(take_back_, &QPushButton::clicked, this, [this] { TakeBack(); });
  connect(print, &QPushButton::clicked, this, [this] { AskAndPrint(); });
  connect(save, &QPushButton::clicked, this, [this] { AskAndSave(); });
  // WindowShortcut context: the key works anywhere in this window, including over the buttons, but
  // not in other windows.
  auto* take_back_key = new QAction(this);
  take_back_key->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  take_back_key->setShortcutContext(Qt::WindowShortcut);
  connect(take_back_key, &QAction::triggered, this, [this] { TakeBack(); });
  addAction(take_back_key);
  auto* print_key = new QAction(this);
  print_key->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  print_key->setShortcutContext(Qt::WindowShortcut);
  connect(print_key, &QAction::triggered, this, [this] { AskAndPrint(); });
  addAction(print_key);
  auto* save_key = new QAction(this);
  save_key->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save_key->setShortcutContext(Qt::WindowShortcut);
  connect(save_key, &QAction::triggered, this, [this] { AskAndSave(); });
  addAction(save_key);

  // Every journal change triggers a full rebuild; the first Refresh below fills the table at once.
  journal_.OnChanged += [this](ImpulseJournal&) { Refresh(); };
  Refresh();
}

int JournalWindow::SelectedImpulse() const {
  const int row = table_->currentRow();
  // No current row, or a row without its number cell, counts as no selection. 0 is the marker for
  // that, so an impulse numbered 0 would read as unselected.
  if (row < 0 || !table_->item(row, kNumber)) return 0;
  return table_->item(row, kNumber)->data(Qt::UserRole).toInt();
}

void JournalWindow::SelectImpulse(int number) {
  // A linear search by the stored number, relying on Refresh giving every row its number cell; an
  // unknown number leaves the current selection as it is.
  for (int row = 0; row < table_->rowCount(); ++row) {
    if (table_->item(row, kNumber)->data(Qt::UserRole).toInt() == number) {
      table_->setCurrentCell(row, kNumber);
      return;
    }
  }
}

// The table is rebuilt from the journal: a race day holds a few hundred impulses.
void JournalWindow::Refresh() {
  // Remembered by number rather than by row: each new impulse goes on top and pushes the others
  // down, so impulse 7 on row 2 is on row 3 after the next rebuild.
  const int selected = SelectedImpulse();
  const auto& entries = journal_.Entries();
  // Painting pauses while every cell is rewritten, so the table repaints once instead of once per
  // cell.
  table_->setUpdatesEnabled(false);
  // Shrinking drops the surplus rows and growing adds empty ones, whose items are created below;
  // items already there are reused.
  table_->setRowCount(static_cast<int>(entries.size()));
  int row = 0;
  // Reverse iteration puts the last journal entry on row 0: with five entries, row 0 shows the
  // fifth and row 4 the first.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it, ++row) {
    const QString texts[kColumnCount] = {
        QString::number(it->number), QString::fromStdString(it->time_of_day),
        QString::fromUtf8(ChannelText(it->channel)), QString::fromStdString(it->outcome)};
    // Only unused impulses that do not belong to an earlier run are highlighted; the default
    // QBrush clears an old highlight from a reused item.
    const bool highlight = it->unused && !it->earlier_run;
    for (int col = 0; col < kColumnCount; ++col) {
      QTableWidgetItem* item = table_->item(row, col);
      if (!item) {
        item = new QTableWidgetItem;
        table_->setItem(row, col, item);
      }
      item->setText(texts[col]);
      item->setData(Qt::UserRole, it->number);
      item->setBackground(highlight ? QBrush(UnusedColor()) : QBrush());
    }
  }
  table_->setUpdatesEnabled(true);
  if (selected != 0) SelectImpulse(selected);
  UpdateHint();
}

void JournalWindow::UpdateHint() {
  const int number = SelectedImpulse();
  // An empty reason means the impulse can be applied; a non-empty one disables the button and is
  // shown as the hint.
  const std::string why = number == 0 ? std::string("kein Impuls gew\xC3\xA4hlt")
                                      : corrections_.WhyNotApplicable(number);
  apply_->setEnabled(why.empty());
  hint_->setText(QString::fromStdString(why));
  // The button says what Ctrl+Z would take back.
  const std::string undo = corrections_.UndoQuestion();
  // Take back is enabled only when there is an undo question; otherwise the tooltip gives the
  // reason why nothing can be taken back.
  take_back_->setEnabled(!undo.empty());
  take_back_->setToolTip(QString::fromStdString(undo.empty() ? corrections_.WhyNoUndo() : undo));
}

void JournalWindow::ApplySelected() {
  const int number = SelectedImpulse();
  // Without a selection nothing is applied, but the hint is still refreshed.
  if (number != 0) corrections_.ApplyImpulse(number);
  UpdateHint();
  ReturnKeyboard();
}

void JournalWindow::TakeBack() {
  corrections_.UndoLatest();
  UpdateHint();
  ReturnKeyboard();
}

// The question's dialog belongs to the main window; the operator goes on in the journal.
void JournalWindow::ReturnKeyboard() {
  // The window is activated before the table takes the focus, so that the next Enter or Ctrl+Z
  // reaches the table.
  activateWindow();
  table_->setFocus();
}

bool JournalWindow::SaveTo(const QString& path) {
  // The suffix decides the format, in any case: "Lauf.HTM" gives a web page, while "Lauf.txt" or a
  // name without a suffix gives text.
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool web_page = suffix == "html" || suffix == "htm";
  const std::string bytes = web_page ? FormatJournalWebPage(title_, journal_.Entries())
                                     : FormatJournalText(journal_.Entries());
  // An IoResult is true on success; on failure its error description goes into the message box.
  const IoResult written = WriteFileAtomically(path.toStdString(), bytes);
  if (written) return true;
  QMessageBox::critical(this, windowTitle(),
                        "Die Impulse konnten nicht gespeichert werden:\n" + path + "\n\n" +
                            QString::fromStdString(written.error().Describe()));
  return false;
}

void JournalWindow::PrintTo(QPrinter& printer) const {
  // The printout uses the same web page as saving to HTML, laid out by QTextDocument.
  QTextDocument document;
  document.setHtml(QString::fromStdString(FormatJournalWebPage(title_, journal_.Entries())));
  document.print(&printer);
}

void JournalWindow::AskAndSave() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString name = QString::fromStdString(title_) + "-Impulse";
  QFileDialog dialog(this);
  dialog.setObjectName("saveJournalDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Falls back to the home folder when the platform knows no documents folder.
  dialog.setDirectory(folder.isEmpty() ? QDir::homePath() : folder);
  const QStringList filters = {"Textdatei (*.txt)", "Webseite (*.html *.htm)"};
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix("txt");
  // The default suffix follows the chosen filter, so a name typed without an extension gets .html
  // under the web-page filter and .txt otherwise. `filters` is captured by reference and lives
  // until exec returns.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& f) {
    dialog.setDefaultSuffix(f == filters[1] ? "html" : "txt");
  });
  // Suggested name: the title plus "-Impulse", so the title "Cup" gives "Cup-Impulse".
  dialog.selectFile(name);
  // Cancelling saves nothing; SaveTo reports its own failure, so its result is not checked here.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    SaveTo(dialog.selectedFiles().first());
  }
  ReturnKeyboard();
}

void JournalWindow::AskAndPrint() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  // A cancelled print dialog prints nothing, but the keyboard still goes back to the table.
  if (dialog.exec() == QDialog::Accepted) PrintTo(printer);
  ReturnKeyboard();
}

}  // namespace bz::app
