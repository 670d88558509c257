// The live window driven with the keyboard alone, a stray wheel and an awkward device value: whatever
// the user does not change is never written. Keys go to the focus widget, as a keyboard's do, and the
// commands on the wire are taken from the simulator's own record, up to a refresh of the sums that
// marks the end of what the keys sent.
#include "tests/support/LiveWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWheelEvent>
#include <QtTest>

using namespace vexa;

namespace {

QString Write(const QString& operand)
{
    return QStringLiteral("AT&HP\"%1\"").arg(operand);
}

// A press and release on the focus widget, with the text a keyboard layout gives the key.
void Key(QKeyCombination key, const QString& text = {})
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::sendKeyEvent(QTest::Click, focus, key.key(), text, key.keyboardModifiers());
}

// Everything sent since `before` up to the refresh of the sums, which is queued behind it; the window
// must be idle again by then, so nothing the keys caused can still be on its way.
QStringList SentUntilMarker(const TLive& live, qsizetype before)
{
    static const QRegularExpression sumRead(QStringLiteral("AT&HP\"9922.*"));
    live.Get<QPushButton>("Button_AnlageSumme")->click();
    const bool marked = QTest::qWaitFor(
        [&] { return live.CommandsSince(before).indexOf(sumRead) >= 0 && live.Filled(); }, 10000);
    const QStringList sent = live.CommandsSince(before);
    return marked ? sent.mid(0, sent.indexOf(sumRead)) : QStringList{QStringLiteral("no marker")};
}

} // namespace

class TestKeyboardLive : public QObject
{
    Q_OBJECT

private slots:
    void keysWhileAControlWaits_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("clicked"); // reached with the mouse, not with Tab
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("pageAfter"); // empty: the control keeps the focus

