/*
 * Tests the settings-file functions: building the file's path from the executable's, parsing
 * integers, loading, saving, and choosing where the file lives. Before each case, init gives it
 * its own INI path inside one shared temporary folder. Most cases write raw bytes with WriteAll,
 * call LoadSettings or SaveSettings, and check the values or the bytes read back with ReadAll or
 * QSettings. Checks that depend on file permissions run through Unprivileged, in a forked child
 * that is not root.
 */
#include "startup/SettingsFile.h"
#include "startup/StartupValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <grp.h>
#include <limits>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vexa;

namespace {

// A file that cannot be opened reads as an empty array, so a missing file and an empty one look
// the same here.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY returns from this helper only, so a failed open is recorded but the calling test
    // goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs check in a child process without root's privileges (as nobody when the test runs as root), where
// root, who reads and writes anything, would hide what a user meets. The child works in a folder of its
// own, as the test's folder is the test's user's.
bool Unprivileged(const std::function<bool(const QString& folder)>& check)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Privileges are dropped only when the effective user is root; an ordinary user already
        // meets the permission checks.
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            // The order matters: setgroups and setgid need root, so they must run before setuid
            // gives it up. Exit code 2 tells a failed drop apart from a failed check (1).
            if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                ::_exit(2);
        }
        bool passed = false;
        {
            // The inner scope removes the temporary folder before _exit, which runs no
            // destructors.
            QTemporaryDir dir;
            passed = dir.isValid() && check(dir.path());
        }
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    // True only if the fork worked (child > 0), the child was reaped and it exited normally with
    // 0; a crash or signal counts as failure.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

class TSettingsFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void path_data();
    void path();
    void profileInt_data();
    void profileInt();
    void load_data();
    void load();
    void loadNeverWrites();
    void roundTrip();
    void saveWritesOnlyTheFourKeys();
    void saveOverGarbage_data();
    void saveOverGarbage();
    void saveStopsAtFirstFailure_data();
    void saveStopsAtFirstFailure();
    void saveIntoUnwritablePlace();
    void unreadable_data();
    void unreadable();
    void location_data();
    void location();
    void saveMakesTheConfigFolder();

private:
    // Shared by every case, so all per-case INI files sit in one folder that lives as long as the
    // test object.
    QTemporaryDir m_Dir;
    QString m_Ini;
};

// Runs before every data row. For example, path with the row "no extension" gets "<dir>/path-no
// extension.INI".
void TSettingsFileTest::init()
{
    QVERIFY(m_Dir.isValid());
    // One file per case: QSettings caches parsed files by path within a process.
    m_Ini = m_Dir.filePath(
        QStringLiteral("%1-%2.INI").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
}

// An extension after the last dot of the file name is replaced by ".INI", and a name without one
// gets ".INI" appended. A dot in a folder name, as in v1.2, does not count as an extension. A
// relative path is resolved against the current folder.
void TSettingsFileTest::path_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("settings");

    QTest::newRow("no extension") << "/opt/vexa/build/vexa"
                                  << "/opt/vexa/build/vexa.INI";
    QTest::newRow("extension replaced") << "/opt/vexa/VEXA.EXE"
                                        << "/opt/vexa/VEXA.INI";
    QTest::newRow("dot in a folder") << "/opt/v1.2/vexa"
                                     << "/opt/v1.2/vexa.INI";
    QTest::newRow("renamed") << "/home/u/telefon"
                             << "/home/u/telefon.INI";
    QTest::newRow("relative made full") << "build/vexa" << QDir::current().absoluteFilePath("build/vexa.INI");
}

void TSettingsFileTest::path()
{
    QFETCH(QString, executable);
    QFETCH(QString, settings);
    QCOMPARE(SettingsFilePath(executable), settings);
}

// The rows describe the parsing rules: optional leading blanks, an optional sign, then digits up
// to the first other character. No digits gives 0, and values beyond the int32 range are clamped
// to its ends.
void TSettingsFileTest::profileInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("garbage") << "abc" << 0;
    QTest::newRow("plain") << "9" << 9;
    QTest::newRow("blanks before") << "  3" << 3;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("plus") << "+4" << 4;
    QTest::newRow("stops at letter") << "7x" << 7;
    QTest::newRow("too big") << "99999999999" << std::numeric_limits<int32_t>::max();
    QTest::newRow("too small") << "-99999999999" << std::numeric_limits<int32_t>::min();
}

void TSettingsFileTest::profileInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(ProfileInt(text), value);
}

