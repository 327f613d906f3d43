/*
 * For each locale, installs Qt's own translations, checks two of Qt's standard texts against the
 * expected German or English words, then removes and deletes the translator. This keeps a German
 * translator from answering a later English case.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLocale>

#include "platform/qt_translations.h"

namespace bz::app {
namespace {

// The standard buttons and the text fields' context menu speak German for German locales only.
TEST(QtTranslations, GermanLocalesGetQtsOwnTextsInGerman) {
  struct Case {
    QLocale locale;
    const char* cancel;
    const char* undo;
  };
  const Case cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "Abbrechen", "&Rückgängig"},
      {QLocale(QLocale::German, QLocale::Austria), "Abbrechen", "&Rückgängig"},
      {QLocale(QLocale::German, QLocale::Switzerland), "Abbrechen", "&Rückgängig"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "Cancel", "&Undo"},
      {QLocale::c(), "Cancel", "&Undo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    // A null result leaves nothing to remove, and the texts must then stay as Qt wrote them.
    QTranslator* translator = InstallQtTranslations(c.locale);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString(c.cancel));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QString(c.undo));
    // Removing before deleting keeps the application from holding a freed translator.
    if (translator) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
}

}  // namespace
}  // namespace bz::app
