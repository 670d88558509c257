#pragma once
// One live window on one freshly started quorvan-sim, for tests that drive the window as a user would:
// the real form, link, worker and simulator; boxes answered by the scripted dialogs.
#include "editor/TRahmen.h"
#include "editor/TWindowState.h"
#include "link/VexaComm.h"
#include "startup/StartupValues.h"
#include "tests/support/LinkPeer.h"
#include "tests/support/ProgramEndTrap.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestLink.h"
#include "widgets/TLed.h"

#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <functional>

namespace vexa {

// Passes the link's messages on to the window, all but the answers to the test's own marker requests:
// each of those tells how many command lines the device had received when it was answered.
class TMarkerSink : public TMessageSink
{
public:
    TMarkerSink(TMessageSink& window, std::function<qsizetype()> received)
        : m_Window(window), m_Received(std::move(received))
    {
    }

    void Post(TLinkMessage message) override
    {
        const auto* done = std::get_if<TRequestDoneMsg>(&message);
        if (done && done->Request && done->Request->Sender == &Marker) {
            // The worker takes its next request only after this: the count ends with the marker's line.
            ReceivedAtMarker = m_Received();
            ++MarkersAnswered;
            return;
        }
        m_Window.Post(std::move(message));
    }

    QObject Marker;
    std::atomic<int> MarkersAnswered = 0;
    std::atomic<qsizetype> ReceivedAtMarker = 0;

private:
    TMessageSink& m_Window;
    std::function<qsizetype()> m_Received;
};

// The simulated device's rate unless a test names another: the first one the start-up search tries.
inline const QString LiveRate = QStringLiteral("230400");

// A firmware image whose first bytes name the version the simulated device reports once it runs it.
inline QByteArray Image(const QByteArray& version, int size)
{
    QByteArray image = "QVFW:" + version + '\0';
    image.resize(size, '\x5A');
    return image;
}

inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return file.fileName();
}

// A simulator state file whose loader still waits, as an earlier broken-off upload left it.
inline QString WaitingLoaderState(const QTemporaryDir& dir)
{
    return WriteFile(dir, QStringLiteral("state.json"), R"({"loaderWaiting": true, "returnRate": 38400})");
}

// The commands that are neither a read nor one of the start-up's own: a window that only shows what the
// device answered sends nothing else, so after a start, an update or a reset this is empty.
inline QStringList NotReads(const QStringList& commands)
{
    // The search's lone CR that clears the device's line, its "AT", the start request, identification.
    static const QStringList startup = {"", "AT", "AT&F", "ATI4", "ATI0"};
    QStringList others;
    for (const QString& command : commands)
        if (!(command.startsWith(QStringLiteral("AT&HP\"")) && command.endsWith(QStringLiteral("?\""))) &&
            !startup.contains(command))
            others << command;
    return others;
}

// One window on one freshly started simulator.
class TLive
{
public:
    bool Start(QStringList simArgs = {}, bool resetAtStart = false)
    {
        if (!m_Dir.isValid())
            return false;
        // The caller's arguments come last, so they win over these.
        QStringList args = {"--rate", LiveRate, "--calls-per-minute", "0", "--restart-ms", "50",
                            "--log",  LogPath()};
        if (!m_Sim.Start(args + simArgs))
            return false;
        Values.PortName = Front ? Front(m_Sim.Path()) : m_Sim.Path();
        if (Values.PortName.isEmpty())
            return false;
        Values.CurrencyText = QStringLiteral("Pf");
        Values.LanguageText = QStringLiteral("deutsch");
        Values.ResetAtStart = resetAtStart;
        Window = std::make_unique<TRahmen>();
        const std::string device = Values.PortName.toStdString();
        Window->Rahmen_OnCreate(
            Values, Dialogs,
            [device, this](TMessageSink& sink) {
                const TLinkConfig config = TestLinkConfig(device, Values.TraceEnabled, m_Timing);
                m_Markers = std::make_unique<TMarkerSink>(sink, [this] { return Commands().size(); });
                std::unique_ptr<TVexaComm> link = TVexaComm::Create(config, *m_Markers);
                m_Link = link.get();
                return link;
            },
            SettingsPath());
        Window->show();
        Window->activateWindow();
        return QTest::qWaitForWindowActive(Window.get());
    }