void TSettingsFileTest::load_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("refresh");

    const QByteArray fifty = "/dev/serial/by-id/usb-0403_6001-if00-port0-abcdefg";
    const QString emoji = QStringLiteral("\U0001F4B6");
    const QString thirtyEight(38, u'x');

    // With no file, the defaults are COM2, Pf, deutsch and 0, and LoadSettings still returns true.
    QTest::newRow("no file") << QByteArray() << "COM2"
                             << "Pf"
                             << "deutsch" << 0;
    QTest::newRow("empty file") << QByteArray("") << "COM2"
                                << "Pf"
                                << "deutsch" << 0;
    // Keys count only inside the [VEXA] section.
    QTest::newRow("other section") << QByteArray("[OTHER]\nPORT=COM7\n") << "COM2"
                                   << "Pf"
                                   << "deutsch" << 0;
    QTest::newRow("all keys") << QByteArray("[VEXA]\nPORT=COM4\nCURRENCY=DM\nLANGUAGE=englisch\nREFRESH=9\n")
                              << "COM4"
                              << "DM"
                              << "englisch" << 9;
    // A stable device path is longer than the cut; cut, it would never open.
    QTest::newRow("50-character port whole, currency cut")
        << QByteArray("[VEXA]\nPORT=" + fifty + "\nCURRENCY=" + fifty + "\n") << QString::fromLatin1(fifty)
        << QString::fromLatin1(fifty.left(39)) << "deutsch" << 0;
    QTest::newRow("refresh garbage") << QByteArray("[VEXA]\nREFRESH=abc\n") << "COM2"
                                     << "Pf"
                                     << "deutsch" << 0;
    // REFRESH is not range-checked on load: -3 stays -3.
    QTest::newRow("refresh out of range kept") << QByteArray("[VEXA]\nREFRESH=-3\n") << "COM2"
                                               << "Pf"
                                               << "deutsch" << -3;
    // A lower-case com3 is stored back as COM3.
    QTest::newRow("hand-typed com") << QByteArray("[VEXA]\nPORT=com3\n") << "COM3"
                                    << "Pf"
                                    << "deutsch" << 0;
    QTest::newRow("utf-8") << QByteArray("[VEXA]\nCURRENCY=\xc3\x96re\n") << "COM2"
                           << "\u00d6re"
                           << "deutsch" << 0;
    // The comma stays part of the one value and does not split it into a list.
    QTest::newRow("comma kept") << QByteArray("[VEXA]\nCURRENCY=EUR, Cent\n") << "COM2"
                                << "EUR, Cent"
                                << "deutsch" << 0;
    // The emoji lies outside the BMP, so UTF-16 stores it as a surrogate pair. The 38 x's plus one
    // pair make 40 units, past the 39-unit cut, so the whole pair is dropped rather than split,
    // leaving the 38 x's.
    QTest::newRow("cut keeps pairs whole")
        << QByteArray("[VEXA]\nLANGUAGE=" + (thirtyEight + emoji + emoji).toUtf8() + "\n") << "COM2"
        << "Pf" << thirtyEight << 0;
    // Unparseable bytes still load successfully, with every value at its default.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[\x01=\n\x80\x81]]]==\x00", 16) << "COM2"
                                    << "Pf"
                                    << "deutsch" << 0;
}

void TSettingsFileTest::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, port);
    QFETCH(QString, currency);
    QFETCH(QString, language);
    QFETCH(int, refresh);

    // A null array writes no file at all, which tests the missing-file path. An empty array writes
    // an empty file.
    if (!content.isNull())
        WriteAll(m_Ini, content);
    TStartupValues values;
    QVERIFY(LoadSettings(values, m_Ini));
    QCOMPARE(values.PortName, port);
    QCOMPARE(values.CurrencyText, currency);
    QCOMPARE(values.LanguageText, language);
    QCOMPARE(values.RefreshIndex, refresh);
}

// A fatal end skips the save step, so loading alone must leave the file exactly as it was.
void TSettingsFileTest::loadNeverWrites()
{
    TStartupValues values;
    // Loading a missing file must not create it.
    LoadSettings(values, m_Ini);
    QVERIFY(!QFile::exists(m_Ini));

    // The content holds things a rewrite would change: a comment, blanks around "=", an
    // unparseable value, an unknown key and a second section.
    const QByteArray content = "; hand-written\n[VEXA]\nPORT = com1\nREFRESH=abc\nOTHER=1\n[X]\ny=2\n";
    WriteAll(m_Ini, content);
    // The modification time is compared as well, since rewriting the same bytes would still change
    // it.
    const QDateTime before = QFileInfo(m_Ini).lastModified();
    LoadSettings(values, m_Ini);
    QCOMPARE(ReadAll(m_Ini), content);
    QCOMPARE(QFileInfo(m_Ini).lastModified(), before);
}

