/*
 * Paints the ranked results as a paged list onto a printer or PDF device. PaintClassResults turns
 * each class that has entries into a block of texts (its heading and one row per entry) and hands
 * them to ResultsPages. Fit must run before Paint: it measures column widths, line height, gap and
 * footer against the device, and shrinks the font until the table fits the painter's viewport.
 * Paint then walks the blocks top to bottom, tracking the pen's y position and starting new pages
 * as needed.
 */
#include "results/results_printout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace bz::app {
namespace {

// Converts texts one by one, in the same order.
QStringList QtTexts(const std::vector<std::string>& texts) {
  QStringList out;
  for (const std::string& text : texts) out << QString::fromStdString(text);
  return out;
}

struct ClassBlock {
  QString heading;
  std::vector<QStringList> rows;
};

class ResultsPages {
 public:
  ResultsPages(QPagedPaintDevice& device, QPainter& painter, const QString& title,
               const QString& date, const QStringList& heads, int text_columns_end)
      : device_(device),
        painter_(painter),
        title_(title),
        date_(date),
        heads_(heads),
        text_columns_end_(text_columns_end),
        area_(painter.viewport()) {}

  // Starts at 9 pt and shrinks at most twice, scaling by the ratio of room to width, never below 5
  // pt. For example, a 1200 px table in a 1000 px area gives 9 × 1000 / 1200 = 7.5 pt. Padding and
  // bold heads do not scale exactly, so the table is measured again. After a second shrink it is
  // measured once more without a check. A total of 0 (no heads) returns at once.
  void Fit(const std::vector<ClassBlock>& blocks) {
    font_ = QFont("Liberation Sans");
    font_.setPointSizeF(9);
    for (int attempt = 0; attempt < 2; ++attempt) {
      Measure(blocks);
      double total = 0;
      for (const double width : widths_) total += width;
      if (total <= area_.width() || total <= 0) return;
      font_.setPointSizeF(std::max(5.0, font_.pointSizeF() * area_.width() / total));
    }
    Measure(blocks);
  }

  void Paint(const std::vector<ClassBlock>& blocks) {
    StartPage();
    for (const ClassBlock& block : blocks) {
      // The block height is 1.5 lines for the heading, one line for the head row, one line per
      // row, then the gap. With a line of 20, 10 rows and a gap of 16, that is 20 × 12.5 + 16 =
      // 266.
      const double block_height = line_ * (2.5 + static_cast<double>(block.rows.size())) + gap_;
      const double page_room = area_.height() - body_top_ - footer_;
      // A block that runs into the footer moves only when the page already holds something; at the
      // top of the body it is painted where it is, so no empty page is emitted.
      if (y_ + block_height > area_.height() - footer_ && y_ > body_top_) {
        // Where the whole class fits on a fresh page, it goes there; a class longer than a page
        // starts on one unless its heading and a few rows still fit here.
        if (block_height <= page_room || y_ + line_ * 6 > area_.height() - footer_) NewPage();
      }
      Heading(block.heading);
      for (const QStringList& row : block.rows) {
        // Each row checks for room on its own, so a class longer than a page breaks between rows.
        if (y_ + line_ > area_.height() - footer_) {
          NewPage();
          Heading(block.heading + " (Fortsetzung)");
        }
        Row(row, false);
      }
      y_ += gap_;
    }
  }

 private:
  void Measure(const std::vector<ClassBlock>& blocks) {
    // Head widths are measured in bold and row widths in the normal font, both against the device
    // so pixels match its resolution. Cells beyond the head count are ignored.
    const QFontMetricsF normal(font_, &device_);
    QFont bold = font_;
    bold.setBold(true);
    const QFontMetricsF strong(bold, &device_);
    padding_ = normal.horizontalAdvance(QLatin1Char('0')) * 0.8;
    widths_.assign(static_cast<std::size_t>(heads_.size()), 0.0);
    for (int c = 0; c < heads_.size(); ++c) {
      widths_[static_cast<std::size_t>(c)] = strong.horizontalAdvance(heads_[c]) + 2 * padding_;
    }
    for (const ClassBlock& block : blocks) {
      for (const QStringList& row : block.rows) {
        for (int c = 0; c < row.size() && c < heads_.size(); ++c) {
          double& width = widths_[static_cast<std::size_t>(c)];
          width = std::max(width, normal.horizontalAdvance(row[c]) + 2 * padding_);
        }
      }
    }
    // Line, gap and footer all derive from the font height, so a smaller font after Fit tightens
    // the whole page.
    line_ = normal.height() * 1.35;
    gap_ = line_ * 0.8;
    footer_ = line_ * 1.5;
  }

