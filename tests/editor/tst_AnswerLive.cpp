// The live window's answers go to the part that owns the control, and decide by what a request did,
// never by its text: refusals of reads and switches whose number holds "=" or "?", a request dropped
// with Ignore, and the file given to a loader that waits at start.
#include "editor/TAnswerOwner.h"
#include "editor/TChargeRows.h"
#include "editor/TControlBinding.h"
#include "editor/TFirmwarePage.h"
#include "editor/TForwardingRows.h"
#include "editor/TLcdReread.h"
#include "editor/TSetupPage.h"
#include "tests/support/LiveWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <map>
#include <typeindex>

using namespace vexa;

using namespace std::chrono_literals;

namespace {

QString Read(const QString& operand)
{
    return QStringLiteral("AT&HP\"%1?\"").arg(operand);
}

QString Write(const QString& operand)
{
    return QStringLiteral("AT&HP\"%1\"").arg(operand);
}

// Port 3's number may be any text the device takes, "=" and "?" too (the window no longer lets them be
// typed, but the device may hold them); the forwarding row 3 is then read with it.
QStringList Port3NumberHeld(const QTemporaryDir& dir, const QString& msn)
{
    const QString state =
        QStringLiteral(R"({"values": {"99911/3": "%1"}, "forwarding": {"4711": {}, "4712": {}, "%1": {}}})")
            .arg(msn);
    return {QStringLiteral("--state"), WriteFile(dir, QStringLiteral("state.json"), state.toLatin1())};
}

// Refreshes the sums and waits until all of them, and everything queued before them, were answered.
bool SumsRefreshed(const TLive& live)
{
    static const QRegularExpression sumRead(QStringLiteral("AT&HP\"9922.*"));
    const qsizetype before = live.Commands().filter(sumRead).size();
    live.Get<QPushButton>("Button_AnlageSumme")->click();
    return QTest::qWaitFor(
        [&] {
            return live.Commands().filter(sumRead).size() == before + 5 &&
                   live.Get("Button_AnlageSumme")->isEnabled() && live.Get("Button_Port4Summe")->isEnabled();
        },
        10000);
}

} // namespace

