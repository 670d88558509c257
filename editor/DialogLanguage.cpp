#include "editor/DialogLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace vexa {

namespace {

constexpr QLatin1StringView GermanWord{"deutsch"};
constexpr QLatin1StringView EnglishWord{"englisch"};

// The translators now in the application; a new language takes their place.
QPointer<QTranslator>& ProgramTexts()
{
    static QPointer<QTranslator> translator;
    return translator;
}
TDialogLanguage Current = TDialogLanguage::German;

QPointer<QTranslator>& QtTexts()
{
    static QPointer<QTranslator> translator;
    return translator;
}

void Remove(QPointer<QTranslator>& translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

bool Install(QPointer<QTranslator>& slot, const QString& file, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file, folder)) {
        delete translator;
        return false;
    }
    slot = translator;
    return QCoreApplication::installTranslator(translator);
}

} // namespace

TDialogLanguage DialogLanguage(const QString& languageText, const QStringList& uiLanguages)
{
    if (languageText == GermanWord)
        return TDialogLanguage::German;
    if (languageText == EnglishWord)
        return TDialogLanguage::English;
    const bool english = !uiLanguages.isEmpty() && uiLanguages.constFirst().startsWith(u"en");
    return english ? TDialogLanguage::English : TDialogLanguage::German;
}

TDialogLanguage CurrentDialogLanguage()
{
    return Current;
}

QString LanguageText(TDialogLanguage language)
{
    return language == TDialogLanguage::English ? QString(EnglishWord) : QString(GermanWord);
}

bool UseDialogLanguage(TDialogLanguage language)
{
    Remove(ProgramTexts());
    Remove(QtTexts());
    Current = language;
    const bool english = language == TDialogLanguage::English;
    // The program's texts are built in; a missing one is a broken build, not a missing package.
    if (english && !Install(ProgramTexts(), QStringLiteral(":/translations/vexa_en.qm"), QString()))
        qFatal("The English texts are not built into the program");
    const bool qtTexts =
        Install(QtTexts(), english ? QStringLiteral("qtbase_en") : QStringLiteral("qtbase_de"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt posts the news to every window; they take it now, so the switch is done when this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return qtTexts;
}

} // namespace vexa
