// The live window against quorvan-sim: the real form, link, worker and simulator, driven as a user
// would with keys, focus changes and clicks; boxes are answered by the scripted dialogs.
#include "editor/DialogLanguage.h"
#include "editor/TWindowMessageSink.h"
#include "tests/support/LiveWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace vexa;

using namespace std::chrono_literals;

// Drives the real editor window end to end against a simulated device, the way a user would. Each
// slot builds its own TLive, starts it (sometimes with simulator fault flags, an extra option or a
// queued dialog answer), and usually waits until the form is filled. It then works the widgets
// with QTest keys, focus changes and clicks. Most slots compare the command lines the simulator
// received, taken from Commands, CommandsSince or SettledCommandsSince after a size snapshot,
// against lists built with Read and Write. Boxes are answered from the answers queued on Dialogs
// and checked through Asked. The metatype declaration lets TButton travel through the QTest data
// columns.
Q_DECLARE_METATYPE(vexa::TButton)

namespace {

// A field whose text differs from its confirmed value is drawn in this colour, so comparing the
// palette's Text colour against it tells an open edit from a settled one.
const QColor Red(255, 0, 0);

// Builds the query form of a device command: the operand followed by a question mark inside the
// quoted AT&HP line, so Read("9971") gives AT&HP"9971?".
QString Read(const QString& operand)
{
    return QStringLiteral("AT&HP\"%1?\"").arg(operand);
}

// Same line without the question mark; the operand carries its own "=value" where one is set, so
// Write("9971=43214321") gives AT&HP"9971=43214321".
QString Write(const QString& operand)
{
    return QStringLiteral("AT&HP\"%1\"").arg(operand);
}

} // namespace

