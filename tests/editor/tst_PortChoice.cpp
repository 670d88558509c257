// Choosing the port in the window: the port list against ports given by the test (the simulator's
// terminals, a missing one, one in use), and the first start from the menu, driven by keys alone, when
// the port of the settings cannot be used or no device answers on it.
#include "editor/RunWindows.h"
#include "editor/TMessageBox.h"
#include "editor/TPortDialog.h"
#include "editor/TQtDialogs.h"
#include "editor/TStatusNote.h"
#include "startup/FatalEnd.h"
#include "startup/OpenLink.h"
#include "startup/PortProblem.h"
#include "startup/SettingsFile.h"
#include "tests/support/LiveWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QtTest>
#include <pty.h>
#include <unistd.h>

using namespace vexa;

namespace {

// A port held by another program, with the lock the link takes.
class THeldPort
{
public:
    explicit THeldPort(const QString& path)
    {
        EndWithThisProcess(m_Holder);
        m_Holder.start(QStringLiteral("flock"),
                       {QStringLiteral("-x"), path, QStringLiteral("sleep"), QStringLiteral("60")});
        m_Held =
            m_Holder.waitForStarted() && QTest::qWaitFor([&] { return PortHolder(path).has_value(); }, 5000);
    }
    ~THeldPort()
    {
        m_Holder.kill();
        m_Holder.waitForFinished();
    }
    bool Held() const { return m_Held; }
    qint64 Pid() const { return m_Holder.processId(); }

private:
    QProcess m_Holder;
    bool m_Held = false;
};

// A terminal nobody answers on, as a built-in port with nothing plugged in.
class TSilentLine
{
public:
    TSilentLine()
    {
        int slave = -1;
        char name[256] = {};
        if (openpty(&m_Master, &slave, name, nullptr, nullptr) == 0) {
            ::close(slave);
            Path = QString::fromLocal8Bit(name);
        }
    }
    ~TSilentLine()
    {
        if (m_Master >= 0)
            ::close(m_Master);
    }
    QString Path;

private:
    int m_Master = -1;
};

// Ends the program would have reached, where a case expects one.
int EndsSeen = 0;
void CountEnd()
{
    ++EndsSeen;
}

TPortListing Listing(const QString& path, const QString& stableId = {}, const QString& description = {})
{
    return {path, stableId, description, QStringLiteral("Brenvik"), QStringLiteral("QV-0815"), {}};
}

QStringList ItemTexts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

} // namespace

