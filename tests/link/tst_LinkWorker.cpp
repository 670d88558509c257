// The link end to end: its worker talks over a real pseudo-terminal to a scripted device.
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "link/SerialPort.h"
#include "link/VexaComm.h"
#include "tests/support/LinkPeer.h"
#include "tests/support/TestLink.h"

using namespace vexa;

using namespace std::chrono_literals;

namespace {

// Runs the serial link end to end: each test builds a TRig, whose TPeer answers every line the
// link sends through a lambda that is given the line and the port's current rate, and whose
// TRecordingSink collects the messages the link posts. A test queues requests, calls Resume to let
// the worker start, then waits on the sink for rate, lamp, error and done messages in the order
// the worker must post them. The peer's record of raw bytes, received lines, rates and terminal
// flags, and the trace file in a scratch directory, are then checked against exact texts. After an
// error message the worker waits for SetIgnoreChosen and Continue; with false the request is tried
// again, with true it is dropped. The last tests use TSerialPort and TVexaComm::Create directly to
// check write time-outs and open failures.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One link on one scripted device, with an optional trace file in a scratch directory.
struct TRig
{
    // Members start in declaration order, so Peer, Trace and Dir all exist before the body creates
    // Link from them; the atomic Trace flag goes into the config so the link can switch tracing
    // off (see unusableTraceFileSwitchesTracingOff).
    explicit TRig(TPeer::TAnswer answer, bool trace = false) : Peer(std::move(answer)), Trace(trace)
    {
        // Create returns null when the device cannot be opened (see portErrors), which is why
        // every test begins with QVERIFY(rig.Link).
        Link = TVexaComm::Create(
            TestLinkConfig(Peer.SlavePath(), Trace, ShortTiming(), Dir.filePath("Vexa.TRC").toStdString()),
            Sink);
    }

    // Yields an empty array when tracing is off or the file was never written.
    QByteArray TraceText() const { return ReadFile(Dir.filePath("Vexa.TRC")); }

    TPeer Peer;
    std::atomic<bool> Trace;
    // The scratch directory goes away on destruction, which happens only after Link is gone and
    // its trace file is closed.
    QTemporaryDir Dir;
    TRecordingSink Sink;
    std::unique_ptr<TVexaComm> Link; // destroyed first: stops the worker before the peer goes
};

std::string AnswerOf(const std::optional<TRequestDoneMsg>& message)
{
    return message && message->Request ? message->Request->Answer : std::string("<none>");
}

} // namespace