// Every slot creates a fresh TLive, so window and simulator start anew for each case; the dialog
// language is the one setting the process shares, and the language slot restores it.
class TestRahmenLive : public QObject
{
    Q_OBJECT

private slots:
    void startupFillsTheWindowInFormOrder()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());

        const QStringList commands = live.Commands();
        // Lines before the first AT&F are not checked, so the comparison is anchored at AT&F
        // rather than at index zero.
        const qsizetype start = commands.indexOf(QStringLiteral("AT&F"));
        QVERIFY(start >= 0);
        // The eleven lines right after AT&F must match in exactly this order; if fewer lines
        // followed, mid would return a shorter list and the compare would fail.
        const QStringList first = {"AT&F",        "ATI4",         Read("99913"),  Read("9971"),
                                   Read("99912"), Read("99919"),  Read("9912"),   Read("9973"),
                                   Read("99212"), Read("992212"), Read("99911/1")};
        QCOMPARE(commands.mid(start, first.size()), first);
        // The firmware version is the last control of the form; the forwarding rows follow it, read
        // with the MSNs the device confirmed.
        const qsizetype version = commands.indexOf(QStringLiteral("ATI0"));
        QVERIFY(version > start);
        // The MSN is taken from the filled port 1 field, so the expected row reads use whatever
        // number the simulator reported.
        const QString msn = live.Get<QLineEdit>("Edit_Port1_isMSN")->text();
        QVERIFY(!msn.isEmpty());
        QCOMPARE(commands.mid(version + 1, 5),
                 QStringList({Read("995002/" + msn), Read("995001/" + msn), Read("995032/" + msn),
                              Read("995031/" + msn), Read("99511/" + msn)}));
        // Answers shown are never written back.
        QVERIFY2(NotReads(commands).isEmpty(), qPrintable(NotReads(commands).join(" | ")));

        // After startup the Setup page is current, the rate list shows LiveRate, row 1's label
        // mirrors port 1's MSN, row 5's label stays hidden, and no box was raised.
        QCOMPARE(live.Get<QTabWidget>("Notebook_Vexa")->currentWidget()->objectName(),
                 QStringLiteral("Page_Setup"));
        QVERIFY(live.Get<QLabel>("Label_Modell")->text().contains(QStringLiteral("Quorvan")));
        QCOMPARE(live.Get<QComboBox>("Combo_BaudRate")->currentText(), LiveRate);
        QCOMPARE(live.Get<QLabel>("Label_MSN_isRul1")->text(), msn);
        QVERIFY(live.Get<QLabel>("Label_MSN_isRul5")->isHidden());
        QVERIFY(live.Dialogs.Asked().isEmpty());
    }

    void msnChangeReachesTheDeviceAndRebuildsTheRows()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* field = live.Get<QLineEdit>("Edit_Port2_isMSN");
        const QString oldMsn = field->text();
        auto* row = live.Get<QLabel>("Label_MSN_isRul2");
        QCOMPARE(row->text(), oldMsn);

        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("5550"));
        // Typing alone only turns the text red; nothing is sent until focus leaves.
        QCOMPARE(field->palette().color(QPalette::Text), Red);
        // Snapshot of the command count, so the later comparison sees only lines caused by this
        // edit.
        const qsizetype before = live.Commands().size();
        live.Leave(field);
        // Right after leaving, the write is pending: the window is not idle and the old number's
        // row is disabled.
        QVERIFY(!live.Window->Idle());
        QVERIFY(!live.Get("CheckBox_Amt_isRul2")->isEnabled()); // the old number's row waits

        // Answers arrive asynchronously through the worker, so Filled is polled for up to 10
        // seconds.
        QVERIFY(QTest::qWaitFor([&] { return live.Filled(); }, 10000));
        QCOMPARE(field->text(), QStringLiteral("5550"));
        QVERIFY(field->palette().color(QPalette::Text) != Red);
        QCOMPARE(row->text(), QStringLiteral("5550"));
        // The new number's row is read, nothing is written back, the old number's row is not read.
        QCOMPARE(live.SettledCommandsSince(before),
                 QStringList({Write("99911/2=5550"), Read("995002/5550"), Read("995001/5550"),
                              Read("995032/5550"), Read("995031/5550"), Read("99511/5550")}));
    }

    void refusedMsnLeavesItsRowAsItWas()
    {
        TLive live;
        // The simulator refuses writes to operand 99911/2, which the previous case shows is the
        // write sent for the port 2 MSN.
        QVERIFY(live.Start({"--fault-refuse-writes", "99911/2"}));
        QVERIFY(live.WaitFilled());
        auto* field = live.Get<QLineEdit>("Edit_Port2_isMSN");
        const QString msn = field->text();

        const qsizetype before = live.Commands().size();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("5550"));
        live.Leave(field);
        // The row's target edit stays disabled while the refused write is outstanding.
        QVERIFY(!live.Get("Edit_Amt_isRul2")->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return live.Filled(); }, 10000));
        // After the refusal, the field and the row label both show the original MSN again.
        QCOMPARE(field->text(), msn);
        QCOMPARE(live.Get<QLabel>("Label_MSN_isRul2")->text(), msn);
        QVERIFY(live.Get("Edit_Amt_isRul2")->isEnabled());
        // The row shows the same number again: it is enabled without being read again.
        QCOMPARE(live.CommandsSince(before), QStringList({Write("99911/2=5550"), Read("99911/2")}));
    }

    void keysInAChangedField()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* field = live.Get<QLineEdit>("Edit_Vorwahl");
        const QString confirmed = field->text();

        // Escape restores the confirmed value; typing the old text back also ends the edit.
        field->setFocus();
        // No selectAll here, so the 9 is appended and the text differs from the confirmed value.
        QTest::keyClicks(field, QStringLiteral("9"));
        QCOMPARE(field->palette().color(QPalette::Text), Red);
        // Escape puts back the confirmed text and the normal colour without sending anything.
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(field->text(), confirmed);
        QVERIFY(field->palette().color(QPalette::Text) != Red);
        // Typing 9 and then erasing it returns to the confirmed text, so the field counts as
        // unchanged.
        QTest::keyClicks(field, QStringLiteral("9"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(field->palette().color(QPalette::Text) != Red);

        // Enter sends the change once, however the field is left afterwards.
        const qsizetype before = live.Commands().size();
        // Enter sends the changed value at once, so a request is pending right after the key.
        QTest::keyClicks(field, QStringLiteral("7"));
        QTest::keyClick(field, Qt::Key_Enter);
        QVERIFY(!live.Window->Idle());
        QVERIFY(QTest::qWaitFor([&] { return live.Window->Idle(); }, 10000));
        // Leaving after the window went idle must not send the write a second time; with a
        // confirmed "030" the only line would be Write("99919=0307").
        live.Leave(field);
        QCOMPARE(live.SettledCommandsSince(before), QStringList({Write("99919=" + confirmed + "7")}));
        QCOMPARE(field->text(), confirmed + "7");
    }

    // The device takes a new code word only when it comes twice; one it refuses is read back.
    void codeWordIsWrittenTwice()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* field = live.Get<QLineEdit>("Edit_Codewort");
        // Replaces the whole text, leaves the field, and waits up to 10 seconds for idle. On a
        // timeout it returns a one-item marker list, so the failing QCOMPARE prints a readable
        // cause.
        const auto type = [&](const QString& text) {
            const qsizetype before = live.Commands().size();
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, text);
            live.Leave(field);
            // Every request answered: the code word confirmed, or its refusal read back.
            if (!QTest::qWaitFor([&] { return live.Window->Idle(); }, 10000))
                return QStringList{QStringLiteral("(the window kept waiting)")};
            return live.SettledCommandsSince(before);
        };
        // "4321" goes out doubled as 43214321 in a single write, and the field keeps the four
        // digits.
        QCOMPARE(type(QStringLiteral("4321")), QStringList({Write("9971=43214321")}));
        QCOMPARE(field->text(), QStringLiteral("4321"));

        // "123" goes out as 123123, is refused, and is read back; the field shows the device's
        // 4321 again and is not left red.
        QCOMPARE(type(QStringLiteral("123")), QStringList({Write("9971=123123"), Read("9971")}));
        QCOMPARE(field->text(), QStringLiteral("4321"));
        QVERIFY(field->palette().color(QPalette::Text) != Red);
    }

    // Two rows, one for each answer to the error box.
    void silenceAsksTheUser_data()
    {
        QTest::addColumn<TButton>("answer");
        QTest::newRow("retry") << TButton::Retry;
        QTest::newRow("ignore") << TButton::Ignore;
    }

    void silenceAsksTheUser()
    {
        // The answer is queued before Start, so the box raised during filling is answered without
        // any user.
        QFETCH(TButton, answer);
        TLive live;
        // A 500 ms read timeout turns the silence into an error box quickly.
        live.SetReadTimeout(500ms);
        live.Dialogs.QueueAnswer(answer);
        // The device's third command line after the rate search is the first control's read.
        QVERIFY(live.Start({"--fault-silent-on", "4"}));
        QVERIFY(QTest::qWaitFor([&] { return !live.Dialogs.Asked().isEmpty(); }, 10000));
        const TScriptedDialogs::TAsked asked = live.Dialogs.Asked().first();
        QCOMPARE(asked.Kind, TBoxKind::Error);
        QCOMPARE(asked.Buttons, TButtonSet::AbortRetryIgnore);
        // The box names the waiting control in parentheses after the device's label text.
        QCOMPARE(asked.Text,
                 QStringLiteral("QuorVan antwortet nicht\n\r Anlage: Rufnummer (Edit_FernprogMSN)"));

        auto* field = live.Get<QLineEdit>("Edit_FernprogMSN");
        auto* next = live.Get<QLineEdit>("Edit_Codewort");
        // Once the next control is enabled, filling has moved past the silent one.
        QVERIFY(QTest::qWaitFor([&] { return next->isEnabled(); }, 10000));
        QVERIFY(live.Settle());
        // Retry sends the read a second time and enables the field; Ignore leaves it disabled
        // after a single read.
        QCOMPARE(field->isEnabled(), answer == TButton::Retry);
        QCOMPARE(live.Commands().count(Read("99913")), answer == TButton::Retry ? 2 : 1);
    }

    void refusedWriteIsReadBack()
    {
        TLive live;
        // One refused operand for each kind of control changed below: the area-code edit, the
        // permission list and an LCD check box.
        QVERIFY(live.Start({"--fault-refuse-writes", "99919", "--fault-refuse-writes", "9912",
                            "--fault-refuse-writes", "9955/0"}));
        QVERIFY(live.WaitFilled());
        auto* field = live.Get<QLineEdit>("Edit_Vorwahl");
        auto* list = live.Get<QComboBox>("Combo_AnlageBerecht");
        auto* box = live.Get<QCheckBox>("CheckBox_LCD0");
        const QString areaCode = field->text();
        const int permission = list->currentIndex();
        const bool shown = box->isChecked();

        const qsizetype before = live.Commands().size();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("1"));
        live.Leave(field);
        // Switching between 0 and 1 guarantees the index changes, whatever it was before.
        list->setCurrentIndex(permission == 0 ? 1 : 0);
        box->click();
        // After the three refused writes are read back, each control shows the device's value
        // again.
        QVERIFY(live.WaitFilled());
        QCOMPARE(field->text(), areaCode);
        QVERIFY(field->palette().color(QPalette::Text) != Red);
        QCOMPARE(list->currentIndex(), permission);
        QCOMPARE(box->isChecked(), shown);
        const QStringList sent = live.CommandsSince(before);
        // Only the first line has a fixed place; the reads are checked with contains, because the
        // order of the other writes and reads is not asserted.
        QCOMPARE(sent.first(), Write("99919=" + areaCode + "1"));
        QVERIFY(sent.contains(Read("99919")));
        QVERIFY(sent.contains(Read("9912")));
        QVERIFY(sent.contains(Read("9955/0")));
        // Refused writes raise no box.
        QVERIFY(live.Dialogs.Asked().isEmpty());
    }

    void refusedReadsLeaveOnlyTheirControlWaiting()
    {
        TLive live;
        QVERIFY(live.Start(
            {"--fault-refuse", "99919", "--fault-refuse", "992212", "--fault-refuse", "995002/4711"}));
        // Seeing the last row read for 4712 means filling has reached that row, so any control
        // still disabled is waiting on a refused read.
        QVERIFY(live.WaitForCommand(Read("99511/4712")));
        QVERIFY(QTest::qWaitFor([&] { return live.Get("CheckBox_RNU_isRul2")->isEnabled(); }, 10000));
        // Only the controls whose reads were refused stay disabled: the area code and row 1's
        // exchange target. Row 1's check box and the port 1 MSN were filled normally.
        QVERIFY(!live.Get("Edit_Vorwahl")->isEnabled());
        QVERIFY(!live.Get("Edit_Amt_isRul1")->isEnabled());
        QVERIFY(live.Get("CheckBox_Amt_isRul1")->isEnabled());
        QVERIFY(live.Get("Edit_Port1_isMSN")->isEnabled());
        // A sum is shown as the device answers it, a refusal included.
        auto* sum = live.Get<QPushButton>("Button_AnlageSumme");
        QVERIFY(sum->isEnabled());
        // The refused sum read is still shown, as "? Pf", and the button stays usable.
        QCOMPARE(sum->text(), QStringLiteral("? Pf"));
    }

    void resetOptionQueuesTheResetBeforeTheStart()
    {
        TLive live;
        // The second argument asks for a reset at start; after filling, Values.ResetAtStart reads
        // false.
        QVERIFY(live.Start({}, true));
        QVERIFY(live.WaitFilled());
        QVERIFY(!live.Values.ResetAtStart);
        const QStringList commands = live.Commands();
        const qsizetype start = commands.indexOf(QStringLiteral("AT&F"));
        QVERIFY(start >= 0);
        // AT&HU follows the first AT&F, then AT and a second AT&F come before the identification
        // read.
        QCOMPARE(commands.mid(start, 5), QStringList({"AT&F", "AT&HU", "AT", "AT&F", "ATI4"}));
    }

    void rateChangeFromTheSetupPage()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* rates = live.Get<QComboBox>("Combo_BaudRate");

        qsizetype before = live.Commands().size();
        // Choosing the rate already in use sends nothing.
        rates->setCurrentIndex(rates->findText(LiveRate));
        QCOMPARE(live.SettledCommandsSince(before), QStringList());
        before = live.Commands().size();

        rates->setCurrentIndex(rates->findText(QStringLiteral("57600")));
        // The list is disabled while the switch runs and comes back showing the new rate, after
        // exactly the rate command and an AT.
        QVERIFY(!rates->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return rates->isEnabled(); }, 10000));
        QCOMPARE(rates->currentText(), QStringLiteral("57600"));
        QCOMPARE(live.CommandsSince(before), QStringList({"AT&HX57600", "AT"}));

        // The device still answers at the new rate: the sums are read again and shown.
        auto* sum = live.Get<QPushButton>("Button_AnlageSumme");
        // Clearing the text first lets the endsWith check prove the button was rewritten from the
        // new answers.
        sum->setText(QString());
        before = live.Commands().size();
        sum->click();
        // A sum refresh reads 992212 and then 992211/1 through 992211/4 in this order.
        QCOMPARE(live.SettledCommandsSince(before),
                 QStringList({Read("992212"), Read("992211/1"), Read("992211/2"), Read("992211/3"),
                              Read("992211/4")}));
        QVERIFY2(sum->text().endsWith(QStringLiteral(" Pf")), qPrintable(sum->text()));
    }

    void lcdPairIsReadAgainAfterASwitchOn()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        // A 100 ms interval lets the delayed re-read fit inside the 5-second wait.
        live.Window->findChild<QTimer*>(QStringLiteral("Timer_LCD"))->setInterval(100);
        auto* box = live.Get<QCheckBox>("CheckBox_LCD6");
        QVERIFY(!box->isChecked());

        const qsizetype before = live.Commands().size();
        box->click();
        QVERIFY(QTest::qWaitFor([&] { return live.CommandsSince(before).contains(Read("9955/6")); }, 5000));
        // Switching on sends the write and then re-reads the pair 9955/4 and 9955/6.
        QCOMPARE(live.SettledCommandsSince(before),
                 QStringList({Write("9955/6=1"), Read("9955/4"), Read("9955/6")}));
        // The re-read's own answers do not start another round.
        QVERIFY(!live.Window->findChild<QTimer*>(QStringLiteral("Timer_LCD"))->isActive());
    }

    void closeWritesTheSettingsBack()
    {
        TLive live;
        live.Values.RefreshIndex = 7; // out of range: "manuell"
        QVERIFY(live.Start());
        // The out-of-range index shows as "manuell", and the sum timer is not running.
        QCOMPARE(live.Get<QComboBox>("Combo_Refresh")->currentText(), QStringLiteral("manuell"));
        QVERIFY(!live.Window->findChild<QTimer*>(QStringLiteral("Timer_Summen"))->isActive());
        QVERIFY(live.WaitFilled());
        // Index 1 starts Timer_Summen with a 10000 ms interval.
        live.Get<QComboBox>("Combo_Refresh")->setCurrentIndex(1);
        auto* timer = live.Window->findChild<QTimer*>(QStringLiteral("Timer_Summen"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 10000);

        // close returns true once the window accepted closing; the settings are then read back
        // from the INI file under the VEXA group.
        QVERIFY(live.Window->close());
        QSettings settings(live.SettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("VEXA"));
        QCOMPARE(settings.value(QStringLiteral("PORT")).toString(), live.Values.PortName);
        QCOMPARE(settings.value(QStringLiteral("CURRENCY")).toString(), QStringLiteral("Pf"));
        QCOMPARE(settings.value(QStringLiteral("REFRESH")).toInt(), 1);
    }

    void chargeReset_data()
    {
        QTest::addColumn<TButton>("answer");
        QTest::newRow("confirmed") << TButton::Ok;
        QTest::newRow("cancelled") << TButton::Cancel;
    }

    void chargeReset()
    {
        QFETCH(TButton, answer);
        TLive live;
        // The queued answer goes to the confirmation box raised by the reset click.
        live.Dialogs.QueueAnswer(answer);
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* notebook = live.Get<QTabWidget>("Notebook_Vexa");
        notebook->setCurrentWidget(live.Get("Page_Port2"));
        auto* reset = live.Get<QPushButton>("Button_Port2Null");

        const qsizetype before = live.Commands().size();
        reset->click();
        // The question names the port, and is checked before branching on the answer.
        QCOMPARE(live.Dialogs.Asked().last().Text, QStringLiteral("Port2: Gebührensumme wirklich löschen?"));
        // Cancel keeps the button enabled and sends nothing.
        if (answer == TButton::Cancel) {
            QVERIFY(reset->isEnabled());
            QCOMPARE(live.SettledCommandsSince(before), QStringList());
            return;
        }
        // Confirming disables the button until the whole sequence is answered.
        QVERIFY(!reset->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return reset->isEnabled(); }, 10000));
        // The sum reads run as in a refresh, but port 2's read is replaced by a write of 992221/2,
        // and an AT closes the sequence.
        QCOMPARE(live.CommandsSince(before), QStringList({Read("992212"), Read("992211/1"), Write("992221/2"),
                                                          Read("992211/3"), Read("992211/4"), "AT"}));
        QVERIFY(live.Get<QPushButton>("Button_Port2Summe")->text().endsWith(QStringLiteral(" Pf")));
    }

    void currencyTextGoesToEveryRow()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* field = live.Get<QLineEdit>("Edit_Port3Einheit");
        // The number part of the sum, before the first space, should stay the same after the unit
        // changes.
        const QString sum = live.Get<QPushButton>("Button_AnlageSumme")->text().section(u' ', 0, 0);

        const qsizetype before = live.Commands().size();
        field->setFocus();
        field->selectAll();
        // Return confirms the unit: it goes to Values.CurrencyText and every other unit edit, and
        // the sum buttons change their suffix without a new read.
        QTest::keyClicks(field, QStringLiteral("Öre"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(live.Values.CurrencyText, QStringLiteral("Öre"));
        for (const char* name : {"Edit_AnlageEinheit", "Edit_Port1Einheit", "Edit_Port4Einheit"})
            QCOMPARE(live.Get<QLineEdit>(name)->text(), QStringLiteral("Öre"));
        QCOMPARE(live.Get<QPushButton>("Button_AnlageSumme")->text(), sum + QStringLiteral(" Öre"));

        // Escape after an extra character restores "Öre"; across the whole case nothing is sent.
        QTest::keyClicks(field, QStringLiteral("x"));
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(field->text(), QStringLiteral("Öre"));
        QCOMPARE(live.SettledCommandsSince(before), QStringList());
    }

    // Choosing English in the language list changes every text at once, the device's values and the
    // rows' numbers stay, and nothing is sent; German comes back the same way, and the choice is kept.
    void languageListSwitchesTheWindow()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* language = live.Get<QComboBox>("Combo_DlgSprache");
        QCOMPARE(language->currentIndex(), 0);
        auto* notebook = live.Get<QTabWidget>("Notebook_Vexa");
        const QString msn = live.Get<QLabel>("Label_MSN_isRul1")->text();
        // Collects values that must survive a language switch: the row's MSN, list indices, the
        // MSN edit, the model label, a sum and the row label.
        const auto state = [&] {
            QStringList shown{msn};
            for (const char* name :
                 {"Combo_Port1Berecht", "Combo_Kennung", "Combo_Sprache", "Combo_BaudRate"})
                shown << QString::number(live.Get<QComboBox>(name)->currentIndex());
            shown << live.Get<QLineEdit>("Edit_Port1_isMSN")->text()
                  << live.Get<QLabel>("Label_Modell")->text()
                  << live.Get<QPushButton>("Button_Port1Summe")->text()
                  << live.Get<QLabel>("Label_MSN_isRul1")->text();
            return shown;
        };
        const QStringList before = state();
        const qsizetype sent = live.Commands().size();

        // The language is the process's: the next test starts in German, whatever happens here.
        const auto german = qScopeGuard([] { UseDialogLanguage(TDialogLanguage::German); });
        // Index 1 is English: LanguageText becomes "englisch", tab and accessible texts change,
        // and accessible names keep the row's MSN as prefix.
        language->setCurrentIndex(1);
        QCOMPARE(live.Values.LanguageText, QStringLiteral("englisch"));
        QCOMPARE(notebook->tabText(0), QStringLiteral("Set&up"));
        QCOMPARE(live.Get("CheckBox_Amt_isRul1")->accessibleName(),
                 msn + QStringLiteral(": By the exchange"));
        QCOMPARE(live.Get("Edit_lokal_isRul1")->accessibleName(), msn + QStringLiteral(": Local, target"));
        QVERIFY(live.Get("Edit_lokal_isRul1")
                    ->toolTip()
                    .startsWith(QStringLiteral("Forwarding target (at most")));
        QCOMPARE(language->itemText(1), QStringLiteral("English"));
        QCOMPARE(state(), before);

        // Back to German, the tab's accelerator moves from Set&up to Se&tup.
        language->setCurrentIndex(0);
        QCOMPARE(notebook->tabText(0), QStringLiteral("Se&tup"));
        QCOMPARE(live.Get("CheckBox_Amt_isRul1")->accessibleName(),
                 msn + QStringLiteral(": Umleitung im Amt"));
        QCOMPARE(state(), before);
        QCOMPARE(live.SettledCommandsSince(sent), QStringList());

        // English is left selected at close, so LANGUAGE is stored as "englisch"; the scope guard
        // still resets the process language afterwards.
        language->setCurrentIndex(1);
        QVERIFY(live.Window->close());
        QSettings settings(live.SettingsPath(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("VEXA/LANGUAGE")).toString(), QStringLiteral("englisch"));
    }

    void rowsFollowTheMsnsAndSwitchWithThem()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        // The group and port 3 MSNs are empty, so the new 4714 on port 4 becomes the third row.
        QVERIFY(live.Get<QLineEdit>("Edit_Sammel_isMSN")->text().isEmpty());
        QVERIFY(live.Get<QLineEdit>("Edit_Port3_isMSN")->text().isEmpty());
        auto* port4 = live.Get<QLineEdit>("Edit_Port4_isMSN");
        port4->setFocus();
        QTest::keyClicks(port4, QStringLiteral("4714"));
        live.Leave(port4);
        QVERIFY(QTest::qWaitFor([&] { return live.Filled(); }, 10000));
        const QStringList shown = {live.Get<QLabel>("Label_MSN_isRul1")->text(),
                                   live.Get<QLabel>("Label_MSN_isRul2")->text(),
                                   live.Get<QLabel>("Label_MSN_isRul3")->text()};
        QCOMPARE(shown, QStringList({live.Get<QLineEdit>("Edit_Port1_isMSN")->text(),
                                     live.Get<QLineEdit>("Edit_Port2_isMSN")->text(), "4714"}));
        // With three numbers, rows 4 and 5 stay hidden.
        QVERIFY(live.Get("CheckBox_RNU_isRul4")->isHidden());
        QVERIFY(live.Get("Edit_Amt_isRul5")->isHidden());

        auto* forward = live.Get<QCheckBox>("CheckBox_Amt_isRul3");
        QVERIFY(!forward->isChecked());
        const qsizetype before = live.Commands().size();
        // Switching on sends Write("995001/4714") and switching off sends Write("995000/4714");
        // these writes carry no "=value".
        forward->click();
        QVERIFY(QTest::qWaitFor([&] { return live.Window->Idle(); }, 10000));
        QVERIFY(forward->isChecked());
        forward->click();
        QVERIFY(QTest::qWaitFor([&] { return live.Window->Idle(); }, 10000));
        QCOMPARE(live.CommandsSince(before), QStringList({Write("995001/4714"), Write("995000/4714")}));
    }

    void sumAnswersRestartTheRefresh()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        live.Get<QComboBox>("Combo_Refresh")->setCurrentIndex(1);
        auto* timer = live.Window->findChild<QTimer*>(QStringLiteral("Timer_Summen"));
        // A 5-second interval makes remainingTime above 3000 a clear sign of a restart, not a
        // leftover period.
        timer->setInterval(5000);
        timer->start();

        // A refresh stops the timer; each sum answer starts a full period again, the last one included.
        const qsizetype before = live.Commands().size();
        // Clicking a sum starts a refresh, which stops the timer at once.
        live.Get<QPushButton>("Button_Port1Summe")->click();
        QVERIFY(!timer->isActive());
        const QStringList sent = live.SettledCommandsSince(before); // every answer taken by the window
        // The refresh is the five sum reads, ending with 992211/4.
        QCOMPARE(sent.size(), 5);
        QCOMPARE(sent.last(), Read("992211/4"));
        QVERIFY(timer->isActive());
        QVERIFY2(timer->remainingTime() > 3000, qPrintable(QString::number(timer->remainingTime())));
    }

    void allForwardingOff()
    {
        TLive live;
        // Ok is queued for the confirmation box.
        live.Dialogs.QueueAnswer(TButton::Ok);
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        const QString msn1 = live.Get<QLabel>("Label_MSN_isRul1")->text();
        const QString msn2 = live.Get<QLabel>("Label_MSN_isRul2")->text();
        QVERIFY(live.Get<QLabel>("Label_MSN_isRul3")->isHidden());
        auto* button = live.Get<QPushButton>("Button_RulAus");

        const qsizetype before = live.Commands().size();
        button->click();
        QCOMPARE(live.Dialogs.Asked().last().Text, QStringLiteral("Alle Rufumleitungen ausschalten?"));
        QVERIFY(QTest::qWaitFor([&] { return button->isEnabled(); }, 10000));
        // After Write("99509"), each shown row's MSN gets three reads (995001, 995031, 99511) in
        // row order, then AT; row 3 is hidden, so only two MSNs appear.
        QCOMPARE(live.CommandsSince(before),
                 QStringList({Write("99509"), Read("995001/" + msn1), Read("995031/" + msn1),
                              Read("99511/" + msn1), Read("995001/" + msn2), Read("995031/" + msn2),
                              Read("99511/" + msn2), "AT"}));
    }

    void forwardingTargetFitsTheCommandLine()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* msn = live.Get<QLineEdit>("Edit_Port1_isMSN");
        msn->setFocus();
        msn->selectAll();
        // Replaces port 1's MSN with twelve digits before the target is typed.
        QTest::keyClicks(msn, QStringLiteral("123456789012"));
        live.Leave(msn);
        QVERIFY(QTest::qWaitFor([&] { return live.Filled(); }, 10000));
        QCOMPARE(live.Get<QLabel>("Label_MSN_isRul1")->text(), QStringLiteral("123456789012"));

        // With a 12-digit MSN, 12 digits of target still make a line of 39 characters.
        auto* target = live.Get<QLineEdit>("Edit_Amt_isRul1");
        target->setFocus();
        target->selectAll();
        // Sixteen digits are typed, but the field keeps only the first twelve.
        QTest::keyClicks(target, QStringLiteral("0123456789012345"));
        QCOMPARE(target->text(), QStringLiteral("012345678901"));
        const qsizetype before = live.Commands().size();
        live.Leave(target);
        QVERIFY(QTest::qWaitFor([&] { return live.Window->Idle(); }, 10000));
        const QString sent = live.CommandsSince(before).value(0);
        QCOMPARE(sent, Write("995002/123456789012=012345678901"));
        // AT&HP" (6) + 995002/ (7) + 12 digits + = (1) + 12 digits + closing quote (1) makes 39.
        QCOMPARE(sent.size(), 39);
    }

    void requestTheLinkRefusedIsReportedAndReadBack()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* field = live.Get<QLineEdit>("Edit_Vorwahl");
        // The field is disabled as if a request were pending, and the refused answer is posted
        // straight to the window through TWindowMessageSink, without the simulator.
        field->setEnabled(false);
        TRequestDoneMsg done;
        done.Request = std::make_unique<TRequest>();
        done.Request->Command = "AT&HP\"99919=0123456789012345678901234567\"";
        done.Request->Answer = "?";
        done.Request->Sender = field;
        done.Request->ParamTag = 1042;
        done.Request->Refused = true;
        TWindowMessageSink(live.Window.get()).Post(std::move(done));

        const qsizetype before = live.Commands().size();
        // Handling the refusal raises an error box, re-enables the field and sends exactly one
        // read of 99919.
        QVERIFY(QTest::qWaitFor([&] { return field->isEnabled(); }, 10000));
        const TScriptedDialogs::TAsked asked = live.Dialogs.Asked().last();
        QCOMPARE(asked.Kind, TBoxKind::Error);
        // The box must name the control and contain 39.
        QVERIFY(asked.Text.contains(QStringLiteral("Edit_Vorwahl")));
        QVERIFY(asked.Text.contains(QStringLiteral("39")));
        QCOMPARE(live.CommandsSince(before), QStringList({Read("99919")}));
    }
};

// QTEST_MAIN supplies main and runs the slots; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestRahmenLive)
#include "tst_RahmenLive.moc"