class TestPortChoice : public QObject
{
    Q_OBJECT

private slots:
    void listShowsEachPortAndWhatHindersIt()
    {
        TSimProcess first;
        TSimProcess second;
        QVERIFY(first.Start({"--calls-per-minute", "0"}));
        QVERIFY(second.Start({"--calls-per-minute", "0"}));
        QTemporaryDir dir;
        const QString stable = dir.filePath(QStringLiteral("usb-Brenvik_Quorvan_QV-0815-if00-port0"));
        QVERIFY(QFile::link(second.Path(), stable));
        const QString missing = dir.filePath(QStringLiteral("ttyUSB7"));
        const THeldPort held(first.Path());
        QVERIFY(held.Held());

        const QList<TPortListing> ports = {Listing(missing), Listing(first.Path()),
                                           Listing(second.Path(), stable, QStringLiteral("Quorvan-Kabel"))};
        TPortDialog dialog(QStringLiteral("COM2"), [&] { return ports; });
        const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List_Ports"));
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Port"));
        const QStringList texts = ItemTexts(*list);
        QCOMPARE(texts.size(), 3);
        // The stable name first, with the terminal behind it and what Qt tells about the adapter.
        QCOMPARE(texts[0].section(u'\n', 0, 0), stable);
        QVERIFY2(texts[0].contains(second.Path()) && texts[0].contains(QStringLiteral("Quorvan-Kabel")) &&
                     texts[0].contains(QStringLiteral("Brenvik")) &&
                     texts[0].contains(QStringLiteral("Seriennummer QV-0815")),
                 qPrintable(texts[0]));
        QVERIFY2(!texts[0].contains(QStringLiteral("belegt")), qPrintable(texts[0]));
        const QString inUse = texts.filter(first.Path()).value(0);
        QVERIFY2(inUse.contains(QStringLiteral("belegt von flock (PID %1)").arg(held.Pid())),
                 qPrintable(inUse));
        QVERIFY2(texts.filter(missing).value(0).contains(QStringLiteral("nicht vorhanden")),
                 qPrintable(texts.join('|')));

        // The field has the focus and the port of the settings, chosen whole so that typing replaces it.
        QCOMPARE(dialog.focusWidget(), field);
        QCOMPARE(field->text(), QStringLiteral("COM2"));
        QCOMPARE(field->selectedText(), QStringLiteral("COM2"));
        // Picking from the list puts the port's stable name into the field; Return connects to it.
        const_cast<QListWidget*>(list)->setCurrentRow(0);
        QCOMPARE(field->text(), stable);
        dialog.show();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Port(), stable);
    }

    void searchAgainFindsAPortPluggedInMeanwhile()
    {
        QList<TPortListing> ports;
        TPortDialog dialog(QStringLiteral("/dev/ttyUSB0"), [&] { return ports; });
        const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List_Ports"));
        const auto* none = dialog.findChild<QLabel*>(QStringLiteral("Label_NoPort"));
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Port"));
        dialog.show();
        // No port at all: the dialog says so, with the usual causes and the exact command.
        QVERIFY(none->isVisible());
        QVERIFY(!list->isVisible());
        QVERIFY2(none->text().contains(QStringLiteral("nicht eingesteckt")), qPrintable(none->text()));
        QVERIFY2(none->text().contains(QStringLiteral("sudo usermod -aG ")) &&
                     none->text().contains(QStringLiteral(" $USER")),
                 qPrintable(none->text()));
        QVERIFY(TPortDialog::NoPortText(QStringLiteral("uucp"))
                    .contains(QStringLiteral("Gruppe „uucp“") + QStringLiteral(" des Geräts")));
        QVERIFY(TPortDialog::NoPortText(QStringLiteral("uucp"))
                    .contains(QStringLiteral("sudo usermod -aG uucp $USER")));

        // What the user typed stays while the list is searched again.
        QTest::keyClicks(field, QStringLiteral("rfc2217://box:2217"));
        ports = {Listing(QStringLiteral("/dev/ttyUSB0"))};
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button_Search")), Qt::LeftButton);
        QVERIFY(list->isVisible());
        QVERIFY(!none->isVisible());
        QCOMPARE(list->count(), 1);
        QCOMPARE(field->text(), QStringLiteral("rfc2217://box:2217"));

        // An empty field connects nowhere; Escape cancels.
        field->clear();
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The first start from the menu: no settings file, a port that cannot be used; the user presses
    // Return on the box, types the simulator's path into the list's field and presses Return.
    void firstStartReachesAFilledWindow_data()
    {
        QTest::addColumn<bool>("silent"); // the port opens but nothing answers, else it is missing
        QTest::addColumn<QString>("box");
        QTest::newRow("port missing") << false << QStringLiteral("missing nicht ansprechbar");
        QTest::newRow("no device answers") << true << QStringLiteral("QuorVan nicht gefunden");
    }

    void firstStartReachesAFilledWindow()
    {
        QFETCH(bool, silent);
        QFETCH(QString, box);
        TSimProcess sim;
        QVERIFY(sim.Start({"--rate", "230400", "--calls-per-minute", "0"}));
        QTemporaryDir dir;
        const TSilentLine line;
        const QString settings = dir.filePath(QStringLiteral("vexa.INI"));
        TStartupValues values;
        QVERIFY(LoadSettings(values, settings));
        values.PortName = silent ? line.Path : dir.filePath(QStringLiteral("missing"));
        box.replace(QStringLiteral("missing"), values.PortName);
        TProgramEndTrap endTrap;

        // The user, a step at a time: each box and dialog runs its own loop, which ends only once the
        // step that pressed its key has returned.
        QStringList seen; // what happened, in order, for the failure message
        bool progress = false;
        bool search = false;
        int step = 0;
        QTimer user;
        user.setInterval(5);
        user.callOnTimeout([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (step == 0 && qobject_cast<TMessageBox*>(modal)) {
                seen << static_cast<TMessageBox*>(modal)->text();
                QTest::keyClick(modal, Qt::Key_Return);
                step = 1;
            } else if (step == 1 && qobject_cast<TPortDialog*>(modal)) {
                seen << modal->focusWidget()->objectName();
                QTest::keyClicks(modal->focusWidget(), sim.Path());
                QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
                step = 2;
            } else if (step == 2) {
                TRahmen* window = nullptr;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* shown = qobject_cast<TRahmen*>(top); shown && shown->isVisible())
                        window = shown;
                if (!window)
                    return;
                // The status line tells how the start-up goes while the window fills.
                const auto* note = window->findChild<TStatusNote*>();
                progress |=
                    note->isVisible() && note->text().startsWith(QStringLiteral("Lese Einstellungen: "));
                search |= note->isVisible() && note->text() == QStringLiteral("suche 230400 bit/s");
                if (!window->findChild<QTabWidget*>()->isEnabled() || !window->Idle() ||
                    window->findChild<QLabel*>(QStringLiteral("Label_Version"))->text() == u"---")
                    return;
                seen << window->findChild<QLabel*>(QStringLiteral("Label_ComDevice"))->text();
                seen << (note->isVisible() ? QStringLiteral("note left") : QStringLiteral("note gone"));
                user.stop();
                window->close();
            }
        });
        user.start();
        // A window that never fills is closed, so that the case fails instead of hanging.
        QTimer::singleShot(30000, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                top->close();
        });
        RunWindows(
            values, [](QWidget* parent) { return std::make_unique<TQtDialogs>(parent); },
            [](TStartupValues& start, TMessageSink& sink, TDialogs& dialogs) {
                return OpenLink(start, sink, dialogs, SimTiming());
            },
            settings);

        QCOMPARE(seen, (QStringList{box, "Edit_Port", sim.Path(), "note gone"}));
        QCOMPARE(endTrap.Ends(), 0);
        QVERIFY(search);
        QVERIFY(progress);
        QCOMPARE(QSettings(settings, QSettings::IniFormat).value(QStringLiteral("VEXA/PORT")).toString(),
                 sim.Path());
    }

    void cancelEndsWithoutSaving()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("vexa.INI"));
        TStartupValues values;
        values.PortName = dir.filePath(QStringLiteral("missing"));
        EndsSeen = 0;
        const TProgramEnd previous = SetProgramEnd(&CountEnd);
        QTimer user;
        user.setInterval(5);
        user.callOnTimeout([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (qobject_cast<TMessageBox*>(modal))
                QTest::keyClick(modal, Qt::Key_Return);
            else if (qobject_cast<TPortDialog*>(modal))
                QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
        });
        user.start();
        TQtDialogs dialogs;
        class TNoSink : public TMessageSink
        {
        public:
            void Post(TLinkMessage) override {}
        } sink;
        const bool opened = OpenLink(values, sink, dialogs, SimTiming()) != nullptr;
        SetProgramEnd(previous);
        QVERIFY(!opened);
        QCOMPARE(EndsSeen, 1);
        QVERIFY(!QFile::exists(settings));
    }

    // The setup page changes the port while the program runs: the window closes as on the user's close
    // (the settings saved with the port in use), and the next one opens on the port chosen.
    void setupPageChangesThePort()
    {
        TLive live;
        QVERIFY(live.Start());
        QVERIFY(live.WaitFilled());
        const QString before = live.Values.PortName;
        live.Dialogs.QueuePort(QStringLiteral("com3"));
        QTest::mouseClick(live.Get<QPushButton>("Button_Port"), Qt::LeftButton);
        QCOMPARE(live.Dialogs.PortRequests(), QStringList{before});
        QVERIFY(QTest::qWaitFor([&] { return !live.Window->isVisible(); }, 10000));
        QCOMPARE(live.Window->NextPort(), std::optional<QString>(QStringLiteral("COM3")));
        QCOMPARE(QSettings(live.SettingsPath(), QSettings::IniFormat)
                     .value(QStringLiteral("VEXA/PORT"))
                     .toString(),
                 before);

        // Cancelled, nothing changes.
        TLive other;
        QVERIFY(other.Start());
        QVERIFY(other.WaitFilled());
        QTest::mouseClick(other.Get<QPushButton>("Button_Port"), Qt::LeftButton);
        QVERIFY(other.Window->isVisible());
        QVERIFY(!other.Window->NextPort());
    }
};

QTEST_MAIN(TestPortChoice)
#include "tst_PortChoice.moc"
