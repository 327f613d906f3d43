/*
 * Joins the locale's short date and short time of one moment, with three blanks between them.
 */
#include "shell/date_panel.h"

#include "platform/date_time_format.h"

namespace bz {

std::string FormatDatePanel(const std::tm& now, const Locale& locale) {
  return FormatDateTime(locale.short_date_format, now) + "   " +
         FormatDateTime(locale.short_time_format, now);
}

}  // namespace bz
