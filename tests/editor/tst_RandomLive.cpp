// The guard against keys that mean something the user did not: a seeded random sequence of keys,
// clicks and page turns over all nine pages of the live window, against a device that answers changes
// late, in pieces, and refuses some. At the end every control shows what the device holds, and every
// change the device received is one the user made that very control show. The seed is printed with
// every failure; VEXA_RANDOM_SEED repeats a run, VEXA_RANDOM_STEPS lengthens it.
#include "link/DeviceSettings.h"
#include "link/RequestText.h"
#include "tests/support/LiveWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <random>
#include <set>

using namespace vexa;

namespace {

// The controls bound to a device setting, by the handler sets the form gives them.
const QStringList DeviceSets = {"P", "PC", "PR", "L", "K", "KR"};

bool IsDeviceControl(const QWidget* widget)
{
    return DeviceSets.contains(widget->property("handlers").toString());
}

bool InRow(const QWidget* control)
{
    return control->objectName().contains(QStringLiteral("_isRul"));
}

// The MSN a forwarding row control stands for, as its row's label shows it.
QString RowMsn(const TLive& live, const QWidget* control)
{
    const QString row = control->objectName().right(1);
    return live.Window->findChild<QLabel*>(QStringLiteral("Label_MSN_isRul") + row)->text();
}

QString Shown(const QWidget* control)
{
    if (const auto* list = qobject_cast<const QComboBox*>(control))
        return QString::number(list->currentIndex());
    if (const auto* box = qobject_cast<const QCheckBox*>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return static_cast<const QLineEdit*>(control)->text();
}

// The command line a change of control to what it shows now would be.
QString ChangeCommand(const TLive& live, const QWidget* control)
{
    const int32_t tag = control->property("tag").toInt();
    const std::string arg = InRow(control) ? RowMsn(live, control).toStdString() : std::string();
    std::string value = Shown(control).toStdString();
    if (tag == CodeWordTag)
        value += value;
    const auto text = qobject_cast<const QCheckBox*>(control) && !arg.empty()
                          ? SwitchParamText(tag, arg, value)
                          : WriteParamText(tag, arg, value);
    return text ? QString::fromStdString(text->Command).remove(u'\r') : QString();
}

// What the device holds for control, from the simulator's state file.
QString Held(const QJsonObject& state, const TLive& live, const QWidget* control)
{
    const int32_t tag = control->property("tag").toInt();
    if (!InRow(control))
        return state.value(QStringLiteral("values"))
            .toObject()
            .value(QString::fromLatin1(SettingOfTag(tag)->Code))
            .toString();
    static const std::map<QString, QString> fields = {
        {"Edit_Amt", "exchangeTarget"}, {"CheckBox_Amt", "exchangeOn"}, {"Edit_lokal", "localTarget"},
        {"CheckBox_lokal", "localOn"},  {"CheckBox_RNU", "suppress"},
    };
    const QJsonValue held =
        state.value(QStringLiteral("forwarding"))
            .toObject()
            .value(RowMsn(live, control))
            .toObject()
            .value(fields.at(control->objectName().section(QStringLiteral("_isRul"), 0, 0)));
    // A number the device keeps no forwarding for (it refuses the reads): an empty row.
    if (held.isUndefined())
        return qobject_cast<const QCheckBox*>(control) ? QStringLiteral("0") : QString();
    return held.isBool() ? (held.toBool() ? QStringLiteral("1") : QStringLiteral("0")) : held.toString();
}

} // namespace

class TestRandomLive : public QObject
{
    Q_OBJECT

private slots:
    void randomSequenceMeansWhatTheUserDid()
    {
        const uint32_t seed = qEnvironmentVariableIsSet("VEXA_RANDOM_SEED")
                                  ? qEnvironmentVariable("VEXA_RANDOM_SEED").toUInt()
                                  : std::random_device{}();
        const int steps = qEnvironmentVariableIntValue("VEXA_RANDOM_STEPS") > 0
                              ? qEnvironmentVariableIntValue("VEXA_RANDOM_STEPS")
                              : 2000;
        const QByteArray seedText = "seed " + QByteArray::number(seed) + " (VEXA_RANDOM_SEED)";
        qInfo("%s", seedText.constData());
        std::mt19937 random(seed);
        auto chance = [&](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(random) < percent;
        };
        auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };

        QTemporaryDir dir;
        const QString statePath = dir.filePath(QStringLiteral("state.json"));
        TLive live;
        QVERIFY2(live.Start({"--state", statePath, "--seed", QString::number(seed), "--fault-pieces",
                             "--fault-change-delay-ms", "150", "--fault-refuse-writes", "9911/2",
                             "--fault-refuse-writes", "9953/3", "--fault-refuse-writes", "99211/4"}),
                 seedText);
        QVERIFY2(live.WaitFilled(), seedText);
        auto* notebook = live.Get<QTabWidget>("Notebook_Vexa");
        const QList<QWidget*> controls = [&] {
            QList<QWidget*> all;
            for (QWidget* widget : live.Window->findChildren<QWidget*>())
                if (IsDeviceControl(widget) || widget->property("handlers").toString() == QLatin1String("S"))
                    all << widget;
            return all;
        }();