        QTest::newRow("list, Up Up") << "Combo_AnlageBerecht" << false << QKeySequence(Qt::Key_Up, Qt::Key_Up)
                                     << QStringList{Write("9912=2")} << QString();
        QTest::newRow("check box clicked, then Space")
            << "CheckBox_LCD0" << true << QKeySequence(Qt::Key_Space) << QStringList{Write("9955/0=0")}
            << QString();
        QTest::newRow("target, Enter, Space")
            << "Edit_Amt_isRul1" << false << QKeySequence(Qt::Key_9, Qt::Key_Return, Qt::Key_Space)
            << QStringList{Write("995002/4711=9")} << QString();
        QTest::newRow("area code, Enter, Ctrl+Tab")
            << "Edit_Vorwahl" << false
            << QKeySequence(QKeyCombination(Qt::Key_1), QKeyCombination(Qt::Key_Return),
                            Qt::CTRL | Qt::Key_Tab)
            << QStringList{Write("99919=1")} << "Page_Port1";
        QTest::newRow("area code, Enter, Ctrl+Shift+Tab")
            << "Edit_Vorwahl" << false
            << QKeySequence(QKeyCombination(Qt::Key_1), QKeyCombination(Qt::Key_Return),
                            Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)
            << QStringList{Write("99919=1")} << "Page_Setup";
    }

    void keysWhileAControlWaits()
    {
        QFETCH(QString, control);
        QFETCH(bool, clicked);
        QFETCH(QKeySequence, keys);
        QFETCH(QStringList, sent);
        QFETCH(QString, pageAfter);
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* notebook = live.Get<QTabWidget>("Notebook_Vexa");
        QWidget* target = live.Get(control.toLatin1().constData());
        QWidget* page = notebook->widget(0);
        for (int i = 0; i < notebook->count(); ++i)
            if (notebook->widget(i)->isAncestorOf(target))
                page = notebook->widget(i);
        notebook->setCurrentWidget(page);

        const qsizetype before = live.Commands().size();
        if (clicked) {
            QTest::mouseClick(target, Qt::LeftButton); // the click itself already sends
        } else {
            // The page turn gave the focus to the page's first control; Tab comes to the target afresh.
            if (QWidget* focus = QApplication::focusWidget())
                focus->clearFocus();
            target->setFocus(Qt::TabFocusReason); // as Tab leaves it: a field's text all selected
            QCOMPARE(QApplication::focusWidget(), target);
        }
        for (int i = 0; i < keys.count(); ++i) {
            const QKeyCombination key = keys[i];
            const bool digit = key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9;
            Key(key, digit ? QString(QChar(key.key())) : QString());
        }
        QCOMPARE(SentUntilMarker(live, before), sent);
        if (pageAfter.isEmpty()) {
            // The answer gave the focus back where the user left it.
            QCOMPARE(notebook->currentWidget(), page);
            QCOMPARE(QApplication::focusWidget(), target);
        } else {
            QCOMPARE(notebook->currentWidget()->objectName(), pageAfter);
        }
    }

    // Ctrl+Tab turns the page from a list, a check box, a field and a button alike.
    void ctrlTabFromEveryKindOfControl()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* notebook = live.Get<QTabWidget>("Notebook_Vexa");
        for (const char* name :
             {"Combo_AnlageBerecht", "CheckBox_LCD0", "Edit_Vorwahl", "Button_AnlageSumme"}) {
            QWidget* control = live.Get(name);
            for (int i = 0; i < notebook->count(); ++i)
                if (notebook->widget(i)->isAncestorOf(control))
                    notebook->setCurrentIndex(i);
            control->setFocus(Qt::TabFocusReason);
            const int index = notebook->currentIndex();
            Key(Qt::CTRL | Qt::Key_Tab);
            QCOMPARE(notebook->currentIndex(), (index + 1) % notebook->count());
            Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab);
            QCOMPARE(notebook->currentIndex(), index);
        }
    }

    void strayInputChangesNothing_data()
    {
        QTest::addColumn<bool>("wheel");
        QTest::newRow("two wheel notches over an unfocused list") << true;
        QTest::newRow("letters whose codes are Enter, Escape, keypad Enter") << false;
    }

    void strayInputChangesNothing()
    {
        QFETCH(bool, wheel);
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        auto* notebook = live.Get<QTabWidget>("Notebook_Vexa");
        notebook->setCurrentWidget(live.Get("Page_Port3"));
        auto* list = live.Get<QComboBox>("Combo_Port3Berecht");
        auto* field = live.Get<QLineEdit>("Edit_Port3_isMSN");
        const int permission = list->currentIndex();
        field->setFocus(Qt::TabFocusReason);

        const qsizetype before = live.Commands().size();
        if (wheel) {
            const QPointF at = QRectF(list->rect()).center();
            for (int notch = 0; notch < 2; ++notch) {
                QWheelEvent turn(at, list->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                                 Qt::NoScrollPhase, false);
                QApplication::sendEvent(list, &turn);
            }
            QCOMPARE(list->currentIndex(), permission);
        } else {
            Key(Qt::Key_End);
            Key(Qt::Key_5, QStringLiteral("5"));
            Key(Qt::Key_5, QStringLiteral("5"));
            // The toolkit's codes of these letters are those the handlers know as Enter, Escape, keypad
            // Enter.
            Key(QKeyCombination(Qt::Key(0x108)), QStringLiteral("ĉ"));
            Key(QKeyCombination(Qt::Key(0x10F)), QStringLiteral("ď"));
            Key(QKeyCombination(Qt::Key(0x11E)), QStringLiteral("ğ"));
            QVERIFY(field->isEnabled());
            QVERIFY(field->text().endsWith(QStringLiteral("55")));
            QCOMPARE(QApplication::focusWidget(), field);
        }
        QCOMPARE(SentUntilMarker(live, before), QStringList());
    }

    // The device holds a longer area code than the field lets the user type: it is shown whole, and
    // passing through the field sends nothing.
    void longDeviceValueSurvivesATab()
    {
        TLive live;
        QVERIFY(live.Start({"--fault-long-value", "99919"}));
        QVERIFY(live.WaitFilled());
        auto* notebook = live.Get<QTabWidget>("Notebook_Vexa");
        notebook->setCurrentWidget(live.Get("Page_Anlage"));
        auto* field = live.Get<QLineEdit>("Edit_Vorwahl");
        QVERIFY(field->text().startsWith(QStringLiteral("030")));
        QVERIFY(field->text().size() > 12);
        const QString shown = field->text();

        const qsizetype before = live.Commands().size();
        QTest::mouseClick(field, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), field);
        Key(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != field);
        QCOMPARE(SentUntilMarker(live, before), QStringList());
        QCOMPARE(field->text(), shown);
    }
};

QTEST_MAIN(TestKeyboardLive)
#include "tst_KeyboardLive.moc"
