/*
 * The code builds the program's Locale from the system locale, or German conventions under the C
 * locale. A separator keeps the Locale default unless it is found as a single ASCII character.
 */
#include "platform/qt_locale.h"

#include <QLocale>

namespace bz::app {

Locale SystemLocale() {
  const QLocale system = QLocale::system();
  Locale locale;
  // Without a configured locale the program keeps its German conventions.
  if (system.language() == QLocale::C) return Locale::German();
  const QString decimal = system.decimalPoint();
  if (decimal.size() == 1 && decimal.at(0).unicode() < 128) {
    locale.decimal_separator = static_cast<char>(decimal.at(0).unicode());
  }
  locale.short_date_format = system.dateFormat(QLocale::ShortFormat).toStdString();
  locale.short_time_format = system.timeFormat(QLocale::ShortFormat).toStdString();
  // The first ASCII non-letter is the date separator: "dd.MM.yy" gives '.'.
  for (QChar c : system.dateFormat(QLocale::ShortFormat)) {
    if (!c.isLetter() && c.unicode() < 128) {
      locale.date_separator = static_cast<char>(c.unicode());
      break;
    }
  }
  for (QChar c : system.timeFormat(QLocale::ShortFormat)) {
    // Spaces are skipped, so "h:mm AP" gives ':' rather than ' '.
    if (!c.isLetter() && c.unicode() < 128 && c != ' ') {
      locale.time_separator = static_cast<char>(c.unicode());
      break;
    }
  }
  return locale;
}

}  // namespace bz::app
