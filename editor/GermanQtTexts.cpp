/*
 * Loads Qt's German base translation from Qt's translations directory and installs it for the
 * whole application.
 */
#include "editor/GermanQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vexa {

bool InstallGermanQtTexts()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that loaded nothing is freed here rather than left under the application.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace vexa
