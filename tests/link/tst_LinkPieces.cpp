// The link's pure pieces, fed with texts and bytes; no port involved.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/file.h>

#include "link/AnswerMatch.h"
#include "link/Cp850.h"
#include "link/DeviceSettings.h"
#include "link/FirmwareImage.h"
#include "link/LineAssembler.h"
#include "link/LinkMessages.h"
#include "link/LinkTiming.h"
#include "link/ParamTable.h"
#include "link/RateRange.h"
#include "link/RequestText.h"
#include "link/TraceFile.h"

using namespace vexa;

namespace {

// Feeds one read and collects every line it completes.
void Feed(TLineAssembler& lines, const QByteArray& read, QStringList& out)
{
    // Each completed line is copied out and BeginLine starts the next one. An unfinished tail
    // stays in the assembler for the next Feed.
    lines.Fill(read.constData(), static_cast<std::size_t>(read.size()));
    while (lines.Assemble()) {
        out << QString::fromLatin1(lines.CurLine().data(), static_cast<qsizetype>(lines.CurLine().size()));
        lines.BeginLine();
    }
}

// Feeds each chunk as one read and collects every complete line.
QStringList Assemble(const QList<QByteArray>& reads)
{
    TLineAssembler lines;
    // Reset and BeginLine run once, so every later read continues the same line state.
    lines.Reset();
    QStringList out;
    lines.BeginLine();
    for (const QByteArray& read : reads)
        Feed(lines, read, out);
    return out;
}

// Steps as the worker takes them: "r" and bytes a read, "d" and bytes what the input flush threw
// away, "x" a request's start.
QStringList Steps(const QList<QByteArray>& steps)
{
    // This starts from a default-built assembler and never calls BeginLine directly; only an "x"
    // step calls Reset.
    TLineAssembler lines;
    QStringList out;
    for (const QByteArray& step : steps) {
        // The first byte picks the step and the rest are its bytes. Any step that starts with
        // neither r nor d counts as a request's start.
        const QByteArray bytes = step.mid(1);
        if (step.startsWith('r'))
            Feed(lines, bytes, out);
        else if (step.startsWith('d'))
            lines.Drop(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        else
            lines.Reset();
    }
    return out;
}

} // namespace

class TstLinkPieces : public QObject
{
    Q_OBJECT

private slots:
    void rateRange_data()
    {
        QTest::addColumn<uint>("minRate");
        QTest::addColumn<uint>("maxRate");
        QTest::addColumn<uint>("minIndex");
        QTest::addColumn<uint>("maxIndex");
        QTest::newRow("110..115200") << 110u << 115200u << 1u << 10u;
        QTest::newRow("max above the table") << 50u << 345600u << 1u << 11u;
        QTest::newRow("max 19200") << 50u << 19200u << 1u << 7u;
        QTest::newRow("limits between entries") << 1000u << 50000u << 2u << 8u;
        // A maximum below every table rate still gives index 1 for both ends, so the range is
        // never empty.
        QTest::newRow("even 300 too fast") << 50u << 200u << 1u << 1u;
    }
    void rateRange()
    {
        QFETCH(uint, minRate);
        QFETCH(uint, maxRate);
        QFETCH(uint, minIndex);
        QFETCH(uint, maxIndex);
        const TRateRange range = ComputeRateRange(minRate, maxRate);
        QCOMPARE(range.MinRateIndex, minIndex);
        QCOMPARE(range.MaxRateIndex, maxIndex);
    }

    void selectRate_data()
    {
        QTest::addColumn<uint>("rate");
        QTest::addColumn<uint>("maxIndex");
        QTest::addColumn<uint>("index");
        // A table rate inside the range gives its own index. A rate above the range's top, or one
        // not in the table, gives the top index: 38400 with top 7 gives 7, and 12345 with top 11
        // gives 11.
        QTest::newRow("usable") << 57600u << 11u << 9u;
        QTest::newRow("above the port's limit falls back to the highest") << 38400u << 7u << 7u;
        QTest::newRow("not a table rate") << 12345u << 11u << 11u;
        QTest::newRow("restart rate") << 9600u << 11u << 6u;
    }
    void selectRate()
    {
        QFETCH(uint, rate);
        QFETCH(uint, maxIndex);
        QFETCH(uint, index);
        QCOMPARE(SelectRateIndex(rate, TRateRange{1, maxIndex}), index);
    }

