#include "windows/journal_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "journal/impulse_corrections.h"
#include "journal/impulse_journal.h"

namespace bz::app {

namespace {

enum Column { kNumber = 0, kTime, kChannel, kOutcome, kColumnCount };

}  // namespace

const QColor& JournalWindow::UnusedColor() {
  static const QColor color(255, 224, 128);
  return color;
}

JournalWindow::JournalWindow(ImpulseJournal& journal, ImpulseCorrections& corrections,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), journal_(journal), corrections_(corrections) {
  setWindowTitle("Impulse");
  // New impulses arrive while the operator works in the main window: never take the focus.
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(560, 420);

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
  apply_->setFocusPolicy(Qt::NoFocus);
  take_back_ = new QPushButton(
      "Letzten Stopp zur\xC3\xBC"
      "cknehmen (Strg+Z)",
      this);
  take_back_->setObjectName("takeBackButton");
  take_back_->setFocusPolicy(Qt::NoFocus);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(apply_);
  buttons->addWidget(take_back_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(hint_);
  layout->addLayout(buttons);

  // Enter on the table and a double click both activate the row.
  connect(table_, &QTableWidget::activated, this, [this] { ApplySelected(); });
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateHint(); });
  connect(apply_, &QPushButton::clicked, this, [this] { ApplySelected(); });
  connect(take_back_, &QPushButton::clicked, this, [this] { TakeBack(); });
  auto* take_back_key = new QAction(this);
  take_back_key->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  take_back_key->setShortcutContext(Qt::WindowShortcut);
  connect(take_back_key, &QAction::triggered, this, [this] { TakeBack(); });
  addAction(take_back_key);

  journal_.OnChanged += [this](ImpulseJournal&) { Refresh(); };
  Refresh();
}

int JournalWindow::SelectedImpulse() const {
  const int row = table_->currentRow();
  if (row < 0 || !table_->item(row, kNumber)) return 0;
  return table_->item(row, kNumber)->data(Qt::UserRole).toInt();
}

void JournalWindow::SelectImpulse(int number) {
  for (int row = 0; row < table_->rowCount(); ++row) {
    if (table_->item(row, kNumber)->data(Qt::UserRole).toInt() == number) {
      table_->setCurrentCell(row, kNumber);
      return;
    }
  }
}

// The table is rebuilt from the journal: a race day holds a few hundred impulses.
void JournalWindow::Refresh() {
  const int selected = SelectedImpulse();
  const auto& entries = journal_.Entries();
  table_->setUpdatesEnabled(false);
  table_->setRowCount(static_cast<int>(entries.size()));
  int row = 0;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it, ++row) {
    const QString texts[kColumnCount] = {
        QString::number(it->number), QString::fromStdString(it->time_of_day),
        QString::fromUtf8(ChannelText(it->channel)), QString::fromStdString(it->outcome)};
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
  const std::string why = number == 0 ? std::string("kein Impuls gew\xC3\xA4hlt")
                                      : corrections_.WhyNotApplicable(number);
  apply_->setEnabled(why.empty());
  hint_->setText(QString::fromStdString(why));
  take_back_->setEnabled(corrections_.WhyNoTakeBack().empty());
}

void JournalWindow::ApplySelected() {
  const int number = SelectedImpulse();
  if (number != 0) corrections_.ApplyImpulse(number);
  UpdateHint();
  ReturnKeyboard();
}

void JournalWindow::TakeBack() {
  corrections_.TakeBackLastStop();
  UpdateHint();
  ReturnKeyboard();
}

// The question's dialog belongs to the main window; the operator goes on in the journal.
void JournalWindow::ReturnKeyboard() {
  activateWindow();
  table_->setFocus();
}

}  // namespace bz::app
