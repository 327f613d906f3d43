#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace bz::app {

QTranslator* InstallQtTranslations(const QLocale& locale) {
  if (locale.language() != QLocale::German) return nullptr;
  auto* translator = new QTranslator(QCoreApplication::instance());
  // "qt_de" gathers the catalogs of every Qt module that has one.
  if (!translator->load(QLocale(QLocale::German), "qt", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  return translator;
}

}  // namespace bz::app
