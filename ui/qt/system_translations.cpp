/*
 * Loads Qt's own translation for a locale from Qt's translations path and installs it; the result
 * is true only when both steps succeed.
 */
#include "ui/qt/system_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tavrinok::ui {

bool InstallSystemTranslations(QTranslator& translator, const QLocale& locale) {
  if (!translator.load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace tavrinok::ui