class TestAnswerLive : public QObject
{
    Q_OBJECT

private slots:
    // Every control that sends a request has the one part that takes its answers: the page parts their
    // own buttons and lists, the binding every other bound control.
    void answersGoToTheirOwner()
    {
        const std::map<QString, std::type_index> pageParts = {
            {"Combo_BaudRate", typeid(TSetupPage)},      {"Button_FirmUpload", typeid(TFirmwarePage)},
            {"Button_Reset", typeid(TFirmwarePage)},     {"Button_RulAus", typeid(TForwardingRows)},
            {"CheckBox_LCD4", typeid(TLcdReread)},       {"CheckBox_LCD6", typeid(TLcdReread)},
            {"Button_AnlageSumme", typeid(TChargeRows)}, {"Button_AnlageNull", typeid(TChargeRows)},
            {"Button_Port1Summe", typeid(TChargeRows)},  {"Button_Port1Null", typeid(TChargeRows)},
            {"Button_Port2Summe", typeid(TChargeRows)},  {"Button_Port2Null", typeid(TChargeRows)},
            {"Button_Port3Summe", typeid(TChargeRows)},  {"Button_Port3Null", typeid(TChargeRows)},
            {"Button_Port4Summe", typeid(TChargeRows)},  {"Button_Port4Null", typeid(TChargeRows)},
        };
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        QStringList wrong;
        int requesting = 0;
        for (const QObject* control : live.Window->findChildren<QObject*>()) {
            if (!control->property("tag").isValid())
                continue;
            ++requesting;
            const auto part = pageParts.find(control->objectName());
            const std::type_index expected = part != pageParts.end() ? part->second : typeid(TControlBinding);
            const TAnswerOwner* owner = live.Window->AnswerOwner(control);
            if (!owner || std::type_index(typeid(*owner)) != expected)
                wrong << control->objectName();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
        for (const auto& [name, part] : pageParts)
            QVERIFY2(live.Window->findChild<QObject*>(name), qPrintable(name));
        QVERIFY(requesting > static_cast<int>(pageParts.size()));
        // The window's own start request is its own.
        QVERIFY(!live.Window->AnswerOwner(live.Window.get()));
    }

    // A read whose number holds "=" is still a read: refused, it is not asked again.
    void refusedReadWithEqualsSignIsNotRepeated()
    {
        TLive live;
        QTemporaryDir dir;
        QVERIFY(live.Start(QStringList{"--fault-refuse", "995002/1=2"} + Port3NumberHeld(dir, "1=2")));
        QVERIFY(live.WaitForCommand(Read("99511/1=2")));
        // Two refreshes one after the other: a read asked again and again would fall between them.
        QVERIFY(SumsRefreshed(live));
        QVERIFY(SumsRefreshed(live));
        QCOMPARE(live.Commands().count(Read("995002/1=2")), 1);
        QVERIFY(!live.Get("Edit_Amt_isRul3")->isEnabled());
        QVERIFY(live.Get("CheckBox_Amt_isRul3")->isEnabled());
    }

    // A switch for a number ending in "?" is no read: refused, the box is read back and usable again.
    void refusedSwitchWithQuestionMarkIsReadBack()
    {
        TLive live;
        QTemporaryDir dir;
        QVERIFY(live.Start(QStringList{"--fault-refuse-writes", "995001/5?"} + Port3NumberHeld(dir, "5?")));
        QVERIFY(live.WaitFilled());
        auto* box = live.Get<QCheckBox>("CheckBox_Amt_isRul3");
        QVERIFY(!box->isHidden()); // row 3 shows the number
        const bool on = box->isChecked();

        const qsizetype before = live.Commands().size();
        box->click();
        QVERIFY(QTest::qWaitFor([&] { return live.Filled(); }, 10000));
        QCOMPARE(live.CommandsSince(before), QStringList({Write("995001/5?"), Read("995001/5?")}));
        QCOMPARE(box->isChecked(), on);
    }

    // A request dropped with Ignore no longer holds its control: the next row rebuild that keeps the
    // row's number enables it.
    void ignoredRequestLeavesItsControlFree()
    {
        TLive live;
        live.SetReadTimeout(500ms);
        live.Dialogs.QueueAnswer(TButton::Ignore);
        QVERIFY(live.Start({"--fault-error", "995002/4711"}));
        QVERIFY(QTest::qWaitFor([&] { return !live.Dialogs.Asked().isEmpty(); }, 10000));
        QVERIFY(live.Dialogs.Asked().first().Text.endsWith(QStringLiteral("(Edit_Amt_isRul1)")));
        auto* target = live.Get<QLineEdit>("Edit_Amt_isRul1");
        QVERIFY(QTest::qWaitFor([&] { return live.Get("CheckBox_RNU_isRul2")->isEnabled(); }, 10000));
        QVERIFY(!target->isEnabled());

        auto* field = live.Get<QLineEdit>("Edit_Port2_isMSN");
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("5550"));
        live.Leave(field);
        QVERIFY(QTest::qWaitFor([&] { return live.Filled(); }, 10000));
        QVERIFY(target->isEnabled());
        QCOMPARE(live.Commands().count(Read("995002/4711")), 1);
    }

    // A loader left waiting: a file it cannot take is refused with a reason and the file asked again.
    void waitingLoaderGetsOnlyAUsableFile()
    {
        QTemporaryDir dir;
        const QString state = WaitingLoaderState(dir);
        TLive live;
        live.Dialogs.QueueFile(WriteFile(dir, "empty.bin", {}));
        live.Dialogs.QueueFile(WriteFile(dir, "resume.bin", Image("Resumed 1.0", 2048)));
        QVERIFY(live.Start({"--state", state, "--nak-interval-ms", "100"}));
        QVERIFY(live.WaitFilled());
        QCOMPARE(live.Dialogs.FileRequests().size(), 2);
        QCOMPARE(live.Dialogs.Asked().size(), 1);
        QCOMPARE(live.Dialogs.Asked().first().Kind, TBoxKind::Error);
        QCOMPARE(live.Dialogs.Asked().first().Text, QStringLiteral("Firmware-Datei ist leer:\r\nempty.bin"));
        QCOMPARE(live.Get<QLabel>("Label_Version")->text(), QStringLiteral("Resumed 1.0"));
    }
};

QTEST_MAIN(TestAnswerLive)
#include "tst_AnswerLive.moc"
