// vexa-probe: a command-line check of the device link. It runs the rate search against a device,
// reads the identification and every plain parameter, prints the answers and exits. Useful for
// diagnosing a cable or a device without the window.
#include <QCoreApplication>
#include <QStringList>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>

#include "Cp850.h"
#include "ParamTable.h"
#include "PortName.h"
#include "VexaComm.h"

namespace {

// The link posts from its worker thread; the probe's main thread takes the messages in order.
class TWaitingSink : public TMessageSink
{
public:
    void Post(TLinkMessage message) override
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(std::move(message));
        m_arrived.notify_one();
    }
    TLinkMessage Take()
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait(lock, [this] { return !m_messages.empty(); });
        TLinkMessage message = std::move(m_messages.front());
        m_messages.pop_front();
        return message;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<TLinkMessage> m_messages;
};

void Print(const QString& text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

QString Describe(const TRequest& request)
{
    if (request.ParamTag >= FirstParamTag && request.ParamTag <= LastParamTag)
        return QString::fromLatin1(ParamEntry(request.ParamTag).Code.data(),
                                   static_cast<int>(ParamEntry(request.ParamTag).Code.size()));
    return FromCp850(request.Command);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    std::atomic<bool> trace = args.removeAll(QStringLiteral("-D")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vexa-probe [-D] DEVICE   (DEVICE: COMn or a path such as /dev/ttyUSB0;\n"
                             "       -D appends the serial dialogue to Vexa.TRC)\n");
        return 2;
    }
    const QString portName = NormalizePortName(args.front());

    TWaitingSink sink;
    TLinkConfig config;
    config.DevicePath = DevicePath(portName).toStdString();
    config.TraceEnabled = &trace;
    auto link = TVexaComm::Create(config, sink);
    if (!link) {
        Print(portName + QStringLiteral(" nicht ansprechbar"));
        return 1;
    }

    int pending = 0;
    link->SendCommand(nullptr, TagStart, "");
    link->SendCommand(nullptr, TagVersion, "");
    link->SendCommand(nullptr, TagModel, "");
    pending += 3;
    for (int32_t tag = FirstParamTag; tag <= LastParamTag; ++tag) {
        const TParamEntry& entry = ParamEntry(tag);
        // Codes completed by an MSN argument need a row of the forwarding page; the probe skips them.
        if (entry.Code.empty() || entry.Code.back() == '/')
            continue;
        link->ReadParam(nullptr, tag, "");
        ++pending;
    }
    link->Resume();

    while (pending > 0) {
        TLinkMessage message = sink.Take();
        if (message.Msg == WM_BAUDRATE) {
            Print(QStringLiteral("trying %1 bit/s").arg(message.Mp1));
        } else if (message.Msg == WM_LINKERROR && message.Mp1 == 1) {
            Print(QStringLiteral("no device answers at any rate"));
            return 1;
        } else if (message.Msg == WM_LINKERROR) {
            Print(QStringLiteral("the device is silent; request dropped"));
            link->SetIgnoreChosen(true);
            link->Continue();
            --pending;
        } else if (message.Msg == WM_REQUESTDONE) {
            // The code word is a secret: shown masked, as in the trace.
            const std::string answer = message.Request->ParamTag == CodeWordTag
                                           ? std::string(message.Request->Answer.size(), '*')
                                           : message.Request->Answer;
            Print(QStringLiteral("%1 -> %2").arg(Describe(*message.Request), FromCp850(answer)));
            --pending;
        }
    }
    return 0;
}