class TstLinkWorker : public QObject
{
    Q_OBJECT

private slots:
    void searchesFromHighestRateAndServesEarlyRequestsInOrder()
    {
        // Only the AT at 19200 gets OK, so the search must stop at 19200, the sixth rate message
        // below.
        TRig rig([](const std::string& line, uint32_t rate) -> std::string {
            if (line == "AT&HP\"9911/1?\"")
                return "9911/1?:2\r\nOK\r\n";
            if (line == "ATI0")
                return "ATI0\r\nQuorvan 1.07\r\nOK\r\n";
            return OkAt(line, rate, 19200);
        });
        QVERIFY(rig.Link);
        QCOMPARE(rig.Link->MinRateIndex(), 1u);
        QCOMPARE(rig.Link->MaxRateIndex(), 11u);
        QObject first;
        first.setObjectName("Combo_Port1Berecht");
        // Both requests are queued before Resume and must wait for the search; tag 1000 goes out
        // as AT&HP"9911/1?" and command 2000 as ATI0, as the raw byte check at the end shows.
        rig.Link->ReadParam(&first, 1000, "");
        rig.Link->SendCommand(nullptr, 2000, "");
        rig.Link->Resume();

        // First the look for a waiting loader at its rate, then the search from the top.
        for (uint32_t rate : {38400u, 230400u, 115200u, 57600u, 38400u, 19200u}) {
            const auto baud = rig.Sink.WaitFor<TBaudRateMsg>();
            QVERIFY(baud);
            QCOMPARE(baud->Rate, rate);
        }
        // Done messages arrive in queue order: the parameter read first, then the ATI0 command.
        const auto done1 = rig.Sink.WaitFor<TRequestDoneMsg>();
        QVERIFY(done1 && done1->Request);
        QCOMPARE(done1->Request->ParamTag, 1000);
        QCOMPARE(done1->Request->Sender, &first);
        // The answer is the value after the colon of "9911/1?:2", with the echo and OK dropped.
        QCOMPARE(AnswerOf(done1), "2");
        const auto done2 = rig.Sink.WaitFor<TRequestDoneMsg>();
        QCOMPARE(AnswerOf(done2), "Quorvan 1.07");
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0));

        // No further rate was tried once the device answered, and every request sat between lamp on/off.
        const auto taken = rig.Sink.Taken();
        // Six equals the count checked in the loop above, so no rate was set after 19200.
        QCOMPARE(std::count_if(taken.begin(), taken.end(), [](auto m) { return m.first == WM_BAUDRATE; }), 6);
        std::vector<intptr_t> lamps;
        for (const auto& [msg, mp1] : taken)
            if (msg == WM_LAMP || msg == WM_REQUESTDONE)
                lamps.push_back(msg == WM_LAMP ? mp1 : -1);
        // Lamp values are kept and each done message is written as -1: the search gives on, off;
        // then each of the two requests gives on, done, off, eight entries in all.
        QCOMPARE(lamps, (std::vector<intptr_t>{1, 0, 1, -1, 0, 1, -1, 0}));

        // The exact bytes on the wire: CR-ended lines, no LF, the search's empty line before each AT.
        const std::string raw = rig.Peer.Raw();
        QVERIFY(raw.find('\n') == std::string::npos);
        // The search's last AT at 19200 is followed straight away by the two request lines, with
        // no other bytes in between.
        QVERIFY(raw.find("\rAT\rAT&HP\"9911/1?\"\rATI0\r") != std::string::npos);
        QVERIFY(raw.starts_with("\rAT\r"));
    }

    void deviceNotFound()
    {
        // A peer that never answers makes the link try every rate and then give up.
        TRig rig([](const std::string&, uint32_t) { return std::string(); });
        QVERIFY(rig.Link);
        rig.Link->Resume();
        // The long wait covers one read time-out at each of the twelve rates.
        QVERIFY(rig.Sink.WaitFor<TLinkErrorMsg>(1, 30s));
        std::vector<intptr_t> rates;
        for (const auto& [msg, mp1] : rig.Sink.Taken())
            if (msg == WM_BAUDRATE)
                rates.push_back(mp1);
        // The loader check at 38400, then eleven rates from 230400 down to 300.
        QCOMPARE(rates, (std::vector<intptr_t>{38400, 230400, 115200, 57600, 38400, 19200, 9600, 4800, 2400,
                                               1200, 600, 300}));
        // The peer may read the last "AT" after the link has given up.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Peer.Count("AT"), 11, 5000);
    }

    void retryTwiceKeepsPartialLineAndTraces()
    {
        // Counts only the parameter query, so each retry of it gets the next scripted reply.
        int sent = 0;
        TRig rig(
            [&sent](const std::string& line, uint32_t rate) -> std::string {
                if (line != "AT&HP\"9911/1?\"")
                    return OkAt(line, rate, 230400);
                ++sent;
                // Silent at first, then half a line before the next silence, then the rest.
                return sent == 1 ? "" : sent == 2 ? "9911/1?:" : "2\r\nOK\r\n";
            },
            true);
        QVERIFY(rig.Link);
        QObject combo;
        combo.setObjectName("Combo_Port1Berecht");
        rig.Link->ReadParam(&combo, 1000, "");
        rig.Link->Resume();
        for (int i = 0; i < 2; ++i) {
            // Each silence error names the request's sender; answering Retry and Continue makes
            // the worker send the same line again.
            const auto silence = rig.Sink.WaitFor<TLinkErrorMsg>();
            QVERIFY(silence);
            QCOMPARE(silence->Error, TLinkError::Silence);
            QCOMPARE(silence->Sender, &combo);
            rig.Link->SetIgnoreChosen(false);
            rig.Link->Continue();
        }
        // "9911/1?:" from the second try and "2\r\nOK" from the third must be joined into one
        // answer line.
        QCOMPARE(AnswerOf(rig.Sink.WaitFor<TRequestDoneMsg>()), "2");
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0));

        const QByteArray trace = rig.TraceText();
        const QByteArray rule(45, '-');
        // The trace opens with a rule of 45 dashes and a title line.
        QVERIFY(trace.startsWith(rule + "\r\nVEXA.EXE 1.0 trace file: "));
        // After the header block come one "* rate" line per rate set, one "> " line per line sent
        // (the search's empty line, then AT), and a blank line ending the block.
        QVERIFY(trace.contains("\r\n" + rule + "\r\n* 38400\r\n* 230400\r\n> \r\n> AT\r\n\r\n"));
        // A request block starts with the sender's object name and logs each time-out and retry;
        // the joined reply shows as a single "<" line.
        QVERIFY(trace.contains("Combo_Port1Berecht\r\n> AT&HP\"9911/1?\"\r\n"
                               "! Timeout\r\n! Retry\r\n> AT&HP\"9911/1?\"\r\n"
                               "! Timeout\r\n! Retry\r\n> AT&HP\"9911/1?\"\r\n"
                               "< 9911/1?:2\r\n< OK\r\n\r\n"));
        QVERIFY(trace.endsWith("< OK\r\n\r\n"));
    }

    void ignoreDropsRequestAndServesNext()
    {
        // Only tag 1034's query (9972?) is answered, so tag 1035, queued first, fails with
        // silence.
        TRig rig([](const std::string& line, uint32_t rate) -> std::string {
            if (line == "AT&HP\"9972?\"")
                return "9972?:1\r\nOK\r\n";
            return OkAt(line, rate, 230400);
        });
        QVERIFY(rig.Link);
        rig.Link->ReadParam(nullptr, 1035, "");
        rig.Link->ReadParam(nullptr, 1034, "");
        rig.Link->Resume();
        QVERIFY(rig.Sink.WaitFor<TLinkErrorMsg>(0));
        rig.Link->SetIgnoreChosen(true);
        rig.Link->Continue();
        const auto done = rig.Sink.WaitFor<TRequestDoneMsg>();
        QVERIFY(done && done->Request);
        QCOMPARE(done->Request->ParamTag, 1034);
        QCOMPARE(AnswerOf(done), "1");
        // Tag 1035 goes out as AT&HP"9973?" only once: Ignore drops it instead of resending.
        QCOMPARE(rig.Peer.Count("AT&HP\"9973?\""), 1);
    }

    void pulledDeviceGivesSilenceWithoutSpinning()
    {
        // Tracing is on so that a failed wait can print the trace text.
        TRig rig([](const std::string& line, uint32_t rate) { return OkAt(line, rate, 230400); }, true);
        QVERIFY(rig.Link);
        rig.Link->Resume();
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0));
        // Closing the peer's side leaves the link reading from a dead line.
        rig.Peer.Hangup();
        rig.Link->SendCommand(nullptr, 0, "");
        // A dead line answers every read at once with an error; each read must still last its
        // time-out, also after Retry has tried to open the missing device again.
        for (int i = 0; i < 2; ++i) {
            const auto asked = std::chrono::steady_clock::now();
            QVERIFY2(rig.Sink.WaitFor<TLinkErrorMsg>(0), rig.TraceText().constData());
            // The 50 ms slack allows for timer granularity; an error posted right away would be
            // far below this bound.
            QVERIFY(std::chrono::steady_clock::now() - asked >= ShortTiming().ReadTimeout - 50ms);
            rig.Link->SetIgnoreChosen(false);
            rig.Link->Continue();
        }
        // A third error follows the second Retry, so the request keeps failing without the worker
        // spinning.
        QVERIFY(rig.Sink.WaitFor<TLinkErrorMsg>(0));
    }

    void rateChangeSwitchesThePort()
    {
        // The device starts at 9600, so the search ends there; command 2007 with "57600" goes out
        // as AT&HX57600.
        uint32_t deviceRate = 9600;
        TRig rig([&deviceRate](const std::string& line, uint32_t rate) -> std::string {
            if (line == "AT&HX57600") {
                deviceRate = 57600;
                return "OK\r\n"; // still at the old rate: dropped by the switch
            }
            return OkAt(line, rate, deviceRate);
        });
        QVERIFY(rig.Link);
        rig.Link->SendCommand(nullptr, 2007, "57600");
        rig.Link->Resume();
        // The link reports the old rate, then the new one after the command, before completing the
        // request.
        QVERIFY(rig.Sink.WaitFor<TBaudRateMsg>(9600));
        QVERIFY(rig.Sink.WaitFor<TBaudRateMsg>(57600));
        QVERIFY(rig.Sink.WaitFor<TRequestDoneMsg>());
        const auto lines = rig.Peer.Lines();
        // After the switch, the link checks the device with an AT at the new rate; the command
        // itself went out at 9600.
        QCOMPARE(lines.back().Text, "AT");
        QCOMPARE(lines.back().Rate, 57600u);
        QCOMPARE(lines[lines.size() - 2].Text, "AT&HX57600");
        QCOMPARE(lines[lines.size() - 2].Rate, 9600u);
    }

    void resetWaitsForRestartAndReturnsTo9600()
    {
        // Command 2006 goes out as AT&HU, after which the scripted device answers only at 9600.
        uint32_t deviceRate = 38400;
        TRig rig([&deviceRate](const std::string& line, uint32_t rate) -> std::string {
            if (line == "AT&HU") {
                deviceRate = 9600;
                return "OK\r\n";
            }
            return OkAt(line, rate, deviceRate);
        });
        QVERIFY(rig.Link);
        rig.Link->SendCommand(nullptr, 2006, "");
        rig.Link->Resume();
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0)); // start-up done
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(1)); // request taken
        // The lamp goes off while the link waits for the device to restart; progress messages
        // follow, and the lamp comes on again only after all 100 steps.
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0)); // restart wait begins
        QVERIFY(rig.Sink.WaitFor<TFirmProgressMsg>(3));
        for (int percent = 1; percent <= 100; ++percent) {
            const auto step = rig.Sink.WaitFor<TFirmProgressMsg>();
            QVERIFY(step);
            QCOMPARE(step->Phase, FirmBarOnly);
            QCOMPARE(step->Percent, percent);
        }
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(1));
        // Once the wait is over the link goes to 9600 and checks the device with an AT there.
        QVERIFY(rig.Sink.WaitFor<TBaudRateMsg>(9600));
        QVERIFY(rig.Sink.WaitFor<TRequestDoneMsg>());
        const auto lines = rig.Peer.Lines();
        QCOMPARE(lines.back().Text, "AT");
        QCOMPARE(lines.back().Rate, 9600u);
    }

    void unsafeRequestIsRefusedInItsPlace()
    {
        TRig rig(
            [](const std::string& line, uint32_t rate) -> std::string {
                // substr(6, size - 7) takes the text between the quotes: AT&HP"99919?" becomes
                // 99919?, answered as "99919?:ok".
                if (line.starts_with("AT&HP\""))
                    return line.substr(6, line.size() - 7) + ":ok\r\nOK\r\n";
                return OkAt(line, rate, 230400);
            },
            true);
        QVERIFY(rig.Link);
        // Of the four requests, the 1038 write carries a quote and a CR with an AT&F behind it,
        // and the 1051 write has a 12-character argument and a 20-character value; both must be
        // refused where they stand in the queue while the others are served.
        rig.Link->WriteParam(nullptr, 1042, "", "030");
        rig.Link->WriteParam(nullptr, 1038, "", "1\"\rAT&F\r");
        rig.Link->WriteParam(nullptr, 1051, "123456789012", "12345678901234567890");
        rig.Link->ReadParam(nullptr, 1042, "");
        rig.Link->Resume();
        const std::vector<std::pair<int32_t, std::string>> expected = {
            {1042, "ok"}, {1038, "?"}, {1051, "?"}, {1042, "ok"}};
        for (const auto& [tag, answer] : expected) {
            const auto done = rig.Sink.WaitFor<TRequestDoneMsg>();
            QVERIFY(done && done->Request);
            QCOMPARE(done->Request->ParamTag, tag);
            QCOMPARE(AnswerOf(done), answer);
        }
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0));
        const std::string raw = rig.Peer.Raw();
        // The AT&F hidden in the 1038 value never reaches the wire.
        QVERIFY(raw.find("AT&F") == std::string::npos);
        QVERIFY(raw.find("995002") == std::string::npos);
        QCOMPARE(rig.TraceText().count("???\r\n! Refused\r\n\r\n"), 2);
    }

    void codeWordNeverInTrace()
    {
        TRig rig(
            [](const std::string& line, uint32_t rate) -> std::string {
                // Tag 1033 is the code word, sent as parameter 9971; the device echoes the whole
                // line before its answer.
                if (line == "AT&HP\"9971=4711\"")
                    return line + "\r\n9971=4711:4711\r\nOK\r\n";
                // Line noise in front of and inside the code must not bring the code word out.
                if (line == "AT&HP\"9971?\"") {
                    // The reply holds NUL bytes, so the string is built with an explicit length;
                    // minus one drops only the closing terminator.
                    static constexpr char Noisy[] = "\0"
                                                    "9971?:4711\r\n99\0"
                                                    "71?:4711\r\n9971?:4711\r\nOK\r\n";
                    return std::string(Noisy, sizeof Noisy - 1);
                }
                // Tag 1036 writes parameter 99911/1, whose text contains the digits 9971 but is
                // not the code word.
                if (line == "AT&HP\"99911/1=0309971\"")
                    return "99911/1=0309971:0309971\r\nOK\r\n";
                return OkAt(line, rate, 230400);
            },
            true);
        QVERIFY(rig.Link);
        rig.Link->WriteParam(nullptr, 1033, "", "4711");
        rig.Link->ReadParam(nullptr, 1033, "");
        rig.Link->WriteParam(nullptr, 1036, "", "0309971");
        rig.Link->Resume();
        QCOMPARE(AnswerOf(rig.Sink.WaitFor<TRequestDoneMsg>()), "4711");
        // The read's answer is not compared; only its trace masking is checked below.
        QVERIFY(rig.Sink.WaitFor<TRequestDoneMsg>());
        QCOMPARE(AnswerOf(rig.Sink.WaitFor<TRequestDoneMsg>()), "0309971");
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0));
        const QByteArray trace = rig.TraceText();
        // Neither sent nor received lines may show the code anywhere in the trace.
        QVERIFY(!trace.contains("4711"));
        QVERIFY(
            trace.contains("> AT&HP\"9971=****\"\r\n< AT&HP\"9971=****\"\r\n< 9971=****:****\r\n< OK\r\n"));
        // Each received piece keeps its NUL bytes in the trace, and the code is masked even in the
        // line split by a NUL inside "99\0" "71?".
        static constexpr char NoisyMasked[] = "< \0"
                                              "9971?:****\r\n< 99\0"
                                              "71?:****\r\n";
        QVERIFY(trace.contains(QByteArray(NoisyMasked, sizeof NoisyMasked - 1)));
        // Another request's number that merely contains the code's digits stays readable.
        QVERIFY(trace.contains("> AT&HP\"99911/1=0309971\"\r\n< 99911/1=0309971:0309971\r\n"));
        // Masking applies only to the trace; the real code still goes out on the wire.
        QVERIFY(rig.Peer.Raw().find("AT&HP\"9971=4711\"\r") != std::string::npos);
    }

    void rateChangeWaitsForTheLastByte()
    {
        // At 300 bit/s the search runs through every faster rate, hence the 30 s wait below.
        uint32_t deviceRate = 300;
        TRig rig([&deviceRate](const std::string& line, uint32_t rate) -> std::string {
            // The device switches only if the command arrives whole at its current rate, so a port
            // switched too early leaves it at 300.
            if (line == "AT&HX1200" && rate == deviceRate)
                deviceRate = 1200;
            return OkAt(line, rate, deviceRate);
        });
        QVERIFY(rig.Link);
        rig.Link->Resume();
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0, 30s));
        // The far end takes the command well within the 333 ms its ten bytes need at 300 bit/s, but
        // later than the link's own settle time: a switch before then garbles the command.
        rig.Peer.SetReadDelay(80ms);
        rig.Link->SendCommand(nullptr, 2007, "1200");
        QVERIFY(rig.Sink.WaitFor<TRequestDoneMsg>());
        const auto lines = rig.Peer.Lines();
        // The command went out at the old rate and the check AT at the new one, as the device
        // expects.
        QCOMPARE(lines[lines.size() - 2].Text, "AT&HX1200");
        QCOMPARE(lines[lines.size() - 2].Rate, 300u);
        QCOMPARE(lines.back().Text, "AT");
        QCOMPARE(lines.back().Rate, 1200u);
    }

    void lineModePerPhase()
    {
        // Only 115200 gets OK, so all lines before the request belong to the search.
        TRig rig([](const std::string& line, uint32_t rate) -> std::string {
            if (line == "AT&HP\"9911/1?\"")
                return "9911/1?:2\r\nOK\r\n";
            return OkAt(line, rate, 115200);
        });
        QVERIFY(rig.Link);
        rig.Link->ReadParam(nullptr, 1000, "");
        rig.Link->Resume();
        QVERIFY(rig.Sink.WaitFor<TRequestDoneMsg>());
        const auto lines = rig.Peer.Lines();
        QCOMPARE(lines.back().Text, "AT&HP\"9911/1?\"");
        for (const TPeerLine& line : lines) {
            // The request is the last line; every earlier line was sent during the search.
            const bool search = line.Text != lines.back().Text;
            QCOMPARE(bool(line.Cflag & CRTSCTS), !search); // handshake off while searching, on for requests
            // Eight data bits, no parity and one stop bit in every phase.
            QCOMPARE(line.Cflag & (CSIZE | PARENB | CSTOPB), tcflag_t(CS8));
            // Modem status lines ignored and the receiver on.
            QCOMPARE(line.Cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        }
    }

    void senderNameTakenWhenQueued()
    {
        TRig rig(
            [](const std::string& line, uint32_t rate) -> std::string {
                // Answers every parameter query by echoing its text between the quotes with ":1".
                if (line.starts_with("AT&HP\""))
                    return line.substr(6, line.size() - 7) + ":1\r\nOK\r\n";
                return OkAt(line, rate, 230400);
            },
            true);
        QVERIFY(rig.Link);
        QObject renamed;
        renamed.setObjectName("Edit_Vorwahl");
        auto deleted = std::make_unique<QObject>();
        deleted->setObjectName("Combo_Sprache");
        // ReadParam returns true once the request is queued.
        QVERIFY(rig.Link->ReadParam(&renamed, 1042, ""));
        QVERIFY(rig.Link->ReadParam(deleted.get(), 1034, ""));
        // The window may rename or delete a control while its request waits; the worker never looks.
        renamed.setObjectName("changed");
        // The deleted control's pointer is kept by its request but must never be followed; its
        // trace block still shows the name it had when queued.
        deleted.reset();
        rig.Link->Resume();
        const auto done = rig.Sink.WaitFor<TRequestDoneMsg>();
        QVERIFY(done && done->Request);
        // The sender pointer is handed back as it was queued, even though the object was renamed.
        QCOMPARE(done->Request->Sender, &renamed);
        QVERIFY(rig.Sink.WaitFor<TRequestDoneMsg>());
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0));
        const QByteArray trace = rig.TraceText();
        // Tag 1042 goes out as 99919?, tag 1034 as 9972?, each under the sender's name at queue
        // time.
        QVERIFY(trace.contains("\r\nEdit_Vorwahl\r\n> AT&HP\"99919?\"\r\n"));
        QVERIFY(trace.contains("\r\nCombo_Sprache\r\n> AT&HP\"9972?\"\r\n"));
    }

    void tagsOutsideTheTableRefusedWhenQueued()
    {
        TRig rig([](const std::string& line, uint32_t rate) -> std::string {
            if (line == "AT&HP\"99919?\"")
                return "99919?:030\r\nOK\r\n";
            return OkAt(line, rate, 230400);
        });
        QVERIFY(rig.Link);
        // Tags outside the table are refused at once with false, and nothing is queued for them.
        QVERIFY(!rig.Link->ReadParam(nullptr, 999, ""));
        QVERIFY(!rig.Link->WriteParam(nullptr, 1056, "", "1"));
        QVERIFY(!rig.Link->SwitchParam(nullptr, 2005, "", "1"));
        QVERIFY(rig.Link->ReadParam(nullptr, 1042, ""));
        rig.Link->Resume();
        const auto done = rig.Sink.WaitFor<TRequestDoneMsg>();
        QVERIFY(done && done->Request);
        QCOMPARE(done->Request->ParamTag, 1042);
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0));
        // No further done message comes within 300 ms, and the last line on the wire is 1042's
        // query, so the refused tags never went out.
        QVERIFY(!rig.Sink.WaitFor<TRequestDoneMsg>(std::nullopt, 300ms));
        QCOMPARE(rig.Peer.Lines().back().Text, "AT&HP\"99919?\"");
    }

    void staleInputNeverCompletesTheNextRequest()
    {
        // Counts queries for tag 1001; the first one is left unanswered.
        int asked1001 = 0;
        TRig rig([&asked1001](const std::string& line, uint32_t rate) -> std::string {
            if (line == "AT&HP\"9911/1?\"")
                return "9911/1?:2\r\nOK\r\n";
            if (line == "AT&HP\"9911/2?\"")
                return ++asked1001 == 1 ? "" : "9911/2?:3\r\nOK\r\n";
            return OkAt(line, rate, 230400);
        });
        QVERIFY(rig.Link);
        rig.Link->Resume();
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0));
        // Left on the line while the link is idle.
        rig.Peer.Send("9911/1?:9\r\nOK\r\n");
        rig.Link->ReadParam(nullptr, 1000, "");
        QCOMPARE(AnswerOf(rig.Sink.WaitFor<TRequestDoneMsg>()), "2");

        // The answer of a request given up with Ignore arrives after all.
        rig.Link->ReadParam(nullptr, 1001, "");
        // The first 1001 read times out; its late answer "7" then arrives, and the first read is
        // dropped with Ignore.
        rig.Link->ReadParam(nullptr, 1001, "");
        QVERIFY(rig.Sink.WaitFor<TLinkErrorMsg>(0));
        rig.Peer.Send("9911/2?:7\r\nOK\r\n");
        rig.Link->SetIgnoreChosen(true);
        rig.Link->Continue();
        // The second 1001 read must get "3" from its own query, not the late "7".
        QCOMPARE(AnswerOf(rig.Sink.WaitFor<TRequestDoneMsg>()), "3");
    }

    void flushEndsOnANoisyLine()
    {
        TRig rig([](const std::string& line, uint32_t rate) -> std::string {
            if (line == "AT&HP\"9911/1?\"")
                return "9911/1?:2\r\nOK\r\n";
            return OkAt(line, rate, 230400);
        });
        QVERIFY(rig.Link);
        rig.Link->Resume();
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0));
        // With noise on, the flush before a request must still end and the request complete.
        rig.Peer.SetNoise(true);
        rig.Link->ReadParam(nullptr, 1000, "");
        QCOMPARE(AnswerOf(rig.Sink.WaitFor<TRequestDoneMsg>()), "2");
        rig.Peer.SetNoise(false);
    }

    void requestsQueuedWhileOthersComplete()
    {
        TRig rig([](const std::string& line, uint32_t rate) -> std::string {
            if (line.starts_with("AT&HP\""))
                return line.substr(6, line.size() - 7) + ":v\r\nOK\r\n";
            return OkAt(line, rate, 230400);
        });
        QVERIFY(rig.Link);
        rig.Link->Resume();
        QVERIFY(rig.Sink.WaitFor<TLampMsg>(0));
        // Bursts and single requests, each queued while the worker is busy with or just finishing
        // the one before: a lost wake-up leaves a request waiting for good.
        constexpr int Count = 120;
        int answered = 0;
        const auto takeAnswer = [&] {
            const auto done = rig.Sink.WaitFor<TRequestDoneMsg>();
            QVERIFY(done && done->Request);
            // Tags cycle through 1000 to 1009 in queue order, so each answer must match the next
            // tag in turn.
            QCOMPARE(done->Request->ParamTag, 1000 + answered % 10);
            ++answered;
        };
        for (int queued = 0; queued < Count; ++queued) {
            QVERIFY(rig.Link->ReadParam(nullptr, 1000 + queued % 10, ""));
            // Every seventh request waits until all queued ones are answered, every other third
            // takes one answer, and the rest queue with no wait: queued 0 drains the queue, queued
            // 3 takes one answer, queued 1 and 2 just queue.
            if (queued % 7 == 0)
                while (answered <= queued && !QTest::currentTestFailed())
                    takeAnswer();
            else if (queued % 3 == 0)
                takeAnswer();
            // A QVERIFY in the lambda returns only from the lambda, so failure must be checked
            // here to stop the loop.
            if (QTest::currentTestFailed())
                return;
        }
        while (answered < Count && !QTest::currentTestFailed())
            takeAnswer();
    }

    void traceFileAppendsAndStaysPrivate()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Vexa.TRC");
        // Two runs on the same path: the second must append its own header after the first run's
        // text.
        for (int run = 0; run < 2; ++run) {
            TPeer peer([](const std::string& line, uint32_t rate) { return OkAt(line, rate, 230400); });
            std::atomic<bool> trace = true;
            TRecordingSink sink;
            const TLinkConfig config =
                TestLinkConfig(peer.SlavePath(), trace, ShortTiming(), path.toStdString());
            const QByteArray before = QFile::exists(path) ? ReadFile(path) : QByteArray();
            auto link = TVexaComm::Create(config, sink);
            QVERIFY(link);
            link->Resume();
            QVERIFY(sink.WaitFor<TLampMsg>(0));
            // Destroying the link closes the trace file before it is read back.
            link.reset();
            const QByteArray after = ReadFile(path);
            QVERIFY(after.startsWith(before));
            QVERIFY(
                after.mid(before.size()).startsWith(QByteArray(45, '-') + "\r\nVEXA.EXE 1.0 trace file: "));
            // A usable trace file leaves the shared flag on.
            QVERIFY(trace);
        }
        // Only owner and user read and write bits may be set on the file.
        QCOMPARE(QFile::permissions(path) &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
    }

    // A trace file that cannot be written switches tracing off, and the link works on without it.
    void unusableTraceFileSwitchesTracingOff_data()
    {
        QTest::addColumn<bool>("symbolicLink"); // in the file's place; else the file's folder is not there
        QTest::newRow("symbolic link") << true;
        QTest::newRow("no folder") << false;
    }
    void unusableTraceFileSwitchesTracingOff()
    {
        QFETCH(bool, symbolicLink);
        QTemporaryDir dir;
        const QString target = dir.filePath("elsewhere");
        QString path = QStringLiteral("/nonexistent-dir/Vexa.TRC");
        if (symbolicLink) {
            path = dir.filePath("Vexa.TRC");
            // The link points at a file that does not exist; following it would create that file.
            QVERIFY(QFile::link(target, path));
        }
        TPeer peer([](const std::string& line, uint32_t rate) { return OkAt(line, rate, 230400); });
        std::atomic<bool> trace = true;
        TRecordingSink sink;
        const TLinkConfig config = TestLinkConfig(peer.SlavePath(), trace, ShortTiming(), path.toStdString());
        auto link = TVexaComm::Create(config, sink);
        QVERIFY(link);
        link->Resume();
        QVERIFY(sink.WaitFor<TLampMsg>(0));
        // The link cleared the shared flag after failing to open the trace file, yet start-up
        // still finished.
        QVERIFY(!trace);
        // The target was never created, so the link did not write through the symbolic link.
        QVERIFY(!QFile::exists(target));
    }

    void writeGivesUpWhenNobodyReads()
    {
        int master = -1;
        int slave = -1;
        char name[128] = {};
        // The master side is never read, so the terminal's buffer fills and writes block.
        QCOMPARE(openpty(&master, &slave, name, nullptr, nullptr), 0);
        TSerialPort port(ShortTiming().ReadTimeout, ShortTiming().WriteTimeout);
        QVERIFY(port.Open(name));
        const auto start = std::chrono::steady_clock::now();
        // 1 << 20 is 1048576 bytes.
        port.Write(std::string(1 << 20, 'x')); // far more than the terminal buffers
        // Generous: a hang, not a figure, is the fault.
        QVERIFY(std::chrono::steady_clock::now() - start < 20 * ShortTiming().WriteTimeout);
        ::close(slave);
        ::close(master);
    }

    void portErrors()
    {
        TRecordingSink sink;
        TLinkConfig config;
        config.Timing = ShortTiming();

        // A missing device makes Create fail.
        config.DevicePath = "/dev/does-not-exist-vexa";
        QVERIFY(!TVexaComm::Create(config, sink));

        QTemporaryDir dir;
        const QString file = dir.filePath("plain");
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        config.DevicePath = file.toStdString();
        // A plain file is not a terminal, and Create fails on it too.
        QVERIFY(!TVexaComm::Create(config, sink));

        TPeer peer([](const std::string&, uint32_t) { return std::string(); });
        config.DevicePath = peer.SlavePath();
        auto first = TVexaComm::Create(config, sink);
        QVERIFY(first);
        // A second link on a device that is already open is refused.
        QVERIFY(!TVexaComm::Create(config, sink));
        first.reset();
        QVERIFY(TVexaComm::Create(config, sink)); // released with its owner
    }
};

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TstLinkWorker)
#include "tst_LinkWorker.moc"