  // Numbers the page and paints the 14 pt bold title on the left, with the 10 pt date on the right
  // of the same box. It draws a rule 1.2 title heights down and "Seite n" in the last line of the
  // area. The body then starts 0.8 lines under the rule.
  void StartPage() {
    ++page_;
    QFont title_font = font_;
    title_font.setPointSizeF(14);
    title_font.setBold(true);
    painter_.setFont(title_font);
    const QFontMetricsF title_metrics(title_font, &device_);
    const QRectF title_box(0, 0, area_.width(), title_metrics.height());
    painter_.drawText(title_box, Qt::AlignLeft | Qt::AlignVCenter, title_);
    QFont date_font = font_;
    date_font.setPointSizeF(10);
    painter_.setFont(date_font);
    painter_.drawText(title_box, Qt::AlignRight | Qt::AlignVCenter, date_);
    const double rule = title_metrics.height() * 1.2;
    painter_.drawLine(QPointF(0, rule), QPointF(area_.width(), rule));
    painter_.setFont(font_);
    painter_.drawText(QRectF(0, area_.height() - line_, area_.width(), line_),
                      Qt::AlignRight | Qt::AlignVCenter, QString("Seite %1").arg(page_));
    body_top_ = rule + line_ * 0.8;
    y_ = body_top_;
  }

  // The first page needs no newPage: a painter begins on page one, so only later pages call the
  // device.
  void NewPage() {
    device_.newPage();
    StartPage();
  }

  // The heading is 1.2 times the body size and 1.5 lines tall, and it is always followed by the
  // column heads.
  void Heading(const QString& text) {
    QFont bold = font_;
    bold.setBold(true);
    bold.setPointSizeF(font_.pointSizeF() * 1.2);
    painter_.setFont(bold);
    painter_.drawText(QRectF(0, y_, area_.width(), line_ * 1.5), Qt::AlignLeft | Qt::AlignVCenter,
                      text);
    y_ += line_ * 1.5;
    Row(heads_, true);
  }

  void Row(const QStringList& cells, bool head) {
    QFont font = font_;
    font.setBold(head);
    painter_.setFont(font);
    double x = 0;
    // Only the head row gets the blue fill.
    if (head) painter_.fillRect(QRectF(0, y_, TableWidth(), line_), QColor(0x91, 0xB5, 0xFF));
    for (int c = 0; c < heads_.size(); ++c) {
      const double width = widths_[static_cast<std::size_t>(c)];
      const QRectF cell(x + padding_, y_, width - 2 * padding_, line_);
      // Columns 0 and 1 and every column from text_columns_end onward are right-aligned. The
      // columns in between are left-aligned. A row shorter than the heads leaves its last cells
      // blank.
      const bool right = c <= 1 || c >= text_columns_end_;
      painter_.drawText(cell, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                        c < cells.size() ? cells[c] : QString());
      x += width;
    }
    // Each row gets a grey rule under it, and the pen goes back to black for the next text.
    painter_.setPen(QColor(0x80, 0x80, 0x80));
    painter_.drawLine(QPointF(0, y_ + line_), QPointF(TableWidth(), y_ + line_));
    painter_.setPen(Qt::black);
    y_ += line_;
  }

  // Limited to the area's width, so fills and rules stay on the paper even when the table is still
  // too wide at 5 pt.
  double TableWidth() const {
    double total = 0;
    for (const double width : widths_) total += width;
    return std::min<double>(total, area_.width());
  }

  QPagedPaintDevice& device_;
  QPainter& painter_;
  QString title_;
  QString date_;
  QStringList heads_;
  int text_columns_end_;
  QRect area_;
  QFont font_;
  std::vector<double> widths_;
  double padding_ = 0;
  double line_ = 0;
  double gap_ = 0;
  double footer_ = 0;
  double body_top_ = 0;
  double y_ = 0;
  int page_ = 0;
};

}  // namespace

bool PaintClassResults(QPagedPaintDevice& device, const QString& title, const QString& date,
                       const RaceResults& race, const ClassResults& ranked) {
  std::vector<ClassBlock> blocks;
  for (const ClassStanding& standing : ranked.classes) {
    // Classes without entries get no block at all, not even a heading.
    if (standing.entries.empty()) continue;
    ClassBlock block;
    block.heading = QString::fromStdString(ClassHeadingText(standing));
    for (const ClassEntry& entry : standing.entries) {
      block.rows.push_back(QtTexts(ClassEntryTexts(race, entry)));
    }
    blocks.push_back(std::move(block));
  }
  QPainter painter;
  // Returns false when the device cannot be painted on, before any layout work is done.
  if (!painter.begin(&device)) return false;
  // Name, first name, birth year and the free columns read from the left; the rest are numbers.
  const int text_columns_end = 5 + static_cast<int>(race.shown_free_columns.size());
  ResultsPages pages(device, painter, title, date, QtTexts(ClassTableHeads(race)),
                     text_columns_end);
  pages.Fit(blocks);
  pages.Paint(blocks);
  // Ending the painter finishes the last page; its result is what the caller gets.
  return painter.end();
}

}  // namespace bz::app