void TSettingsFileTest::roundTrip()
{
    TStartupValues saved;
    saved.PortName = QStringLiteral("/dev/ttyUSB0");
    // The currency holds quotes, a semicolon, an equals sign, a comma and an @. All of them must
    // survive being written and read back.
    saved.CurrencyText = QStringLiteral("\"\u20ac\"; =, @x");
    saved.LanguageText = QStringLiteral("englisch");
    saved.RefreshIndex = 4;
    SaveSettings(saved, m_Ini);

    TStartupValues loaded;
    LoadSettings(loaded, m_Ini);
    QCOMPARE(loaded.PortName, saved.PortName);
    QCOMPARE(loaded.CurrencyText, saved.CurrencyText);
    QCOMPARE(loaded.LanguageText, saved.LanguageText);
    QCOMPARE(loaded.RefreshIndex, saved.RefreshIndex);
}

void TSettingsFileTest::saveWritesOnlyTheFourKeys()
{
    WriteAll(m_Ini, "[VEXA]\nPORT=COM1\n");
    TStartupValues values;
    values.PortName = QStringLiteral("COM3");
    values.CurrencyText = QStringLiteral("DM");
    values.LanguageText = QStringLiteral("deutsch");
    values.RefreshIndex = 9;
    values.TraceEnabled = true;
    values.ResetAtStart = true;
    SaveSettings(values, m_Ini);

    const QByteArray written = ReadAll(m_Ini);
    // The raw text is checked too, so values must be written unquoted as KEY=value lines.
    QVERIFY2(written.contains("REFRESH=9\n"), written.constData());
    QVERIFY2(written.contains("PORT=COM3\n"), written.constData());
    QSettings settings(m_Ini, QSettings::IniFormat);
    QCOMPARE(settings.childGroups(), QStringList{"VEXA"});
    settings.beginGroup("VEXA");
    QCOMPARE(settings.childKeys(), (QStringList{"CURRENCY", "LANGUAGE", "PORT", "REFRESH"}));
}

// A damaged file must not keep the program from storing its settings ever again.
void TSettingsFileTest::saveOverGarbage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("broken section header") << QByteArray("[VEXA\nPORT=COM4\n");
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01=\n\x80\x81]]]==\x00", 16);
}

void TSettingsFileTest::saveOverGarbage()
{
    QFETCH(QByteArray, content);
    WriteAll(m_Ini, content);
    TStartupValues values;
    LoadSettings(values, m_Ini);
    values.PortName = QStringLiteral("COM9");
    values.RefreshIndex = 5;
    SaveSettings(values, m_Ini);

    TStartupValues loaded;
    LoadSettings(loaded, m_Ini);
    QCOMPARE(loaded.PortName, QStringLiteral("COM9"));
    // Loading the damaged file gave the default currency, and saving stores that default.
    QCOMPARE(loaded.CurrencyText, QStringLiteral("Pf"));
    QCOMPARE(loaded.RefreshIndex, 5);
}

void TSettingsFileTest::saveStopsAtFirstFailure_data()
{
    QTest::addColumn<int>("failingWrite"); // 0: none fails
    QTest::addColumn<QStringList>("attempted");

    // The writes go in this order: PORT, CURRENCY, LANGUAGE, REFRESH.
    const QStringList all{"PORT=COM1", "CURRENCY=Pf", "LANGUAGE=deutsch", "REFRESH=2"};
    QTest::newRow("all succeed") << 0 << all;
    QTest::newRow("first fails") << 1 << all.mid(0, 1);
    QTest::newRow("second fails") << 2 << all.mid(0, 2);
    // The list equals the "all succeed" row; this row shows that a failure on the last write tries
    // nothing more.
    QTest::newRow("last fails") << 4 << all;
}

void TSettingsFileTest::saveStopsAtFirstFailure()
{
    QFETCH(int, failingWrite);
    QFETCH(QStringList, attempted);

    TStartupValues values;
    values.PortName = QStringLiteral("COM1");
    values.CurrencyText = QStringLiteral("Pf");
    values.LanguageText = QStringLiteral("deutsch");
    values.RefreshIndex = 2;
    QStringList writes;
    SaveSettings(values, [&](const QString& key, const QString& value) {
        writes << key + u'=' + value;
        // The append comes first, so the count is 1 on the first call. With failingWrite 2, the
        // second call returns false and the list holds two entries. With 0, the count never
        // matches.
        return writes.size() != failingWrite;
    });
    QCOMPARE(writes, attempted);
}

