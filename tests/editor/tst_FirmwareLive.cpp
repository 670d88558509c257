// The firmware page against quorvan-sim: update, factory reset, the refusals before anything is sent,
// a transfer the device breaks off, and a loader left waiting from an earlier run.
#include "tests/support/LiveWindow.h"

#include "editor/TWindowMessageSink.h"
#include "link/FirmwareImage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace vexa;

using namespace std::chrono_literals;

namespace {

// What the page showed at each step of its bar.
struct TStep
{
    QString Phase;
    QString Page;
    TLed::TLedColor Lamp;
};

} // namespace

class TestFirmwareLive : public QObject
{
    Q_OBJECT

private:
    static bool Idle(const TLive& live)
    {
        return live.Filled() && live.Get<QPushButton>("Button_FirmUpload")->isEnabled() &&
               live.Get<QLabel>("Label_Progress")->text() == QStringLiteral(".") &&
               live.Get<QProgressBar>("Progress_Firmware")->value() == 0;
    }

private slots:
    void updateRereadsEverySetting()
    {
        QTemporaryDir dir;
        const QString received = dir.filePath("received.bin");
        TLive live;
        // Paced at 38400 bit/s, ten blocks take long enough to try closing the window meanwhile.
        QVERIFY(live.Start({"--pace", "--rate", "38400", "--image", received}));
        QVERIFY(live.WaitFilled());
        const QString msn = live.Get<QLineEdit>("Edit_Port1_isMSN")->text();
        QVERIFY(!msn.isEmpty());
        QVERIFY(!live.Get<QLabel>("Label_MSN_isRul1")->isHidden());

        const QByteArray image = Image("Test 9.99", 10 * 1024 - 100);
        const QString file = WriteFile(dir, "new.bin", image);
        live.Dialogs.QueueAnswer(TButton::Ok);
        live.Dialogs.QueueFile(file);
        auto* upload = live.Get<QPushButton>("Button_FirmUpload");
        auto* bar = live.Get<QProgressBar>("Progress_Firmware");
        auto* notebook = live.Get<QTabWidget>("Notebook_Vexa");
        QList<TStep> steps;
        connect(bar, &QProgressBar::valueChanged, this, [&] {
            steps.append({live.Get<QLabel>("Label_Progress")->text(), notebook->currentWidget()->objectName(),
                          live.Get<TLed>("Led_Vexa")->LedColor()});
        });
        notebook->setCurrentIndex(0);
        const qsizetype before = live.Commands().size();
        upload->click();

        // At once: both buttons off, the rows hidden, the MSN fields emptied, every control waiting.
        QVERIFY(!upload->isEnabled());
        QVERIFY(!live.Get<QPushButton>("Button_Reset")->isEnabled());
        QVERIFY(live.Get<QLineEdit>("Edit_Port1_isMSN")->text().isEmpty());
        QVERIFY(!live.Get<QLineEdit>("Edit_Port1_isMSN")->isEnabled());
        QVERIFY(live.Get<QLabel>("Label_MSN_isRul1")->isHidden());

        // Closing during the transfer is asked; No keeps the window and the transfer.
        QVERIFY(QTest::qWaitFor([&] { return bar->value() > 0 && bar->value() < 100; }, 20000));
        live.Dialogs.QueueAnswer(TButton::No);
        QVERIFY(!live.Window->close());
        QVERIFY(live.Window->isVisible());
        QCOMPARE(live.Dialogs.Asked().last().Kind, TBoxKind::Warning);
        QVERIFY(live.Dialogs.Asked().last().Text.startsWith("Unterbrechung eines Firmware-Uploads"));

        QVERIFY(QTest::qWaitFor([&] { return Idle(live); }, 60000));
        QCOMPARE(live.Dialogs.FileRequests(), QStringList({QString()}));
        QCOMPARE(live.Dialogs.Asked().first().Text,
                 QStringLiteral("Firmware-Update unterbricht alle Verbindungen. \r\n Update durchführen?"));
        QCOMPARE(live.Get<QLabel>("Label_Version")->text(), QStringLiteral("Test 9.99"));
        QCOMPARE(live.Get<QLineEdit>("Edit_Port1_isMSN")->text(), msn);
        QVERIFY(!live.Get<QLabel>("Label_MSN_isRul1")->isHidden());
        QCOMPARE(live.Get<TLed>("Led_Vexa")->LedColor(), TLed::lcGreen);

        // The sim took the image whole; the request order: update, every control, then the marker.
        QFile taken(received);
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), image + QByteArray(100, '\0'));
        const QStringList commands = live.CommandsSince(before);
        QCOMPARE(commands.first(), QStringLiteral("ATUPX"));
        // The version is the last bound control; the marker follows it (then the rebuilt rows' reads).
        const qsizetype reread = commands.indexOf(QStringLiteral("ATI4"));
        const qsizetype version = commands.indexOf(QStringLiteral("ATI0"));
        QVERIFY2(version > reread && reread > 0, qPrintable(commands.join(" | ").right(3000)));
        QCOMPARE(commands.at(version + 1), QStringLiteral("AT"));
        // The same reads as at start, on the same settings, the marker between: nothing written back.
        QStringList again = commands.mid(reread);
        again.removeAt(version - reread + 1);
        const QStringList atStart = live.Commands().mid(0, before);
        QCOMPARE(again, atStart.mid(atStart.indexOf(QStringLiteral("ATI4"))));
        QVERIFY2(NotReads(again).isEmpty(), qPrintable(NotReads(again).join(" | ")));

        // The bar's story: ten blocks of the transfer on the firmware page, the restart, then idle.
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.first().Phase, QStringLiteral("Datenübertragung ..."));
        QCOMPARE(steps.first().Page, QStringLiteral("Page_Firmware"));
        QCOMPARE(steps.first().Lamp, TLed::lcRed);
        const auto restart = std::find_if(steps.begin(), steps.end(), [](const TStep& s) {
            return s.Phase == QStringLiteral("Neustart ...");
        });
        QVERIFY(restart != steps.end());
        QCOMPARE(restart - steps.begin(), 10); // one step per block, then the restart's first step
        QCOMPARE(restart->Lamp, TLed::lcRed);
        QCOMPARE(steps.last().Phase, QStringLiteral("."));

        // A done upload asks nothing more. Had the file failed when the worker read it, after the page's
        // own check, the page would name the reason.
        QCOMPARE(live.Dialogs.Asked().size(), 2); // the update's question and the closing one
        TWindowMessageSink(live.Window.get()).Post(TFirmResultMsg{{UploadFileFault, 0, ImageMissing}});
        QVERIFY(QTest::qWaitFor([&] { return live.Dialogs.Asked().size() == 3; }, 5000));
        QCOMPARE(live.Dialogs.Asked().last().Kind, TBoxKind::Error);
        QCOMPARE(live.Dialogs.Asked().last().Text,
                 QStringLiteral("Firmware-Datei nicht gefunden:\r\nnew.bin"));

        // The next update's dialog starts at the file chosen now.
        live.Dialogs.QueueAnswer(TButton::Ok);
        upload->click();
        QCOMPARE(live.Dialogs.FileRequests().last(), file);
        QVERIFY(upload->isEnabled());
    }

    // Every refusal before the request: nothing is sent and both buttons come back.
    void refusedBeforeAnythingIsSent()
    {
        QTemporaryDir dir;
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        const QString empty = WriteFile(dir, "empty.bin", {});
        const QString large = WriteFile(dir, "large.bin", QByteArray(2097153, '\1'));
        // A file that even root cannot open: a link that points at itself.
        const QString unreadable = dir.filePath("loop.bin");
        QVERIFY(QFile::link(unreadable, unreadable));

        struct TCase
        {
            const char* Name;
            const char* Button;
            QList<TButton> Answers;
            std::optional<QString> File;
            QString Error; // the start of the error box's text; empty when none
        };
        const QList<TCase> cases = {
            {"reset cancelled", "Button_Reset", {TButton::Cancel}, {}, {}},
            {"reset not confirmed", "Button_Reset", {TButton::Ok, TButton::No}, {}, {}},
            {"update cancelled", "Button_FirmUpload", {TButton::Cancel}, {}, {}},
            {"no file chosen", "Button_FirmUpload", {TButton::Ok}, std::nullopt, {}},
            {"missing file",
             "Button_FirmUpload",
             {TButton::Ok, TButton::Ok},
             dir.filePath("missing.bin"),
             "Firmware-Datei nicht gefunden"},
            {"empty file", "Button_FirmUpload", {TButton::Ok, TButton::Ok}, empty, "Firmware-Datei ist leer"},
            {"file too large",
             "Button_FirmUpload",
             {TButton::Ok, TButton::Ok},
             large,
             "Firmware-Datei ist größer als 2097152 Bytes"},
            {"unreadable file",
             "Button_FirmUpload",
             {TButton::Ok, TButton::Ok},
             unreadable,
             "Firmware-Datei nicht lesbar"},
        };
        const qsizetype before = live.Commands().size();
        for (const TCase& c : cases) {
            for (TButton answer : c.Answers)
                live.Dialogs.QueueAnswer(answer);
            if (QString(c.Button) == "Button_FirmUpload" && c.Answers.first() == TButton::Ok)
                live.Dialogs.QueueFile(c.File);
            const qsizetype asked = live.Dialogs.Asked().size();
            live.Get<QPushButton>(c.Button)->click();
            QVERIFY2(live.Get<QPushButton>("Button_FirmUpload")->isEnabled(), c.Name);
            QVERIFY2(live.Get<QPushButton>("Button_Reset")->isEnabled(), c.Name);
            const TScriptedDialogs::TAsked last = live.Dialogs.Asked().last();
            QVERIFY2(live.Dialogs.Asked().size() == asked + c.Answers.size(), c.Name);
            if (!c.Error.isEmpty()) {
                QVERIFY2(last.Kind == TBoxKind::Error && last.Buttons == TButtonSet::Ok, c.Name);
                QVERIFY2(last.Text.startsWith(c.Error), qPrintable(c.Name + (": " + last.Text)));
            }
        }
        QCOMPARE(live.SettledCommandsSince(before), QStringList());
        QVERIFY(Idle(live));
    }

    // After the reset the device talks at 9600 bit/s: an update is refused until the rate is raised.
    void resetThenUpdateNeedsTheRateRaised()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        live.Get<QLineEdit>("Edit_Port1_isMSN")->setText("1234");
        live.Leave(live.Get<QLineEdit>("Edit_Port1_isMSN"));
        QVERIFY(QTest::qWaitFor([&] { return live.Filled(); }, 10000));

        live.Dialogs.QueueAnswer(TButton::Ok);
        live.Dialogs.QueueAnswer(TButton::Yes);
        const qsizetype before = live.Commands().size();
        live.Get<QPushButton>("Button_Reset")->click();
        QVERIFY(QTest::qWaitFor([&] { return Idle(live); }, 30000));
        // The restart's "AT", then every control read again as at start, then the marker: nothing written
        // back. The device holds its factory settings: no MSN, so no row is read.
        const QStringList atStart = live.Commands().mid(0, before);
        const qsizetype model = atStart.indexOf(QStringLiteral("ATI4"));
        const QStringList reads = atStart.mid(model, atStart.indexOf(QStringLiteral("ATI0")) - model + 1);
        QStringList afterReset = live.CommandsSince(before);
        QCOMPARE(afterReset.takeFirst(), QStringLiteral("AT&HU"));
        while (!afterReset.isEmpty() && afterReset.first() == QStringLiteral("AT"))
            afterReset.removeFirst();
        QVERIFY2(NotReads(afterReset).isEmpty(), qPrintable(NotReads(afterReset).join(" | ")));
        QCOMPARE(afterReset, reads + QStringList{QStringLiteral("AT")});
        QCOMPARE(live.Get<QComboBox>("Combo_BaudRate")->currentText(), QStringLiteral("9600"));
        QCOMPARE(live.Get<QLineEdit>("Edit_Port1_isMSN")->text(), QString());
        QCOMPARE(live.Get<QLineEdit>("Edit_Vorwahl")->text(), QString());
        QCOMPARE(live.Dialogs.Asked().at(1).Kind, TBoxKind::Warning);
        QCOMPARE(live.Dialogs.Asked().at(1).Text,
                 QStringLiteral("Wirklich alle Konfigurationsdaten löschen?"));

        const qsizetype asked = live.Dialogs.Asked().size();
        live.Get<QPushButton>("Button_FirmUpload")->click();
        QCOMPARE(live.Dialogs.Asked().size(), asked + 1);
        QCOMPARE(live.Dialogs.Asked().last().Text,
                 QStringLiteral("Übertragungsrate sollte mind. 38400 Baud sein"));
        QCOMPARE(live.Dialogs.Asked().last().Kind, TBoxKind::Error);
        QVERIFY(live.Get<QPushButton>("Button_FirmUpload")->isEnabled());

        auto* rates = live.Get<QComboBox>("Combo_BaudRate");
        rates->setCurrentIndex(rates->findText(QStringLiteral("38400")));
        QVERIFY(QTest::qWaitFor([&] { return rates->isEnabled(); }, 10000));
        live.Get<QPushButton>("Button_FirmUpload")->click(); // now asked, and declined
        QVERIFY(live.Dialogs.Asked().last().Text.startsWith("Firmware-Update unterbricht"));
    }

    // The loader falls silent after the first block: the clean-up, then the "AT" meets only the
    // loader's NAKs, and the no-answer box names the update button.
    void brokenTransferAsksTheUser()
    {
        QTemporaryDir dir;
        TLive live;
        live.SetReadTimeout(1s);
        // At the rate of the waiting loader: at another, its NAKs reach the link as junk, which now and
        // then reads as an ACK and counts a block more.
        QVERIFY(live.Start({"--rate", "38400", "--fault-stop-after-block", "1", "--loader-timeout-ms", "500",
                            "--nak-interval-ms", "200"}));
        QVERIFY(live.WaitFilled());
        live.Dialogs.QueueAnswer(TButton::Ok);
        live.Dialogs.QueueFile(WriteFile(dir, "new.bin", Image("Test 1", 3000)));
        live.Get<QPushButton>("Button_FirmUpload")->click();
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto& asked = live.Dialogs.Asked();
                return asked.size() > 1 && asked.last().Text.contains(QStringLiteral("(Button_FirmUpload)"));
            },
            30000));
        QCOMPARE(live.Dialogs.Asked().last().Buttons, TButtonSet::AbortRetryIgnore);
        // Before it, the page said that the transfer broke off and the loader waits.
        const TScriptedDialogs::TAsked broken = live.Dialogs.Asked().at(live.Dialogs.Asked().size() - 2);
        QCOMPARE(broken.Kind, TBoxKind::Error);
        QVERIFY2(broken.Text.startsWith("Die Datenübertragung brach nach 1 KB ab."), qPrintable(broken.Text));
        QCOMPARE(live.Get<TLed>("Led_Vexa")->LedColor(), TLed::lcGreen);
        QVERIFY(!live.Window->findChild<QPushButton*>("Button_FirmUpload")->isEnabled());
    }

    // A loader left waiting by an earlier run: the file is asked for at start, the image sent again
    // from its first block, and the window then fills as usual.
    void waitingLoaderIsResumedAtStart()
    {
        QTemporaryDir dir;
        const QString state = WaitingLoaderState(dir);
        const QString file = WriteFile(dir, "resume.bin", Image("Resumed 1.0", 4096));
        TLive live;
        live.Dialogs.QueueFile(file);
        QVERIFY(live.Start({"--state", state, "--nak-interval-ms", "100"})); // a NAK within the look
        QVERIFY(live.WaitFilled());
        QCOMPARE(live.Dialogs.FileRequests().size(), 1);
        QVERIFY(live.Dialogs.Asked().isEmpty()); // no other question
        QCOMPARE(live.Get<QLabel>("Label_Version")->text(), QStringLiteral("Resumed 1.0"));
        QCOMPARE(live.Get<QComboBox>("Combo_BaudRate")->currentText(), QStringLiteral("38400"));
    }
};

QTEST_MAIN(TestFirmwareLive)
#include "tst_FirmwareLive.moc"
