#pragma once

#include <QLocale>
#include <QTranslator>

namespace bz::app {

// Qt's own texts (standard dialogs, the context menus of text fields, print and file dialogs) in
// German for a German locale, from the system's Qt translations. Returns the loaded translator,
// already installed in the application, or nullptr for another language or when the translations
// are not installed (the texts then stay English; nothing else depends on them).
QTranslator* InstallQtTranslations(const QLocale& locale);

}  // namespace bz::app
