/*
 * Shows the window that lets the operator choose the run files and see the class results. Each run
 * has a read-only path field with buttons to choose and clear a file. Below these come a checkbox
 * for whether the protocol is the last run, a label of notes, a table backed by ClassResultsModel,
 * and buttons that pass straight to the controller. The controller holds every choice. The window
 * sends the operator's actions there and reflects state only through ShowMessages and ShowResults.
 */
#include "results/results_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include "results/class_results_model.h"
#include "results/results_controller.h"

namespace bz::app {

ResultsWindow::ResultsWindow(ResultsController& controller, QWidget* parent)
    : QWidget(parent, Qt::Window), controller_(controller) {
  setWindowTitle("Ergebnisse");
  resize(900, 600);
  auto* layout = new QVBoxLayout(this);

  auto* runs = new QGridLayout();
  // Each run row gets object names with its number (run1..., run2...). The lambdas capture the
  // index by value, so each button acts on its own run.
  for (int i = 0; i < ResultsController::kRunFileCount; ++i) {
    const QString prefix = QString("run%1").arg(i + 1);
    runs->addWidget(new QLabel(QString("%1. Lauf aus Datei:").arg(i + 1), this), i, 0);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(prefix + "FileEdit");
    edit->setReadOnly(true);
    edit->setPlaceholderText("keine Datei");
    runs->addWidget(edit, i, 1);
    run_file_edits_[static_cast<std::size_t>(i)] = edit;
    auto* choose = new QPushButton("Datei wählen...", this);
    choose->setObjectName(prefix + "FileButton");
    connect(choose, &QPushButton::clicked, this, [this, i] { ChooseRunFile(i); });
    runs->addWidget(choose, i, 2);
    auto* clear = new QPushButton("Entfernen", this);
    clear->setObjectName(prefix + "ClearButton");
    // An empty path asks the controller to forget the run's file.
    connect(clear, &QPushButton::clicked, this,
            [this, i] { controller_.ChooseRunFile(i, QString()); });
    runs->addWidget(clear, i, 3);
  }
  runs->setColumnStretch(1, 1);
  layout->addLayout(runs);

  protocol_is_last_run_ = new QCheckBox("Das aktuelle Protokoll ist der letzte Lauf", this);
  protocol_is_last_run_->setObjectName("protocolIsLastRunBox");
  // Fires on the operator's clicks. ShowMessages blocks this signal when it sets the box from the
  // controller, so the value is not sent back.
  connect(protocol_is_last_run_, &QCheckBox::toggled, this,
          [this](bool on) { controller_.SetProtocolIsLastRun(on); });
  layout->addWidget(protocol_is_last_run_);

  message_label_ = new QLabel(this);
  message_label_->setObjectName("resultsMessageLabel");
  message_label_->setWordWrap(true);
  message_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(message_label_);

  model_ = new ClassResultsModel(this);
  table_ = new QTableView(this);
  table_->setObjectName("resultsTable");
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  // Rows of one height: the view then needs no look at the rows it does not show.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is one text line high plus 6 px.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  connect(model_, &ClassResultsModel::headingRowsChanged, this, &ResultsWindow::ApplySpans);
  // Other columns: as wide as the texts in sight (the view measures only the rows it shows).
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    table_->resizeColumnsToContents();
    // The class headings span the row: the place column is as wide as its head.
    table_->setColumnWidth(0, table_->horizontalHeader()->sectionSizeHint(0));
    // Columns from 5 onward are at least as wide as the sample text "1.00,00" plus 16 px, even
    // when the rows in sight hold shorter texts.
    const int min_width = table_->fontMetrics().horizontalAdvance("1.00,00") + 16;
    for (int col = 5; col < model_->columnCount(); ++col) {
      table_->setColumnWidth(col, std::max(table_->columnWidth(col), min_width));
    }
  });
  layout->addWidget(table_, 1);

  auto* buttons = new QHBoxLayout();
  // Each button is connected with the window as context, so its handler goes away with the window.
  auto add = [&](const char* name, const QString& caption, auto handler) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, handler);
    buttons->addWidget(button);
  };
  add("classesButton", "Klassen...", [this] { controller_.EditClasses(); });
  buttons->addStretch(1);
  add("printResultsButton", "Drucken...", [this] { controller_.Print(); });
  add("pdfResultsButton", "Als PDF...", [this] { controller_.SavePdf(); });
  add("webPageResultsButton", "Als Webseite...", [this] { controller_.SaveWebPage(); });
  add("closeResultsButton", "Schließen", [this] { close(); });
  layout->addLayout(buttons);
  // Fills the fields from the controller's current state. No results are held yet, so the ranking
  // notes stay out until ShowResults runs.
  ShowMessages();
}

