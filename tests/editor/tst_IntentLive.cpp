// The live window against a device that answers changes late: every key means what the user meant.
// Keys pressed while a control waits are kept (the newest choice goes after the answer), Tab moves on
// from the waiting control, the line rate changes only on an explicit choice, a forwarding edit keeps
// its number or is dropped with a note, a refusal says so, and a close sends what waits first.
#include "tests/support/LiveWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace vexa;

using namespace std::chrono_literals;

namespace {

QString Write(const QString& operand)
{
    return QStringLiteral("AT&HP\"%1\"").arg(operand);
}

// A press and release on the focus widget, as a keyboard's; digits carry their text.
void Key(QKeyCombination key)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    const bool digit = key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9;
    QTest::sendKeyEvent(QTest::Click, focus, key.key(), digit ? QString(QChar(key.key())) : QString(),
                        key.keyboardModifiers());
}

void Keys(std::initializer_list<QKeyCombination> keys)
{
    for (QKeyCombination key : keys)
        Key(key);
}

// Turns to the control's page and gives it the focus as Tab would.
void TabTo(const TLive& live, QWidget* control)
{
    auto* notebook = live.Get<QTabWidget>("Notebook_Vexa");
    for (int i = 0; i < notebook->count(); ++i)
        if (notebook->widget(i)->isAncestorOf(control))
            notebook->setCurrentIndex(i);
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    control->setFocus(Qt::TabFocusReason);
}

// Everything the window sent since `before`, once every request it queued (the wishes sent after
// their answers too) has been answered.
QStringList SentWhenIdle(TLive& live, qsizetype before)
{
    if (!QTest::qWaitFor([&] { return live.Window->Idle(); }, 20000))
        return {QStringLiteral("(still waiting)")};
    return live.SettledCommandsSince(before);
}

QString Note(const TLive& live)
{
    const auto* note = live.Get<QLabel>("Label_StatusNote");
    return note->isVisible() ? note->text() : QString();
}

// Writes answered late; reads at once, so the start-up batch is quick.
const QStringList SlowChanges = {"--fault-change-delay-ms", "700"};

} // namespace

class TestIntentLive : public QObject
{
    Q_OBJECT

private slots:
    // The last value the user chose ends up on the device: at most one request per control on the
    // line, the newest choice sent once it is answered.
    void keysWhileAControlWaitsAreKept_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("shown"); // list index, box state or field text at the end

