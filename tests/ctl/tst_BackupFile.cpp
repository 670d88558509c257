// The backup file: what a restore accepts, in which order it writes, and who may read a file with a secret.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ctl/BackupFile.h"

using namespace vexa;

namespace {

// JSON written with single quotes, so the tests read without escapes.
QByteArray Q(const char* text)
{
    // Only the quote characters change, so an escaped \' in the C string becomes an escaped double
    // quote inside a JSON string.
    return QByteArray(text).replace('\'', '"');
}

// An opened object holding the header fields; each row appends its own members and the closing
// brace.
const QByteArray Head = Q("{'format': 'vexactl backup', 'version': 1, 'created': '2026-12-12T20:00:00Z', ");

} // namespace

class TstBackupFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;

    // Every call writes the same backup.json, truncating whatever an earlier row left.
    QString Write(const QByteArray& bytes)
    {
        const QString path = m_Dir.filePath("backup.json");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

private slots:
    void badFilesNameThePlace_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("place"); // part of the message
        QTest::newRow("empty") << QByteArray() << "backup.json:1:1: damaged or truncated";
        QTest::newRow("truncated") << Head + Q("'values': {'port1.msn': '47") << "backup.json:1:";
        QTest::newRow("second line") << QByteArray("{\n  \"format\" \"x\"}") << "backup.json:2:";
        // Valid JSON without the format marker, or not an object at all, is refused as foreign.
        QTest::newRow("foreign") << QByteArray(Q("{'name': 'something else'}")) << "not a vexactl backup";
        QTest::newRow("array") << QByteArray("[1, 2]") << "not a vexactl backup";
        // A version above 1 is refused even when the values are well formed.
        QTest::newRow("newer") << QByteArray(Q("{'format': 'vexactl backup', 'version': 2, 'values': {}}"))
                               << "format version 2 is newer";
        // The version must be a JSON number; the text "1" is refused.
        QTest::newRow("version text") << QByteArray(Q("{'format': 'vexactl backup', 'version': '1'}"))
                                      << "version: not a format version";
        QTest::newRow("no values") << Head + Q("'device': {}}") << "values: missing";
        QTest::newRow("unknown key") << Head + Q("'values': {'port9.msn': '1'}}")
                                     << "values.port9.msn: unknown key";
        // Values must be JSON strings; a number is refused even though its digits would make a
        // valid own number.
        QTest::newRow("number") << Head + Q("'values': {'port1.msn': 4711}}")
                                << "values.port1.msn: the value must";
        QTest::newRow("charge sum") << Head + Q("'values': {'port1.charges': '0,00'}}")
                                    << "values.port1.charges: not";
        // After Q the value reads a\"b in JSON, so it holds a real double quote, and the reader
        // refuses that.
        QTest::newRow("quote") << Head + Q("'values': {'port3.msn': 'a\\'b'}}")
                               << "values.port3.msn: the value holds a double quote";
        QTest::newRow("flag") << Head + Q("'values': {'lcd.call_list': 'on'}}")
                              << "values.lcd.call_list: takes 0";
        // A readable name and the device code of the same key collide. Column 108 is the opening
        // quote of the second key, 99911/1: Head takes 78 characters and the values member up to
        // the first pair's comma and blank takes 29 more.
        QTest::newRow("name and code")
            << Head + Q("'values': {'port1.msn': '1', '99911/1': '2'}}")
            << "backup.json:1:108: values.99911/1: the same setting is given twice";
        QTest::newRow("name twice") << Head + Q("'values': {'port1.msn': '1',\n 'port1.msn': '2'}}")
                                    << "backup.json:2:2: values.port1.msn: the same setting is given twice";
    }
    void badFilesNameThePlace()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, place);
        QString error;
        // ReadBackupFile returns an empty optional on failure and leaves the message in error.
        QVERIFY(!ReadBackupFile(Write(bytes), error));
        QVERIFY2(error.contains(place), qPrintable(error));
    }

    void missingFileIsBad()
    {
        QString error;
        QVERIFY(!ReadBackupFile(m_Dir.filePath("nowhere.json"), error));
        QVERIFY(error.contains("nowhere.json: cannot be read"));
    }

    // Own numbers before the forwarding that names them, whatever order the file has.
    void restoreOrder()
    {
        QString error;
        const std::optional<TBackup> backup =
            ReadBackupFile(Write(Head + Q("'values': {'forward.4711.external': '1', 'lcd.call_list': '0', "
                                          "'forward.4711.external_target': '030', 'port1.msn': '4711'}}")),
                           error);
        QVERIFY2(backup, qPrintable(error));
        QStringList order;
        // Values come out in the order a restore writes them, not in the file's order.
        for (const auto& [key, value] : backup->Values)
            order.append(key.Name() + '=' + value);
        // The lcd flag falls between the own number and the forwarding, and the target comes
        // before the switch of the same forwarding.
        QCOMPARE(order, QStringList({"port1.msn=4711", "lcd.call_list=0", "forward.4711.external_target=030",
                                     "forward.4711.external=1"}));
    }

    void writtenFileReadsBackAndKeepsSecretsPrivate()
    {
        // A creation time, a device description and two values, one of them the code word.
        const TBackup backup{"2026-12-12T20:00:00Z",
                             QJsonObject{{"model", "Quorvan"}},
                             {{*ResolveKey("port1.msn"), "4711"}, {*ResolveKey("remote.code_word"), "1234"}}};
        const QString open = m_Dir.filePath("open.json");
        const QString secret = m_Dir.filePath("secret.json");
        QFile(secret).open(QIODevice::WriteOnly); // an existing file narrows too
        // The file is first made readable by others, so the later check shows that the write takes
        // permissions away from an existing file.
        QFile(secret).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ReadOther);
        QString error;
        // The third argument marks the content as holding a secret; only the secret file's
        // permissions are checked.
        QVERIFY(WriteBackupFile(open, BackupJson(backup), false, error));
        QVERIFY(WriteBackupFile(secret, BackupJson(backup), true, error));
        // No group or other bit may remain after a secret write.
        QCOMPARE(QFile(secret).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        // Reading the narrowed file back gives the same values, device and creation time.
        const std::optional<TBackup> read = ReadBackupFile(secret, error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(read->Values, backup.Values);
        QCOMPARE(read->Device, backup.Device);
        QCOMPARE(read->Created, backup.Created);
    }
};

// These file checks need no application object.
QTEST_APPLESS_MAIN(TstBackupFile)
#include "tst_BackupFile.moc"