    void requestText_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QByteArray>("arg");
        QTest::addColumn<QByteArray>("value");
        // A null command means the builder returned no text at all. The refused column applies to
        // text that is built but flagged Refused.
        QTest::addColumn<QByteArray>("command"); // null: refused where it is queued, nothing built
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<bool>("refused");
        QTest::newRow("read 1000 (worked bytes)") << "read" << 1000 << QByteArray() << QByteArray()
                                                  << QByteArray::fromHex("41542648502239393131"
                                                                         "2F313F22")
                                                  << QByteArray::fromHex("393931312F313F3A") << false;
        // Tag 1036 has an alternate code. An empty value sends the alternate with no "="
        // (AT&HP"99901/1"), while "123" sends the main code with "=123". The prefix is always the
        // quoted body plus ":".
        QTest::newRow("write MSN empty deletes")
            << "write" << 1036 << QByteArray() << QByteArray() << QByteArray("AT&HP\"99901/1\"")
            << QByteArray("99901/1:") << false;
        QTest::newRow("write MSN 123")
            << "write" << 1036 << QByteArray() << QByteArray("123") << QByteArray("AT&HP\"99911/1=123\"")
            << QByteArray("99911/1=123:") << false;
        // Tag 1042 has no alternate, so an empty write keeps the "=" with nothing after it.
        QTest::newRow("write empty without alternate")
            << "write" << 1042 << QByteArray() << QByteArray() << QByteArray("AT&HP\"99919=\"")
            << QByteArray("99919=:") << false;
        // Tag 1054 has only an alternate code, so its write sends that code alone.
        QTest::newRow("all forwarding off") << "write" << 1054 << QByteArray() << QByteArray()
                                            << QByteArray("AT&HP\"99509\"") << QByteArray("99509:") << false;
        // For a switch, value "1" picks the main code and "0" the alternate. The argument is
        // appended after the code's slash.
        QTest::newRow("switch 1050 on")
            << "switch" << 1050 << QByteArray("0301234") << QByteArray("1")
            << QByteArray("AT&HP\"995001/0301234\"") << QByteArray("995001/0301234:") << false;
        QTest::newRow("switch 1050 off")
            << "switch" << 1050 << QByteArray("0301234") << QByteArray("0")
            << QByteArray("AT&HP\"995000/0301234\"") << QByteArray("995000/0301234:") << false;
        // Tag 1015 has no alternate, so turning it off still sends the main code.
        QTest::newRow("switch without alternate stays on")
            << "switch" << 1015 << QByteArray() << QByteArray("0") << QByteArray("AT&HP\"9952/1\"")
            << QByteArray("9952/1:") << false;
        // A command tag is looked up in CommandTable: 2007 gives AT&HX, entry 7, followed by the
        // argument. Command texts carry no prefix.
        QTest::newRow("rate change") << "command" << 2007 << QByteArray("38400") << QByteArray()
                                     << QByteArray("AT&HX38400") << QByteArray() << false;
        QTest::newRow("marker tag 0")
            << "command" << 0 << QByteArray() << QByteArray() << QByteArray("AT") << QByteArray() << false;
        // Tag 0 and a command tag past the table both give the bare AT entry, so neither is
        // rejected.
        QTest::newRow("command tag without table entry")
            << "command" << 2050 << QByteArray() << QByteArray() << QByteArray("AT") << QByteArray() << false;
        // Count for the length rule: AT&HP" is 6, 995002/ is 7, plus 12, then "=", 12 and the
        // closing quote, making 39. With a 20-character value it is 47. The refusal threshold
        // therefore lies between those two lengths.
        QTest::newRow("39 characters go out")
            << "write" << 1051 << QByteArray("123456789012") << QByteArray("123456789012")
            << QByteArray("AT&HP\"995002/123456789012=123456789012\"")
            << QByteArray("995002/123456789012=123456789012:") << false;
        QTest::newRow("47 characters refused")
            << "write" << 1051 << QByteArray("123456789012") << QByteArray("12345678901234567890")
            << QByteArray("AT&HP\"995002/123456789012=12345678901234567890\"")
            << QByteArray("995002/123456789012=12345678901234567890:") << true;
        // A quote, CR, LF, NUL, backspace, DEL or ESC in an argument or value keeps the text as
        // built but flags it Refused.
        QTest::newRow("quote in value")
            << "write" << 1038 << QByteArray() << QByteArray("1\"AT&F")
            << QByteArray("AT&HP\"99911/3=1\"AT&F\"") << QByteArray("99911/3=1\"AT&F:") << true;
        QTest::newRow("CR in argument")
            << "read" << 1051 << QByteArray("1\rAT&F") << QByteArray()
            << QByteArray("AT&HP\"995002/1\rAT&F?\"") << QByteArray("995002/1\rAT&F?:") << true;
        QTest::newRow("NUL in value")
            << "write" << 1042 << QByteArray() << QByteArray("0\0", 2) << QByteArray("AT&HP\"99919=0\0\"", 15)
            << QByteArray("99919=0\0:", 9) << true;
        QTest::newRow("LF in command argument") << "command" << 0 << QByteArray("\nATZ") << QByteArray()
                                                << QByteArray("AT\nATZ") << QByteArray() << true;
        // Tags outside 1000 to 1055 for parameters, or a switch on a command tag, get no text at
        // all.
        QTest::newRow("read below the table")
            << "read" << 999 << QByteArray() << QByteArray() << QByteArray() << QByteArray() << false;
        QTest::newRow("write above the table")
            << "write" << 1056 << QByteArray() << QByteArray("1") << QByteArray() << QByteArray() << false;
        QTest::newRow("switch with a command tag")
            << "switch" << 2005 << QByteArray() << QByteArray("1") << QByteArray() << QByteArray() << false;
        QTest::newRow("backspace in value")
            << "write" << 1038 << QByteArray() << QByteArray("12\b\bF")
            << QByteArray("AT&HP\"99911/3=12\b\bF\"") << QByteArray("99911/3=12\b\bF:") << true;
        QTest::newRow("DEL in argument")
            << "read" << 1051 << QByteArray("1\x7F") << QByteArray() << QByteArray("AT&HP\"995002/1\x7F?\"")
            << QByteArray("995002/1\x7F?:") << true;
        QTest::newRow("ESC in command argument") << "command" << 0 << QByteArray("\x1B") << QByteArray()
                                                 << QByteArray("AT\x1B") << QByteArray() << true;
        // Letters of code page 850 above 0x7F are ordinary characters, not control characters.
        QTest::newRow("umlaut of code page 850 in value")
            << "write" << 1038 << QByteArray() << QByteArray("B\x81ro")
            << QByteArray("AT&HP\"99911/3=B\x81ro\"") << QByteArray("99911/3=B\x81ro:") << false;
    }
    void requestText()
    {
        QFETCH(QString, op);
        QFETCH(int, tag);
        QFETCH(QByteArray, arg);
        QFETCH(QByteArray, value);
        const std::string a = arg.toStdString();
        const std::string v = value.toStdString();
        // The op column picks the builder. Anything else goes to SendCommandText, which takes no
        // value.
        const std::optional<TRequestText> text = op == "read"     ? ReadParamText(tag, a)
                                                 : op == "write"  ? WriteParamText(tag, a, v)
                                                 : op == "switch" ? SwitchParamText(tag, a, v)
                                                                  : SendCommandText(tag, a);
        QFETCH(QByteArray, command);
        // Text exists exactly when the row's command is non-null; rows without text end here.
        QCOMPARE(text.has_value(), !command.isNull());
        if (!text)
            return;
        QCOMPARE(QByteArray::fromStdString(text->Command), command);
        QFETCH(QByteArray, prefix);
        QCOMPARE(QByteArray::fromStdString(text->Prefix), prefix);
        QFETCH(bool, refused);
        QCOMPARE(text->Refused, refused);
    }