void ResultsWindow::ChooseRunFile(int index) {
  const QString current = controller_.RunFilePath(index);
  // The dialog opens in the current file's folder, else in the documents folder. A cancel leaves
  // the run unchanged.
  const QString folder = current.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                             : QFileInfo(current).absolutePath();
  const QString path = QFileDialog::getOpenFileName(this, QString("%1. Lauf").arg(index + 1),
                                                    folder, "Protokoll (*.txt);;Alle Dateien (*)");
  if (path.isEmpty()) return;
  controller_.ChooseRunFile(index, path);
}

void ResultsWindow::ShowMessages() {
  for (int i = 0; i < ResultsController::kRunFileCount; ++i) {
    run_file_edits_[static_cast<std::size_t>(i)]->setText(controller_.RunFilePath(i));
  }
  {
    // Blocked only for this scope: setting the box from the controller must not call
    // SetProtocolIsLastRun again.
    const QSignalBlocker block(protocol_is_last_run_);
    protocol_is_last_run_->setChecked(controller_.ProtocolIsLastRun());
  }
  // Lines go in a fixed order: the runs first, then the class table's load error, a missing class
  // table, class columns the protocol lacks, and the count of skipped rows.
  QStringList lines;
  lines << controller_.RunsText();
  if (!controller_.ClassTableLoadError().isEmpty()) lines << controller_.ClassTableLoadError();
  if (controller_.Classes().empty()) {
    lines << "Keine Klassen: alle Teilnehmer stehen unter \"ohne Klasse\".";
  }
  // Both results are null until the first ShowResults, so their notes are skipped then.
  if (ranked_) {
    for (const std::string& head : ranked_->unknown_column_heads) {
      lines << "Die Spalte \"" + QString::fromStdString(head) +
                   "\" einer Klasse fehlt im Protokoll: diese Klasse bleibt leer.";
    }
  }
  if (race_ && race_->ignored_rows > 0) {
    lines << QString("%1 Zeilen ohne gültige oder mit doppelter Startnummer wurden übergangen.")
                 .arg(race_->ignored_rows);
  }
  message_label_->setText(lines.join("\n"));
}

void ResultsWindow::ShowResults(std::shared_ptr<const RaceResults> race,
                                std::shared_ptr<const ClassResults> ranked) {
  // Compares pointers, not contents, so handing over the same results again touches neither the
  // model nor the scroll position.
  if (race == race_ && ranked == ranked_) return;
  race_ = race;
  ranked_ = ranked;
  // The operator may be reading far down the list: the new results come in under the same view.
  QScrollBar* vertical = table_->verticalScrollBar();
  QScrollBar* horizontal = table_->horizontalScrollBar();
  // The scroll values are taken before the model gets the new results and set back afterwards.
  const int top = vertical->value();
  const int left = horizontal->value();
  model_->Show(std::move(race), std::move(ranked));
  vertical->setValue(top);
  horizontal->setValue(left);
  // Runs after the model update, so the notes on missing columns and skipped rows match the
  // results just shown.
  ShowMessages();
}

void ResultsWindow::ApplySpans() {
  // The old spans are cleared first, because heading rows move with each new ranking.
  table_->clearSpans();
  const int columns = model_->columnCount();
  // Below two columns a span would cover nothing, so heading rows stay plain.
  if (columns < 2) return;
  // Each class heading row spans the full width of the table.
  for (const int row : model_->HeadingRows()) table_->setSpan(row, 0, 1, columns);
}

}  // namespace bz::app