void TSettingsFileTest::saveIntoUnwritablePlace()
{
    // A regular file is then used as a folder in the INI path, so neither the folder nor the file
    // can be created.
    const QString blocker = m_Dir.filePath(QStringLiteral("file"));
    WriteAll(blocker, "x");
    const QString ini = blocker + QStringLiteral("/vexa.INI");
    TStartupValues values;
    LoadSettings(values, ini);
    SaveSettings(values, ini);
    QVERIFY(!QFile::exists(ini));
    // The blocking file must not be replaced or truncated by the failed save.
    QCOMPARE(ReadAll(blocker), QByteArray("x"));
}

void TSettingsFileTest::unreadable_data()
{
    QTest::addColumn<bool>("folder"); // a folder of that name, or a file without read permission
    QTest::newRow("folder") << true;
    QTest::newRow("no permission") << false;
}

void TSettingsFileTest::unreadable()
{
    QFETCH(bool, folder);
    if (folder) {
        // A folder in the file's place makes LoadSettings return false, unlike a missing file,
        // which returns true.
        QVERIFY(QDir().mkdir(m_Ini));
        TStartupValues values;
        QVERIFY(!LoadSettings(values, m_Ini));
        return;
    }
    // This runs in the non-root child, because root could still read a write-only file.
    const auto refused = [](const QString& dir) {
        const QString ini = dir + QStringLiteral("/vexa.INI");
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly) || file.write("[VEXA]\nPORT=COM4\n") < 0)
            return false;
        file.close();
        TStartupValues values;
        // With only the owner's write bit left, opening for reading fails.
        return QFile::setPermissions(ini, QFile::WriteOwner) && !LoadSettings(values, ini);
    };
    QVERIFY(Unprivileged(refused));
}

void TSettingsFileTest::location_data()
{
    QTest::addColumn<QString>("folder"); // the executable's folder, below the test's own
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("beside");

    // Only a build tree marker, or a file already next to the program, puts the file beside the
    // executable. Every other row expects the config folder.
    QTest::newRow("build tree") << "build/programs" << true << false << true;
    QTest::newRow("writable, outside a build tree") << "usr/bin" << true << false << false;
    QTest::newRow("folder gone") << "" << true << false << false;
    QTest::newRow("installed") << "bin" << false << false << false;
    QTest::newRow("file put beside an installed program") << "bin" << false << true << true;
}

void TSettingsFileTest::location()
{
    QFETCH(QString, folder);
    QFETCH(bool, writable);
    QFETCH(bool, fileThere);
    QFETCH(bool, beside);
    const auto chosenAsExpected = [&](const QString& dir) {
        // An empty folder name gives "/gone/bin", which is never created, so the executable's
        // folder does not exist.
        const QString exeFolder = dir + (folder.isEmpty() ? QStringLiteral("/gone/bin") : u'/' + folder);
        const QString config = dir + QStringLiteral("/config");
        if (!folder.isEmpty() && !QDir().mkpath(exeFolder))
            return false;
        // A CMakeCache.txt in dir/build, two levels above the executable for "build/programs",
        // marks a build tree.
        if (folder.startsWith(QStringLiteral("build/")) &&
            !QFile(dir + QStringLiteral("/build/CMakeCache.txt")).open(QIODevice::WriteOnly))
            return false;
        if (fileThere && !QFile(exeFolder + QStringLiteral("/vexa.INI")).open(QIODevice::WriteOnly))
            return false;
        // Read and execute without write makes the folder unwritable, but only for a non-root
        // user, which is why this runs through Unprivileged.
        if (!writable && !QFile::setPermissions(exeFolder, QFile::ReadOwner | QFile::ExeOwner))
            return false;
        const QString chosen = SettingsFileLocation(exeFolder + QStringLiteral("/vexa"), config);
        // Write permission is restored before the comparison, so the temporary folder can still be
        // removed whatever the outcome.
        QFile::setPermissions(exeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (chosen == (beside ? exeFolder : config) + QStringLiteral("/vexa.INI"))
            return true;
        qWarning("chose %s", qPrintable(chosen));
        return false;
    };
    QVERIFY(Unprivileged(chosenAsExpected));
}

void TSettingsFileTest::saveMakesTheConfigFolder()
{
    // None of home, .config or vexa exists yet, so saving must create the whole folder chain.
    const QString ini = m_Dir.filePath(QStringLiteral("home/.config/vexa/vexa.INI"));
    TStartupValues values;
    values.PortName = QStringLiteral("COM3");
    SaveSettings(values, ini);
    TStartupValues loaded;
    QVERIFY(LoadSettings(loaded, ini));
    QCOMPARE(loaded.PortName, QStringLiteral("COM3"));
}

QTEST_GUILESS_MAIN(TSettingsFileTest)
#include "tst_SettingsFile.moc"