        // Every change the user made a control show, as the command line that would send it.
        std::set<QString> meant;
        // The last item or state the user chose in each list and box whose setting nothing else moves
        // (not a forwarding row's, not the display pair, which the device couples, not a refused one).
        std::map<QWidget*, QString> lastChoice;
        auto touched = [&](QWidget* control) {
            if (!control || !IsDeviceControl(control) || control->isHidden())
                return;
            meant.insert(ChangeCommand(live, control));
            static const QStringList coupled = {"CheckBox_LCD4", "CheckBox_LCD6", "Combo_Port2Berecht",
                                                "CheckBox_Port3Ton"};
            if (!qobject_cast<QLineEdit*>(control) && !InRow(control) &&
                !coupled.contains(control->objectName()))
                lastChoice[control] = Shown(control);
        };
        const qsizetype before = live.Commands().size();
        for (int step = 0; step < steps; ++step) {
            const int kind = pick(100);
            QWidget* focus = QApplication::focusWidget();
            if (kind < 8) {
                notebook->setCurrentIndex(pick(notebook->count())); // a click on a tab
            } else if (kind < 14) {
                QTest::keyClick(focus ? focus : live.Window.get(), Qt::Key_Tab,
                                chance(50) ? Qt::ControlModifier : Qt::NoModifier);
            } else if (kind < 18) {
                QTest::keyClick(focus ? focus : live.Window.get(), Qt::Key_Backtab,
                                chance(50) ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ShiftModifier);
            } else if (kind < 34) {
                // A click on a control of the page shown; a list only takes the focus (its popup stays shut).
                QList<QWidget*> shown;
                for (QWidget* control : controls)
                    if (control->isVisible() && control->isEnabled())
                        shown << control;
                if (shown.isEmpty())
                    continue;
                QWidget* control = shown[pick(static_cast<int>(shown.size()))];
                if (qobject_cast<QComboBox*>(control))
                    control->setFocus(Qt::MouseFocusReason);
                else
                    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
                touched(control);
            } else if (kind < 96 && focus) {
                if (qobject_cast<QComboBox*>(focus)) {
                    QTest::keyClick(focus, chance(50) ? Qt::Key_Up : Qt::Key_Down);
                } else if (qobject_cast<QLineEdit*>(focus)) {
                    // An own number moves the forwarding rows, which the device then reads again at
                    // length: typed into less often, so that the run stays short.
                    const bool msn = focus->objectName().endsWith(QStringLiteral("_isMSN"));
                    const int key = pick(msn ? 60 : 10);
                    if (key < 6)
                        QTest::keyClick(focus, static_cast<char>('0' + pick(10)));
                    else if (key < 8)
                        QTest::keyClick(focus, Qt::Key_Backspace);
                    else if (key < 9)
                        QTest::keyClick(focus, Qt::Key_Return);
                    else
                        QTest::keyClick(focus, Qt::Key_Escape);
                } else {
                    QTest::keyClick(focus, Qt::Key_Space);
                }
                touched(QApplication::focusWidget());
            } else {
                QTest::qWait(30 + pick(100)); // the user pauses; answers come
            }
            QTest::qWait(pick(6));
        }

        // An edit left unsent is no change of the device's: Escape takes it back.
        if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            QTest::keyClick(field, Qt::Key_Escape);
        // The display pair's re-read follows its write three seconds later.
        QTest::qWait(3500);
        if (!QTest::qWaitFor([&] { return live.Window->Idle(); }, 120000)) {
            for (const auto& a : live.Dialogs.Asked())
                qInfo() << "ASKED" << a.Text;
            qInfo() << live.Commands().mid(live.Commands().size() - 15);
            qInfo() << live.Get("Led_Vexa")->property("LedCondition");
            QFile log(live.LogPath());
            log.open(QIODevice::ReadOnly);
            const QByteArray all = log.readAll();
            qInfo().noquote() << all.right(1500);
        }
        QVERIFY2(live.Window->Idle(), seedText);
        const QStringList sent = live.SettledCommandsSince(before);

        QStringList unmeant;
        for (const QString& command : sent) {
            const bool change =
                command.startsWith(QStringLiteral("AT&HP\"")) && !command.endsWith(QStringLiteral("?\""));
            if (change && !meant.contains(command))
                unmeant << command;
        }
        QVERIFY2(unmeant.isEmpty(), qPrintable(seedText + ": sent, never meant: " + unmeant.join(u' ')));

        QFile stateFile(statePath);
        QVERIFY2(stateFile.open(QIODevice::ReadOnly), seedText);
        const QJsonObject state = QJsonDocument::fromJson(stateFile.readAll()).object();
        QStringList differ;
        for (QWidget* control : controls) {
            if (!IsDeviceControl(control) || control->isHidden() || !control->isEnabled())
                continue;
            const QString held = Held(state, live, control);
            if (Shown(control) != held)
                differ << QStringLiteral("%1 shows \"%2\", the device holds \"%3\"")
                              .arg(control->objectName(), Shown(control), held);
        }
        QVERIFY2(differ.isEmpty(), qPrintable(seedText + ": " + differ.join(QStringLiteral("; "))));
        QStringList lost;
        for (const auto& [control, choice] : lastChoice)
            if (Held(state, live, control) != choice)
                lost << QStringLiteral("%1: chose \"%2\", the device holds \"%3\"")
                            .arg(control->objectName(), choice, Held(state, live, control));
        QVERIFY2(lost.isEmpty(), qPrintable(seedText + ": " + lost.join(QStringLiteral("; "))));
        qInfo("%d steps, %zu values meant, %lld command lines, %lld changes sent", steps, meant.size(),
              static_cast<long long>(sent.size()),
              static_cast<long long>(std::count_if(sent.begin(), sent.end(), [](const QString& c) {
                  return c.startsWith(QStringLiteral("AT&HP\"")) && !c.endsWith(QStringLiteral("?\""));
              })));
    }
};

QTEST_MAIN(TestRandomLive)
#include "tst_RandomLive.moc"