    void lineAssembly_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("lines");
        // CR and LF each end a line. The empty runs between them yield no line.
        QTest::newRow("CR LF runs end one line") << QList<QByteArray>{"\r\n\r\nOK\r\n"} << QStringList{"OK"};
        QTest::newRow("split reads") << QList<QByteArray>{"99", "11/1?", ":2\r", "\nO", "K\n"}
                                     << QStringList{"9911/1?:2", "OK"};
        QTest::newRow("LF alone and CR alone end lines")
            << QList<QByteArray>{"a\nb\rc\r"} << QStringList{"a", "b", "c"};
        QTest::newRow("unfinished line is not delivered")
            << QList<QByteArray>{"OK\r\npart"} << QStringList{"OK"};
        // 200 + 100 bytes: the line is cut at 255, and the remaining 45 become a line when the CR
        // arrives.
        QTest::newRow("300 bytes cut into 255 and 45")
            << QList<QByteArray>{QByteArray(200, 'x'), QByteArray(100, 'x') + "\r"}
            << QStringList{QString(255, 'x'), QString(45, 'x')};
        // A NUL is an ordinary byte inside a line.
        QTest::newRow("NUL bytes kept")
            << QList<QByteArray>{QByteArray("A\0B\r", 4)} << QStringList{QString::fromLatin1("A\0B", 3)};
    }
    void lineAssembly()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, lines);
        QCOMPARE(Assemble(reads), lines);
    }

    // A late reply still arriving when the next request starts: the tail of its cut line must not
    // pass for a line of its own, and a line that was not cut is taken whole.
    void cutLinesAreSkipped_data()
    {
        QTest::addColumn<QList<QByteArray>>("steps");
        QTest::addColumn<QStringList>("lines");
        // Trace: "OK" is delivered. The flush throws away CR LF and then "99", so a line was
        // begun. After the reset, "911/1?:712" is the tail of that cut line and is skipped. Only
        // the second "OK" follows.
        QTest::newRow("line cut by the flush")
            << QList<QByteArray>{"rOK\r\n", "d\r\n99", "x", "r911/1?:712\r\nOK\r\n"}
            << QStringList{"OK", "OK"};
        QTest::newRow("line cut in the buffer at a request's start")
            << QList<QByteArray>{"rOK\r\n99", "x", "r911/1?:712\r\nOK\r\n"} << QStringList{"OK", "OK"};
        QTest::newRow("line begun, then cut by a reset")
            << QList<QByteArray>{"rOK\r\n9911/1?:", "x", "r2\r\nOK\r\n"} << QStringList{"OK", "OK"};
        // Here the flush finishes the begun line with its own CR LF, so the next read starts clean
        // even without a reset.
        QTest::newRow("line begun, the flush ends at a line end")
            << QList<QByteArray>{"r99911/1?:7", "d12\r\n", "r9911/1?:2\r\n"} << QStringList{"9911/1?:2"};
        // The flush ended at a line end before the reset, so nothing is cut and every later line
        // is kept.
        QTest::newRow("flush ends at a line end")
            << QList<QByteArray>{"rOK\r\n", "djunk\r\n", "x", "r9911/1?:2\r\nOK\r\n"}
            << QStringList{"OK", "9911/1?:2", "OK"};
        // An LF right after a reset does not make the next text a cut tail, so "AT" is delivered.
        QTest::newRow("reset between CR and LF")
            << QList<QByteArray>{"rOK\r", "x", "r\nAT\r\nOK\r\n"} << QStringList{"OK", "AT", "OK"};
        // An empty flush changes nothing: "AT" after the reset still counts as a whole line.
        QTest::newRow("flush of nothing keeps the state")
            << QList<QByteArray>{"rOK\r\n", "d", "x", "rAT\r\n"} << QStringList{"OK", "AT"};
    }
    void cutLinesAreSkipped()
    {
        QFETCH(QList<QByteArray>, steps);
        QFETCH(QStringList, lines);
        QCOMPARE(Steps(steps), lines);
    }

    void prevLineFollowsLines()
    {
        TLineAssembler lines;
        lines.Reset();
        lines.BeginLine();
        lines.Fill("echo\rtext\r", 10);
        // Two lines come from one fill. After the second Assemble, PrevLine holds the first line;
        // MatchLine takes it as its previous line.
        QVERIFY(lines.Assemble());
        lines.BeginLine();
        QVERIFY(lines.Assemble());
        QCOMPARE(lines.CurLine(), "text");
        QCOMPARE(lines.PrevLine(), "echo");
    }

    void matchLine_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("answer");
        QTest::newRow("prefix then OK")
            << QByteArray("9911/1?:") << QStringList{"9911/1?:2", "OK"} << true << "2";
        QTest::newRow("OK then prefix")
            << QByteArray("9911/1?:") << QStringList{"OK", "9911/1?:2"} << true << "2";
        QTest::newRow("lower-case ok is no OK")
            << QByteArray("9911/1?:") << QStringList{"9911/1?:2", "ok"} << false << "2";
        QTest::newRow("OK with trailing text is no OK")
            << QByteArray("9911/1?:") << QStringList{"9911/1?:2", "OK "} << false << "2";
        // "AB:1" does not start with "ab:", so no answer is taken and nothing completes.
        QTest::newRow("prefix is case-sensitive")
            << QByteArray("ab:") << QStringList{"AB:1", "OK"} << false << "";
        // A later prefixed line overwrites the answer, and an ERROR line in between does not end
        // the request.
        QTest::newRow("later value replaces earlier")
            << QByteArray("9972?:") << QStringList{"9972?:1", "ERROR", "9972?:2", "OK"} << true << "2";
        // 50 digits after the prefix are cut to the first 40.
        QTest::newRow("value cut to 40")
            << QByteArray("p:") << QStringList{"p:" + QString(50, '7'), "OK"} << true << QString(40, '7');
        // Without a prefix, the answer is the text line after the echo and before "OK". "OK" alone
        // completes with an empty answer.
        QTest::newRow("command: echo, text, OK")
            << QByteArray() << QStringList{"ATI0", "Quorvan V1.2", "OK"} << true << "Quorvan V1.2";
        QTest::newRow("command: OK alone") << QByteArray() << QStringList{"OK"} << true << "";
    }
    void matchLine()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QStringList, lines);
        TRequest request;
        request.Prefix = prefix.toStdString();
        TMatchState state;
        std::string prev;
        for (const QString& line : lines) {
            // A line is fed only while the request is incomplete, so each row also proves that no
            // earlier line completed it.
            QVERIFY(!state.Complete());
            MatchLine(line.toStdString(), prev, request, state);
            prev = line.toStdString();
        }
        QFETCH(bool, complete);
        QCOMPARE(state.Complete(), complete);
        QFETCH(QString, answer);
        QCOMPARE(QString::fromStdString(request.Answer), answer);
    }

    void codeWordMasked_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("masked");
        // The digits after "9971" become one asterisk each, both after "=" and after ":". A read
        // command with no value stays as it is.
        QTest::newRow("write") << "> AT&HP\"9971=1234\""
                               << "> AT&HP\"9971=****\"";
        QTest::newRow("write answer") << "< 9971=1234:1234"
                                      << "< 9971=****:****";
        QTest::newRow("read answer") << "< 9971?:4321"
                                     << "< 9971?:****";
        QTest::newRow("echo") << "< AT&HP\"9971=1234\""
                              << "< AT&HP\"9971=****\"";
        QTest::newRow("read command has nothing to hide") << "> AT&HP\"9971?\""
                                                          << "> AT&HP\"9971?\"";
        QTest::newRow("NUL before the code") << QString::fromLatin1("< \0"
                                                                    "9971?:1234",
                                                                    13)
                                             << QString::fromLatin1("< \0"
                                                                    "9971?:****",
                                                                    13);
        // A NUL before or inside "9971" does not stop the digits from being masked.
        QTest::newRow("NUL inside the code") << QString::fromLatin1("< 99\0"
                                                                    "71?:1234",
                                                                    13)
                                             << QString::fromLatin1("< 99\0"
                                                                    "71?:****",
                                                                    13);
        // With neither "=" nor "?:" present, both the code number and the digits after it are
        // masked.
        QTest::newRow("garbled echo without a mark") << "< AT&HP\"9971 1234"
                                                     << "< AT&HP\"**** ****";
        QTest::newRow("other line") << "< OK"
                                    << "< OK";
    }
    void codeWordMasked()
    {
        QFETCH(QString, line);
        QFETCH(QString, masked);
        QCOMPARE(QString::fromStdString(MaskCodeWord(line.toStdString())), masked);
    }

    void cp850()
    {
        const QString umlauts = QString::fromUtf8("Gebührensumme ÄÖÜäöüß");
        const std::optional<std::string> bytes = ToCp850(umlauts);
        QVERIFY(bytes);
        // Byte 3 is the ü of "Gebühr", which code page 850 stores as 0x81. Every character takes
        // one byte, so the sizes match and the round trip gives back the text.
        QCOMPARE(static_cast<unsigned char>((*bytes)[3]), 0x81); // ü
        QCOMPARE(bytes->size(), static_cast<std::size_t>(umlauts.size()));
        QCOMPARE(FromCp850(*bytes), umlauts);
        // The euro sign has no code page 850 byte, so the conversion returns nothing.
        QVERIFY(!ToCp850(QString::fromUtf8("5 €")));
    }

    // Others may read the image while it is sent, a writer holding its lock keeps it from being sent.
    void imageLockedByAWriter()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath("image.bin"));
        QFile file(QString::fromLocal8Bit(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("QVFW");
        file.flush();
        // A shared lock lets LoadImage read the file. The 4 written bytes come back padded with
        // 1020 zero bytes, 1024 bytes in all.
        QCOMPARE(::flock(file.handle(), LOCK_SH), 0);
        const auto image = LoadImage(path.toStdString());
        QVERIFY(std::holds_alternative<std::string>(image));
        QCOMPARE(std::get<std::string>(image), "QVFW" + std::string(1020, '\0'));
        // The test's own handle upgrades to an exclusive lock; then both CheckImage and LoadImage
        // report ImageLocked.
        QCOMPARE(::flock(file.handle(), LOCK_EX), 0);
        QCOMPARE(CheckImage(path.toStdString()), std::optional<TImageFault>(ImageLocked));
        const auto locked = LoadImage(path.toStdString());
        QVERIFY(std::holds_alternative<TImageFault>(locked) && std::get<TImageFault>(locked) == ImageLocked);
    }

    // The device's own codes, written out from its documentation rather than from the program's table:
    // reads and writes share one mapping, so a swapped code would otherwise reach the wire unnoticed.
    void deviceCodes()
    {
        struct TDocumented
        {
            int32_t Tag;
            std::string_view Code;
            std::string_view AltCode;
        };
        static constexpr TDocumented documented[] = {
            {1000, "9911/1", ""},
            {1001, "9911/2", ""},
            {1002, "9911/3", ""},
            {1003, "9911/4", ""},
            {1004, "9912", ""},
            {1005, "99211/1", ""},
            {1006, "99211/2", ""},
            {1007, "99211/3", ""},
            {1008, "99211/4", ""},
            {1009, "99212", ""},
            {1010, "992211/1", "992221/1"},
            {1011, "992211/2", "992221/2"},
            {1012, "992211/3", "992221/3"},
            {1013, "992211/4", "992221/4"},
            {1014, "992212", "992222"},
            {1015, "9952/1", ""},
            {1016, "9952/2", ""},
            {1017, "9952/3", ""},
            {1018, "9952/4", ""},
            {1019, "9953/1", ""},
            {1020, "9953/2", ""},
            {1021, "9953/3", ""},
            {1022, "", ""},
            {1023, "9954/1", ""},
            {1024, "9954/2", ""},
            {1025, "9954/3", ""},
            {1026, "9955/0", ""},
            {1027, "9955/1", ""},
            {1028, "9955/2", ""},
            {1029, "9955/3", ""},
            {1030, "9955/4", ""},
            {1031, "9955/5", ""},
            {1032, "9955/6", ""},
            {1033, "9971", ""},
            {1034, "9972", ""},
            {1035, "9973", ""},
            {1036, "99911/1", "99901/1"},
            {1037, "99911/2", "99901/2"},
            {1038, "99911/3", "99901/3"},
            {1039, "99911/4", "99901/4"},
            {1040, "99912", "99902"},
            {1041, "99913", "99903"},
            {1042, "99919", ""},
            {1043, "", ""},
            {1044, "", ""},
            {1045, "", ""},
            {1046, "", ""},
            {1047, "", ""},
            {1048, "", ""},
            {1049, "", ""},
            {1050, "995001/", "995000/"},
            {1051, "995002/", ""},
            {1052, "995031/", "995030/"},
            {1053, "995032/", ""},
            {1054, "", "99509"},
            {1055, "99511/", "99510/"},
        };
        // Every documented tag with a code must map to a setting with the same two codes, and a
        // tag with no codes to no setting. The count then shows that Settings holds nothing
        // undocumented.
        std::size_t settings = 0;
        for (const TDocumented& d : documented) {
            const TSettingEntry* entry = SettingOfTag(d.Tag);
            // A tag without codes belongs to no setting.
            QVERIFY2((entry != nullptr) == !(d.Code.empty() && d.AltCode.empty()),
                     qPrintable(QString::number(d.Tag)));
            if (!entry)
                continue;
            ++settings;
            QVERIFY2(entry->Code == d.Code, qPrintable(QString::number(d.Tag)));
            QVERIFY2(entry->AltCode == d.AltCode, qPrintable(QString::number(d.Tag)));
        }
        QCOMPARE(settings, Settings.size());
        const std::array<std::string_view, 11> commands = {
            "ATI0", "ATI3", "ATI4", "AT&HB", "AT&HD", "AT&HP\"", "AT&HU", "AT&HX", "AT&F", "ATUPX", "AT"};
        // The whole array is compared in order, since a command tag's index selects its entry; the
        // rate-change row's tag 2007 gives AT&HX, entry 7.
        QVERIFY(CommandTable == commands);
    }

    void realTimings()
    {
        const TLinkTiming timing;
        // A default-built TLinkTiming must hold exactly these values.
        QCOMPARE(timing.ReadTimeout, std::chrono::milliseconds(15000));
        QCOMPARE(timing.RestartSeconds, 25);
        QCOMPARE(timing.RestartStep, std::chrono::milliseconds(250));
        QCOMPARE(timing.RequestDelay, std::chrono::milliseconds(50));
        QCOMPARE(timing.RateSettle, std::chrono::milliseconds(100));
        QCOMPARE(timing.LoaderAnswerDelay, std::chrono::milliseconds(2000));
        QCOMPARE(timing.WriteTimeout, std::chrono::milliseconds(200));
        // The search wait shrinks from 1000 ms at 300 to 201 ms at 230400, approaching but staying
        // above 200 ms as the rate rises.
        QCOMPARE(timing.SearchWait(300), std::chrono::milliseconds(1000));
        QCOMPARE(timing.SearchWait(9600), std::chrono::milliseconds(225));
        QCOMPARE(timing.SearchWait(38400), std::chrono::milliseconds(206));
        QCOMPARE(timing.SearchWait(230400), std::chrono::milliseconds(201));
    }
};

QTEST_GUILESS_MAIN(TstLinkPieces)
#include "tst_LinkPieces.moc"