    // Waits until the start-up batch has been answered: every registered control and every forwarding
    // row in use is enabled again, and every request the window queued is answered.
    bool WaitFilled()
    {
        return QTest::qWaitFor([this] { return Filled() || EndTrap.Ends() > 0; }, 20000) && Filled();
    }

    bool Filled() const
    {
        if (!Get<QTabWidget>("Notebook_Vexa")->isEnabled() || Get<TLed>("Led_Vexa")->LedCondition() ||
            !Window->Idle())
            return false;
        static const QStringList registered = {"P", "PC", "L", "K", "I", "S"};
        for (const QWidget* control : Window->findChildren<QWidget*>()) {
            const QString set = control->property("handlers").toString();
            const bool rowInUse = set.endsWith(u'R') && !control->isHidden();
            if ((registered.contains(set) || rowInUse) && !control->isEnabled())
                return false;
        }
        return true;
    }

    template <typename T = QWidget> T* Get(const char* name) const
    {
        T* control = Window->findChild<T*>(QLatin1String(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }

    // The command lines the simulator received, in order, without the CR.
    QStringList Commands() const
    {
        QFile log(LogPath());
        QStringList commands;
        if (!log.open(QIODevice::ReadOnly))
            return commands;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const int mark = line.indexOf(" < ");
            if (mark >= 0)
                commands << QString::fromLatin1(line.mid(mark + 3)).remove(QStringLiteral("<0D>"));
        }
        return commands;
    }

    // Commands received after the first `skip` ones.
    QStringList CommandsSince(qsizetype skip) const { return Commands().mid(skip); }

    bool WaitForCommand(const QString& command, int timeoutMs = 10000) const
    {
        return QTest::qWaitFor([&] { return Commands().contains(command); }, timeoutMs);
    }

    // Waits until the device has answered every request the window queued so far and the window has
    // taken those answers: a marker request queued behind them comes back. False when it does not.
    bool Settle()
    {
        if (!m_Link)
            return false;
        QCoreApplication::sendPostedEvents(); // what the window queues on its own next turn goes first
        const int answered = m_Markers->MarkersAnswered;
        m_Link->SendCommand(&m_Markers->Marker, MarkerTag, {});
        if (!QTest::qWaitFor([&] { return m_Markers->MarkersAnswered > answered; }, 10000))
            return false;
        // Every answer before the marker's was posted to the window before it.
        QCoreApplication::sendPostedEvents(Window.get());
        return true;
    }

    // The command lines the window sent after the first `skip` ones, once settled: the device's own
    // record of everything queued up to now, so nothing more can follow from it.
    QStringList SettledCommandsSince(qsizetype skip)
    {
        if (!Settle())
            return {QStringLiteral("(no answer to the marker)")};
        return Commands().mid(skip, m_Markers->ReceivedAtMarker - 1 - skip);
    }

    // Leaves the field with the Tab key, as a user moves on.
    void Leave(QWidget* field) const
    {
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    QString SettingsPath() const { return m_Dir.filePath(QStringLiteral("vexa.INI")); }
    void SetReadTimeout(std::chrono::milliseconds timeout) { m_Timing.ReadTimeout = timeout; }
    // The link's timings as a whole, for runs that need the real ones.
    void SetTiming(const TLinkTiming& timing) { m_Timing = timing; }

    // A server in front of the simulator, set before Start: takes the simulator's terminal and gives the
    // name the window opens instead, empty when the server did not start.
    std::function<QString(const QString& terminal)> Front;

    // An end of the program fails the case; it lives as long as the window.
    TProgramEndTrap EndTrap;

private:
    std::unique_ptr<TMarkerSink> m_Markers; // outlives the window, whose link posts to it

public:
    TStartupValues Values;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TRahmen> Window;

    // The simulator's record of both directions of the line.
    QString LogPath() const { return m_Dir.filePath(QStringLiteral("sim.log")); }

private:
    TVexaComm* m_Link = nullptr; // the window's
    QTemporaryDir m_Dir;
    TSimProcess m_Sim;
    TLinkTiming m_Timing = [] {
        // A device at LiveRate answers the search's first try.
        TLinkTiming timing = SimTiming();
        timing.ReadTimeout = std::chrono::milliseconds(3000);
        timing.RestartSeconds = 1;
        timing.RestartStep = std::chrono::milliseconds(25); // 100 ms: longer than the restart
        // The loader's question must be there when it is read, also on a paced line.
        timing.LoaderAnswerDelay = std::chrono::milliseconds(300);
        return timing;
    }();
};

} // namespace vexa