        // Port 1 starts at permission 4 (international) with its dial tone on.
        QTest::newRow("list, Up Up Up")
            << "Combo_Port1Berecht" << QList<QKeyCombination>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}
            << QStringList{Write("9911/1=3"), Write("9911/1=1")} << "1";
        QTest::newRow("box, Space Space: back where it was, the device too")
            << "CheckBox_Port1Ton" << QList<QKeyCombination>{Qt::Key_Space, Qt::Key_Space}
            << QStringList{Write("9953/1=0"), Write("9953/1=1")} << "1";
        QTest::newRow("box, Space Space Space")
            << "CheckBox_Port1Ton" << QList<QKeyCombination>{Qt::Key_Space, Qt::Key_Space, Qt::Key_Space}
            << QStringList{Write("9953/1=0")} << "0";
        QTest::newRow("field, 7 Enter 8 Enter 9 Enter")
            << "Edit_Port1Faktor"
            << QList<QKeyCombination>{Qt::Key_7,      Qt::Key_Return,    Qt::Key_Backspace, Qt::Key_8,
                                      Qt::Key_Return, Qt::Key_Backspace, Qt::Key_9,         Qt::Key_Return}
            << QStringList{Write("99211/1=7"), Write("99211/1=9")} << "9";
    }

    void keysWhileAControlWaitsAreKept()
    {
        QFETCH(QString, control);
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QStringList, sent);
        QFETCH(QString, shown);
        TLive live;
        QVERIFY(live.Start(SlowChanges));
        QVERIFY(live.WaitFilled());
        QWidget* target = live.Get(control.toLatin1().constData());
        TabTo(live, target);
        const qsizetype before = live.Commands().size();
        for (QKeyCombination key : keys)
            Key(key);
        QCOMPARE(SentWhenIdle(live, before), sent);
        QCOMPARE(QApplication::focusWidget(), target);
        if (auto* list = qobject_cast<QComboBox*>(target))
            QCOMPARE(QString::number(list->currentIndex()), shown);
        else if (auto* box = qobject_cast<QCheckBox*>(target))
            QCOMPARE(box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), shown);
        else
            QCOMPARE(static_cast<QLineEdit*>(target)->text(), shown);
    }

    // Space on a box whose answer is late, then Tab 1 5 Tab: the two digits are the next field's.
    void tabMovesOnFromAWaitingControl()
    {
        TLive live;
        QVERIFY(live.Start(SlowChanges));
        QVERIFY(live.WaitFilled());
        auto* msn = live.Get<QLineEdit>("Edit_Port1_isMSN");
        const QString number = msn->text();
        TabTo(live, live.Get("CheckBox_Port1Ton"));
        const qsizetype before = live.Commands().size();
        Keys({Qt::Key_Space, Qt::Key_Tab, Qt::Key_1, Qt::Key_5, Qt::Key_Tab});
        QCOMPARE(SentWhenIdle(live, before), QStringList({Write("9953/1=0"), Write("99211/1=15")}));
        QCOMPARE(msn->text(), number);
        // Shift+Tab from a waiting control goes back along the page, not to the tabs.
        TabTo(live, live.Get("CheckBox_Port1Ton"));
        Keys({Qt::Key_Space, Qt::SHIFT | Qt::Key_Backtab});
        QCOMPARE(QApplication::focusWidget(), live.Get("CheckBox_Port1Anklopfen"));
        QVERIFY(!SentWhenIdle(live, before).isEmpty());
    }

    // Arrow keys and letters on the closed rate list browse; Enter changes the rate, once.
    void lineRateOnlyOnAnExplicitChoice()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* rates = live.Get<QComboBox>("Combo_BaudRate");
        TabTo(live, rates);
        const qsizetype before = live.Commands().size();
        Keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up});
        QCOMPARE(rates->currentText(), QStringLiteral("38400"));
        Key(Qt::Key_Tab); // leaving unchosen shows the rate the line runs at
        QCOMPARE(rates->currentText(), LiveRate);
        QCOMPARE(SentWhenIdle(live, before), QStringList());

        TabTo(live, rates);
        Keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return});
        QVERIFY(QTest::qWaitFor([&] { return rates->isEnabled() && live.Window->Idle(); }, 20000));
        QCOMPARE(live.CommandsSince(before).filter(QStringLiteral("AT&HX")), QStringList{"AT&HX38400"});
        QCOMPARE(rates->currentText(), QStringLiteral("38400"));
    }

    // Once the notebook takes keys the setup page's first control has the focus: typing and both page
    // keys work from the start.
    void focusAtStart()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* notebook = live.Get<QTabWidget>("Notebook_Vexa");
        QCOMPARE(QApplication::focusWidget(), live.Get("Combo_BaudRate"));
        Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab);
        QCOMPARE(notebook->currentIndex(), notebook->count() - 1);
        Key(Qt::CTRL | Qt::Key_Tab);
        QCOMPARE(notebook->currentIndex(), 0);
    }

    // Rows move under an edit: the edit is dropped with a note, never written for another number or
    // for none, and the focus does not come back to a field that now means another number.
    void forwardingEditUnderMovingRows_data()
    {
        QTest::addColumn<QString>("msnField");
        QTest::addColumn<QString>("newMsn");
        QTest::addColumn<QString>("rowField");
        // Port 1's number (4711, row 1) deleted: row 2 (4712) moves up, row 2 goes.
        QTest::newRow("row hidden") << "Edit_Port1_isMSN"
                                    << ""
                                    << "Edit_Amt_isRul2";
        // A group number comes first: row 2 now stands for 4711.
        QTest::newRow("row moves to another number") << "Edit_Sammel_isMSN"
                                                     << "999"
                                                     << "Edit_Amt_isRul2";
    }

    void forwardingEditUnderMovingRows()
    {
        QFETCH(QString, msnField);
        QFETCH(QString, newMsn);
        QFETCH(QString, rowField);
        TLive live;
        QVERIFY(live.Start(SlowChanges));
        QVERIFY(live.WaitFilled());
        auto* msn = live.Get<QLineEdit>(msnField.toLatin1().constData());
        auto* target = live.Get<QLineEdit>(rowField.toLatin1().constData());
        const qsizetype before = live.Commands().size();
        TabTo(live, msn);
        msn->selectAll();
        QTest::keyClicks(msn, newMsn);
        Key(newMsn.isEmpty() ? QKeyCombination(Qt::Key_Delete) : QKeyCombination(Qt::Key_Return));
        Key(Qt::Key_Return);
        TabTo(live, target);
        Keys({Qt::Key_5, Qt::Key_5, Qt::Key_5});
        QVERIFY(QTest::qWaitFor([&] { return target->text() != QLatin1String("555"); }, 10000));
        QVERIFY2(Note(live).contains(QStringLiteral("555")), qPrintable(Note(live)));
        Keys({Qt::Key_7, Qt::Key_Tab});
        const QStringList sent = SentWhenIdle(live, before);
        QCOMPARE(sent.filter(QStringLiteral("995002/")).filter(QStringLiteral("=")), QStringList());
        QVERIFY(QApplication::focusWidget() != target);
    }

    // A refused change snaps back with a note that names the field and the refused text.
    void refusalIsNoted()
    {
        TLive live;
        QVERIFY(live.Start({"--fault-refuse-writes", "9971"}));
        QVERIFY(live.WaitFilled());
        auto* field = live.Get<QLineEdit>("Edit_Codewort");
        const QString held = field->text();
        TabTo(live, field);
        QTest::keyClicks(field, QStringLiteral("9898"));
        Key(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !Note(live).isEmpty(); }, 10000));
        QCOMPARE(Note(live), QStringLiteral("Anlage: Code: „9898“ vom Gerät abgelehnt"));
        QVERIFY(QTest::qWaitFor([&] { return live.Window->Idle(); }, 10000));
        QCOMPARE(field->text(), held);
        Key(Qt::Key_Tab); // the next action clears the note
        QCOMPARE(Note(live), QString());
    }

    // Values too long for a command line at start: one box lists every request not sent.
    void unsentAtStartInOneBox()
    {
        TLive live;
        QVERIFY(live.Start({"--fault-long-value", "99911/1"}));
        // The long number's row keeps its controls off: no value came for them.
        QVERIFY(QTest::qWaitFor([&] { return live.Get("Notebook_Vexa")->isEnabled() && live.Window->Idle(); },
                                20000));
        QStringList unsent;
        for (const auto& asked : live.Dialogs.Asked())
            if (asked.Text.startsWith(QStringLiteral("Nicht gesendet")))
                unsent << asked.Text;
        QCOMPARE(unsent.size(), 1);
        QCOMPARE(unsent.first().count(u'\n'), 5); // the forwarding row of the long number
        QVERIFY(unsent.first().contains(QStringLiteral("RUL: Umleitung im Amt, Ziel")));
    }

    // The box about a silent device names the control as the user sees it, with its internal name.
    void silenceNamesTheControlAsShown()
    {
        TLive live;
        live.SetReadTimeout(500ms);
        live.Dialogs.QueueAnswer(TButton::Ignore);
        QVERIFY(live.Start({"--fault-error", "995002/4711"}));
        QVERIFY(QTest::qWaitFor([&] { return !live.Dialogs.Asked().isEmpty(); }, 10000));
        QCOMPARE(
            live.Dialogs.Asked().first().Text,
            QStringLiteral("QuorVan antwortet nicht\n\r RUL: Umleitung im Amt, Ziel 4711 (Edit_Amt_isRul1)"));
    }

    // A close while changes wait sends them, the unsent field's too, and closes once they are answered.
    void closeSendsWhatWaits()
    {
        TLive live;
        QVERIFY(live.Start(SlowChanges));
        QVERIFY(live.WaitFilled());
        auto* list = live.Get<QComboBox>("Combo_Port1Berecht");
        auto* field = live.Get<QLineEdit>("Edit_Port1Faktor");
        TabTo(live, list);
        const qsizetype before = live.Commands().size();
        Key(Qt::Key_Up);
        TabTo(live, field);
        Keys({Qt::Key_9});
        live.Window->close();
        QVERIFY(live.Window->isVisible()); // waits for the device
        QCOMPARE(Note(live), QStringLiteral("Änderungen werden gespeichert …"));
        QVERIFY(QTest::qWaitFor([&] { return !live.Window->isVisible(); }, 20000));
        QCOMPARE(live.SettledCommandsSince(before), QStringList({Write("9911/1=3"), Write("99211/1=9")}));
        QVERIFY(QFile::exists(live.SettingsPath()));
    }
};

QTEST_MAIN(TestIntentLive)
#include "tst_IntentLive.moc"
