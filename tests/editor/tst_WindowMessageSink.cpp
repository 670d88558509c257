// The link's messages reach the window on its own thread, in the order the worker posted them.
#include <QTest>
#include <thread>
#include <vector>

#include "editor/TWindowMessageSink.h"

using namespace vexa;

namespace {
class TReceiver : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != TLinkMessageEvent::EventType())
            return QObject::event(event);
        auto* message = static_cast<TLinkMessageEvent*>(event);
        Received.push_back({message->Message.Msg, message->Message.Mp1});
        if (message->Message.Request)
            Answers.push_back(message->Message.Request->Answer);
        OnWindowThread = OnWindowThread && QThread::currentThread() == thread();
        return true;
    }
    std::vector<std::pair<uint32_t, intptr_t>> Received;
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
        std::thread worker([&sink] {
            for (intptr_t rate : {230400, 115200, 57600})
                sink.Post({WM_BAUDRATE, rate, 0, nullptr, nullptr});
            auto request = std::make_unique<TRequest>();
            request->Answer = "4711";
            sink.Post({WM_REQUESTDONE, 0, 0, nullptr, std::move(request)});
            sink.Post({WM_LAMP, 0, 0, nullptr, nullptr});
        });
        worker.join();
        QTRY_COMPARE(window.Received.size(), size_t(5));
        const std::vector<std::pair<uint32_t, intptr_t>> expected = {{WM_BAUDRATE, 230400},
                                                                     {WM_BAUDRATE, 115200},
                                                                     {WM_BAUDRATE, 57600},
                                                                     {WM_REQUESTDONE, 0},
                                                                     {WM_LAMP, 0}};
        QCOMPARE(window.Received, expected);
        QCOMPARE(window.Answers, std::vector<std::string>{"4711"});
        QVERIFY(window.OnWindowThread);
    }
};

QTEST_GUILESS_MAIN(TstWindowMessageSink)
#include "tst_WindowMessageSink.moc"
