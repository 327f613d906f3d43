/*
 * Prepares the protocol printout: cell text as the web page shows it, column widths fitted to the
 * paper, and the split of data rows over pages. The three functions are independent and keep no
 * state.
 */
#include "protocol/printout_layout.h"

#include <algorithm>
#include <numeric>

namespace bz {

std::string WebPageCellText(std::string_view cell) {
  std::string text(cell);
  // Only the first comma changes; any later comma stays.
  if (const auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  return text;
}

std::vector<int> FitColumnWidths(const std::vector<int>& needed, int available) {
  std::vector<int> widths(needed.size(), 0);
  // Returning here also keeps widths.back() below from running on an empty vector.
  if (needed.empty() || available <= 0) return widths;
  const int count = static_cast<int>(needed.size());
  std::vector<long long> wants(needed.begin(), needed.end());
  for (long long& w : wants) w = std::max(w, 0LL);
  const long long total = std::accumulate(wants.begin(), wants.end(), 0LL);
  if (total == 0) {
    // All needs zero: equal shares, e.g. 10 over 3 columns gives 3, 3, 3, and the remainder below
    // makes it 3, 3, 4.
    for (int i = 0; i < count; ++i) widths[static_cast<size_t>(i)] = available / count;
  } else if (total <= available) {
    for (int i = 0; i < count; ++i) {
      const auto n = static_cast<size_t>(i);
      // Needs 2 and 3 in 10 units give 4 and 6.
      widths[n] = static_cast<int>(wants[n] * available / total);
    }
  } else {
    // The largest common cap under which all columns fit: the widest give way first.
    std::vector<long long> sorted = wants;
    std::sort(sorted.begin(), sorted.end());
    long long below = 0;  // sum of the columns narrower than the cap
    long long cap = 0;
    for (int i = 0; i < count; ++i) {
      const long long rest = count - i;
      // Needs 2, 5, 9 in 12: the candidate 4 exceeds 2, then (12 − 2) / 2 = 5 ≤ 5, so the cap is 5
      // and the widths are 2, 5, 5. Since total exceeds available, the last step always breaks.
      const long long candidate = (available - below) / rest;
      if (candidate <= sorted[static_cast<size_t>(i)]) {
        cap = candidate;
        break;
      }
      below += sorted[static_cast<size_t>(i)];
    }
    for (int i = 0; i < count; ++i) {
      const auto n = static_cast<size_t>(i);
      widths[n] = static_cast<int>(std::min(wants[n], cap));
    }
  }
  // Whole units: what rounding left over goes to the last column.
  const int used = std::accumulate(widths.begin(), widths.end(), 0);
  widths.back() += available - used;
  return widths;
}

std::vector<PrintoutPage> PaginatePrintout(std::size_t data_rows, std::size_t first_page_rows,
                                           std::size_t rows_per_page) {
  std::vector<PrintoutPage> pages;
  std::size_t first = 1;
  // One past the last data row, as rows count from 1.
  const std::size_t end = data_rows + 1;
  std::size_t take = std::max<std::size_t>(first_page_rows, 1);
  // A do-while, so zero rows still give the page {1, 1}. Five rows, first page 2, then 2 per page:
  // {1,3}, {3,5}, {5,6}.
  do {
    const std::size_t stop = std::min(end, first + take);
    pages.push_back({first, stop});
    first = stop;
    take = std::max<std::size_t>(rows_per_page, 1);
  } while (first < end);
  return pages;
}

}  // namespace bz
