// The link's messages reach the window on its own thread, in the order the worker posted them.
#include <QTest>
#include <thread>
#include <vector>

#include "editor/TWindowMessageSink.h"

using namespace vexa;

namespace {
// Stands in for the window: it records every link message it receives through event(), so the test
// can check the kinds, their order, their contents and the thread they arrived on.
class TReceiver : public QObject
{
public:
    bool event(QEvent* event) override
    {
        // Events that are not link messages go to the base class, so ordinary QObject handling
        // still works.
        if (event->type() != TLinkMessageEvent::EventType())
            return QObject::event(event);
        auto* message = static_cast<TLinkMessageEvent*>(event);
        // Only baud-rate and request-done messages carry data that is checked. Every link message
        // adds its variant index to Kinds, whatever its kind.
        if (const auto* rate = std::get_if<TBaudRateMsg>(&message->Message))
            Rates.push_back(rate->Rate);
        else if (const auto* done = std::get_if<TRequestDoneMsg>(&message->Message))
            Answers.push_back(done->Request->Answer);
        Kinds.push_back(message->Message.index());
        // This stays true only if every delivery ran on the receiver's own thread. A single
        // delivery on another thread makes it false for good.
        OnWindowThread = OnWindowThread && QThread::currentThread() == thread();
        return true;
    }
    std::vector<std::size_t> Kinds;
    std::vector<uint32_t> Rates;
    std::vector<std::string> Answers;
    bool OnWindowThread = true;
};
} // namespace

class TstWindowMessageSink : public QObject
{
    Q_OBJECT

private slots:
    void deliversInOrderOnTheWindowThread()
    {
        TReceiver window;
        TWindowMessageSink sink(&window);
        // The posts come from a separate thread, so each message has to cross to the receiver's
        // thread before it is handled.
        std::thread worker([&sink] {
            for (uint32_t rate : {230400u, 115200u, 57600u})
                sink.Post(TBaudRateMsg{rate});
            auto request = std::make_unique<TRequest>();
            request->Answer = "4711";
            sink.Post(TRequestDoneMsg{std::move(request)});
            sink.Post(TLampMsg{LampOff});
        });
        worker.join();
        // QTRY_COMPARE keeps running the event loop until all five posted events have arrived or
        // its timeout passes.
        QTRY_COMPARE(window.Kinds.size(), size_t(5));
        const auto kind = [](const TLinkMessage& message) { return message.index(); };
        // The expected kinds are taken from default-built messages, so they follow the order of
        // the variant's alternatives and need no fixed numbers.
        const std::vector<std::size_t> kinds = {kind(TBaudRateMsg{}), kind(TBaudRateMsg{}),
                                                kind(TBaudRateMsg{}), kind(TRequestDoneMsg{}),
                                                kind(TLampMsg{})};
        QCOMPARE(window.Kinds, kinds);
        QCOMPARE(window.Rates, (std::vector<uint32_t>{230400, 115200, 57600}));
        QCOMPARE(window.Answers, std::vector<std::string>{"4711"});
        QVERIFY(window.OnWindowThread);
    }
};

QTEST_GUILESS_MAIN(TstWindowMessageSink)
#include "tst_WindowMessageSink.moc"
