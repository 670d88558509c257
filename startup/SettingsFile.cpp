#include "startup/SettingsFile.h"
#include "link/FileAccess.h"
#include "startup/PortName.h"
#include "startup/StartupConstants.h"
#include "startup/StartupValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>

namespace vexa {

namespace {

QString CutText(const QString& text)
{
    qsizetype length = std::min(text.size(), startup::SettingsTextLength);
    // Never leave half of a surrogate pair behind; it would be written back as garbage.
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// A hand-edited value with a comma comes back from the INI reader as a list; keep it as one text.
QString ReadText(const QSettings& settings, QLatin1StringView key, const QString& fallback)
{
    const QVariant value = settings.value(key, fallback);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1StringView(", "));
    return value.toString();
}

// A hand-edited file of a few lines; anything larger is no settings file.
constexpr qint64 SettingsSizeLimit = 64 * 1024;

// Whether bytes hold what settings does. Read under a name of their own: QSettings keeps the values of a
// file it has written and would not read that file again.
bool ReadsAs(const QByteArray& bytes, const QSettings& settings, const QString& checkPath)
{
    QString error;
    if (!WriteWholeFile(checkPath, bytes, error))
        return false;
    const QSettings check(checkPath, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    return check.allKeys() == keys && std::all_of(keys.begin(), keys.end(), [&](const QString& key) {
               return check.value(key) == settings.value(key);
           });
}

// A build tree has CMake's cache at its top. Only there is a new file made beside the executable: the
// folder of an installed program may well be writable (root runs it), and /usr/bin is no place for it.
bool InBuildTree(const QString& folder)
{
    for (QDir dir(folder);;) {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return true;
        if (!dir.cdUp())
            return false;
    }
}

} // namespace

QString SettingsFilePath(const QString& executablePath)
{
    const QFileInfo info(executablePath);
    QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return info.absoluteDir().absoluteFilePath(name + startup::SettingsSuffix);
}

QString SettingsFileLocation(const QString& executablePath, const QString& configFolder)
{
    const QFileInfo beside(SettingsFilePath(executablePath));
    if (beside.exists() || InBuildTree(beside.absolutePath()))
        return beside.absoluteFilePath();
    return QDir(configFolder).absoluteFilePath(beside.fileName());
}

QString SettingsFileLocation(const QString& executablePath)
{
    return SettingsFileLocation(executablePath,
                                QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

int32_t ProfileInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        magnitude = std::min(limit, magnitude * 10 + (text.at(i).unicode() - u'0'));
    const int64_t value = negative ? -magnitude : std::min(magnitude, limit - 1);
    return int32_t(value);
}

bool LoadSettings(TStartupValues& values, const QString& settingsPath)
{
    // QSettings takes a file it cannot read for an empty one; the save at close would then fail.
    if (QFileInfo::exists(settingsPath)) {
        QFile file(settingsPath);
        if (!QFileInfo(settingsPath).isFile() || !file.open(QIODevice::ReadOnly))
            return false;
    }
    // Only read, so the settings object has nothing to write back when it goes.
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.beginGroup(startup::SettingsGroup);
    values.PortName = NormalizePortName(ReadText(settings, startup::KeyPort, startup::DefaultPort));
    values.CurrencyText = CutText(ReadText(settings, startup::KeyCurrency, startup::DefaultCurrency));
    values.LanguageText = CutText(ReadText(settings, startup::KeyLanguage, startup::DefaultLanguage));
    values.RefreshIndex =
        ProfileInt(ReadText(settings, startup::KeyRefresh, QString::number(startup::DefaultRefresh)));
    return true;
}

void SaveSettings(const TStartupValues& values, const TSettingsWriter& write)
{
    (void)(write(startup::KeyPort, values.PortName) && write(startup::KeyCurrency, values.CurrencyText) &&
           write(startup::KeyLanguage, values.LanguageText) &&
           write(startup::KeyRefresh, QString::number(values.RefreshIndex)));
}

void SaveSettings(const TStartupValues& values, const QString& settingsPath)
{
    // QSettings writes through a buffered QSaveFile, which on a full disk can report a cut file as
    // written and put it in place of the old one. So it edits a copy in a folder of its own; each save
    // there is read back whole and compared, and only then written over the settings file, checked.
    QString error;
    const std::optional<QByteArray> old = ReadRegularFile(settingsPath, SettingsSizeLimit, error);
    const QTemporaryDir work;
    const QString copy = work.filePath(QStringLiteral("edited.ini"));
    // A file that cannot be read is not replaced; the user's configuration folder may not exist yet.
    if ((!old && QFileInfo(settingsPath).exists()) || !work.isValid() ||
        !WriteWholeFile(copy, old.value_or(QByteArray()), error) ||
        !QDir().mkpath(QFileInfo(settingsPath).absolutePath()))
        return;
    QSettings settings(copy, QSettings::IniFormat);
    int checks = 0;
    // Each write goes to the file at once, so a failure is seen where it happens and stops the rest.
    SaveSettings(values, [&](const QString& key, const QString& value) {
        settings.setValue(QString(startup::SettingsGroup) + u'/' + key, value);
        settings.sync();
        const std::optional<QByteArray> written = ReadRegularFile(copy, SettingsSizeLimit, error);
        // A damaged old file reads as a format error: it is replaced all the same.
        return settings.status() != QSettings::AccessError && written &&
               ReadsAs(*written, settings, work.filePath(QStringLiteral("check-%1.ini").arg(++checks))) &&
               WriteWholeFile(settingsPath, *written, error);
    });
}

} // namespace vexa
