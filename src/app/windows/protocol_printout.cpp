/*
 * Prints the protocol table over as many pages as it needs. Each column's width is measured from
 * its widest text and then fitted into the page body. The rows are split into pages so that the
 * first page leaves room for the title heading. Each page gets a margin title, a page number, the
 * head row again and its share of the data rows. All sizes are converted from points and
 * millimetres into printer device pixels through the printer's resolution. Row 0 of the input is
 * always the head line.
 */
#include "windows/protocol_printout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "protocol/printout_layout.h"

namespace bz::app {

namespace {

// The page's colours: head line, borders, maker link.
const QColor kHeadBackground(0x91, 0xB5, 0xFF);
// Cell borders are drawn in this grey; the margin title, page numbers and the last page's closing
// line use kMarginText.
const QColor kBorder(0x80, 0x80, 0x80);
const QColor kMarginText(0x60, 0x60, 0x60);

// The point size for both head and data cells; only the weight differs between them.
constexpr double kTableFontPt = 9.0;
constexpr double kCellPaddingPt = 2.0;  // above and below a cell's text
constexpr double kCellSidePt = 4.0;     // left and right, as the page's cellpadding
// Margins are given in millimetres and converted with the printer's resolution, so they keep their
// size at any dpi.
constexpr double kSideMarginMm = 15.0;
constexpr double kTopMarginMm = 18.0;
constexpr double kBottomMarginMm = 18.0;

// The sans-serif style hint lets Qt pick another sans font when the named one is missing.
QFont SansFont(double points, bool bold = false) {
  QFont font("Liberation Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace

void PrintProtocol(QPrinter& printer, const QString& title, const ProtocolRows& rows) {
  // The margins are the printout's own: the title and the page numbers live in them.
  printer.setFullPage(true);
  QPainter painter;
  // If the painter cannot start on the printer, the function returns without printing anything.
  if (!painter.begin(&printer)) return;

  const double dpi = printer.resolution();
  // At 600 dpi, 9 pt becomes 9 * 600 / 72 = 75 pixels and 15 mm becomes about 354.3 pixels.
  const auto pt = [dpi](double points) { return points * dpi / 72.0; };
  const auto mm = [dpi](double millimetres) { return millimetres * dpi / 25.4; };
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  // The body is the paper minus the margins; on 210-millimetre-wide paper it is 180 mm wide.
  const QRectF body(mm(kSideMarginMm), mm(kTopMarginMm), paper.width() - 2 * mm(kSideMarginMm),
                    paper.height() - mm(kTopMarginMm) - mm(kBottomMarginMm));

  const QFont cell_font = SansFont(kTableFontPt);
  const QFont head_font = SansFont(kTableFontPt, true);
  const QFont margin_font = SansFont(8.0);
  const QFont title_font = SansFont(16.0, true);
  const QFont subtitle_font = SansFont(10.0, true);
  const QFontMetricsF cell_metrics(cell_font, &printer);
  const QFontMetricsF head_metrics(head_font, &printer);

  // The column count comes from the first row. Shorter rows are padded with empty strings by the
  // resize, and cells beyond that count are ignored.
  const size_t columns = rows.empty() ? 0 : rows[0].size();
  std::vector<std::vector<QString>> texts(rows.size());
  std::vector<int> needed(columns, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    const QFontMetricsF& metrics = r == 0 ? head_metrics : cell_metrics;
    for (size_t c = 0; c < columns && c < rows[r].size(); ++c) {
      // Head cells are printed as they are; data cells pass through WebPageCellText.
      const std::string cell = r == 0 ? rows[r][c] : WebPageCellText(rows[r][c]);
      texts[r].push_back(QString::fromStdString(cell));
      // The needed width is the text's advance plus side padding on both sides, rounded up, and
      // the maximum is taken over every row. A 40.2-pixel text at 600 dpi needs ceil(40.2 + 66.7)
      // = 107.
      const double width = metrics.horizontalAdvance(texts[r].back()) + 2 * pt(kCellSidePt);
      needed[c] = std::max(needed[c], static_cast<int>(std::ceil(width)));
    }
    texts[r].resize(columns);
  }
  const std::vector<int> widths = FitColumnWidths(needed, static_cast<int>(body.width()));

  // Every row has one height: the taller of the two fonts plus the padding above and below.
  const double row_height =
      std::max(cell_metrics.height(), head_metrics.height()) + 2 * pt(kCellPaddingPt);
  // This reserves 1.4 title lines and 1.8 subtitle lines, the same steps used when the heading is
  // drawn.
  const double heading_height = QFontMetricsF(title_font, &printer).height() * 1.4 +
                                QFontMetricsF(subtitle_font, &printer).height() * 1.8;
  // With 1000 pixels and 100-pixel rows, 10 rows fit: one head row and 9 data rows. The result
  // never goes below zero.
  const auto rows_fitting = [&](double height) {
    // The head line takes one row of every page.
    return static_cast<size_t>(std::max(0.0, std::floor(height / row_height) - 1));
  };
  const size_t data_rows = rows.empty() ? 0 : rows.size() - 1;
  // Only the first page loses the heading's height.
  const std::vector<PrintoutPage> pages = PaginatePrintout(
      data_rows, rows_fitting(body.height() - heading_height), rows_fitting(body.height()));

  const QString margin_title = "Zeitenprotokoll " + title;
  // The border line is at least one device pixel, even at low resolutions where 0.5 pt rounds
  // below that.
  const double line_width = std::max(1.0, pt(0.5));
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) printer.newPage();
    // The margins: the title above, the page number below.
    painter.setFont(margin_font);
    painter.setPen(kMarginText);
    const QRectF top_margin(body.left(), 0, body.width(), body.top() - mm(4));
    painter.drawText(top_margin, Qt::AlignLeft | Qt::AlignBottom, margin_title);
    const QRectF bottom_margin(body.left(), body.bottom() + mm(4), body.width(),
                               paper.height() - body.bottom() - mm(4));
    painter.drawText(bottom_margin, Qt::AlignRight | Qt::AlignTop,
                     QString("Seite %1 von %2").arg(p + 1).arg(pages.size()));

    double y = body.top();
    if (p == 0) {
      // The page's heading: the title, then "Zeitenprotokoll".
      painter.setPen(Qt::black);
      painter.setFont(title_font);
      const double title_height = QFontMetricsF(title_font, &printer).height();
      painter.drawText(QRectF(body.left(), y, body.width(), title_height),
                       Qt::AlignLeft | Qt::AlignVCenter, title);
      y += title_height * 1.4;
      painter.setFont(subtitle_font);
      const double sub_height = QFontMetricsF(subtitle_font, &printer).height();
      painter.drawText(QRectF(body.left(), y, body.width(), sub_height),
                       Qt::AlignLeft | Qt::AlignVCenter, "Zeitenprotokoll");
      // y is set to exactly the reserved height, so the table starts where pagination expected it.
      y = body.top() + heading_height;
    }

    // The lambda captures y by reference and moves it down one row for each call.
    const auto draw_row = [&](const std::vector<QString>& cells, bool head) {
      double x = body.left();
      painter.setFont(head ? head_font : cell_font);
      const QFontMetricsF& metrics = head ? head_metrics : cell_metrics;
      for (size_t c = 0; c < columns; ++c) {
        const QRectF cell(x, y, widths[c], row_height);
        if (head) painter.fillRect(cell, kHeadBackground);
        // The pen is set again for each cell, because drawing the text switches it to black.
        painter.setPen(QPen(kBorder, line_width));
        painter.drawRect(cell);
        const QRectF text_rect = cell.adjusted(pt(kCellSidePt), 0, -pt(kCellSidePt), 0);
        // One line: what does not fit is cut with an ellipsis.
        const QString shown = metrics.elidedText(cells[c], Qt::ElideRight, text_rect.width());
        painter.setPen(Qt::black);
        painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        x += widths[c];
      }
      y += row_height;
    };
    // The head row is drawn on every page, which is why rows_fitting subtracts one row.
    if (!rows.empty()) draw_row(texts[0], true);
    for (size_t r = pages[p].first; r < pages[p].end; ++r) draw_row(texts[r], false);

    // The maker's line under the table on the last page, where it fits.
    if (p + 1 == pages.size() && y + row_height * 1.5 <= body.bottom()) {
      // This needs room for half a row of gap plus one row of text.
      painter.setFont(cell_font);
      painter.setPen(kMarginText);
      painter.drawText(QRectF(body.left(), y + row_height * 0.5, body.width(), row_height),
                       Qt::AlignRight | Qt::AlignVCenter, "Tempomark  Sport Software >>");
    }
  }
  // Ending the painter finishes the print job.
  painter.end();
}

}  // namespace bz::app
