#pragma once
// The language of the window's texts: German, the program's own, or English. The choice is stored in
// the settings file by its German word; without one the desktop's language decides.
#include <QString>
#include <QStringList>

namespace vexa {

enum class TDialogLanguage
{
    German, // the first item of the language list
    English,
};

// The stored word ("deutsch", "englisch") decides; any other text, an empty one too, leaves it to the
// desktop's languages in order of preference: English for the first when it is an English one.
TDialogLanguage DialogLanguage(const QString& languageText, const QStringList& uiLanguages);
// The word the settings file keeps for a language.
QString LanguageText(TDialogLanguage language);

// Puts the program's and Qt's own texts of a language into the running application, in place of those
// put there before; every widget has taken the change when it returns. German needs no program texts, as they
// are written in German; false when Qt's texts of the language are not installed on this system.
bool UseDialogLanguage(TDialogLanguage language);
// The language put in last; German, the texts as written, before any.
TDialogLanguage CurrentDialogLanguage();

} // namespace vexa
