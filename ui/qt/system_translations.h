// Qt's own texts (file dialogs, context menus) in the user's language.
#pragma once

#include <QLocale>

class QTranslator;

namespace tavrinok::ui {

// Loads Qt's translation for `locale` from the system's Qt translations and
// installs it; false when there is none (the texts stay in English).
bool InstallSystemTranslations(QTranslator& translator, const QLocale& locale);

}  // namespace tavrinok::ui
