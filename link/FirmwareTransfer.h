#pragma once
// The firmware image handed to the device's loader: the loader asked for it, or found waiting, the image
// sent in blocks, and the transfer ended with EOT.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/LinkMessages.h"
#include "link/LinkTiming.h"

namespace vexa {

class TPort;
class TTraceFile;

class TFirmwareTransfer
{
public:
    using TSleep = std::function<void(std::chrono::milliseconds)>;

    // The port in wait mode with the hand-shake on. sleep: the worker's own, which a stopped link
    // ends. The start of the transfer and each accepted block are posted to the sink.
    TFirmwareTransfer(TPort& port, TTraceFile& trace, const TLinkTiming& timing, TSleep sleep,
                      TMessageSink& sink)
        : m_Port(port), m_Trace(trace), m_Timing(timing), m_Sleep(std::move(sleep)), m_Sink(sink)
    {
    }

    // loaderCommand: the line that asks for the loader; empty when a loader already waits, its input
    // dropped.
    TUploadOutcome Send(const std::string& image, const std::string& loaderCommand);

private:
    bool AskForLoader(const std::string& loaderCommand);
    // The last byte of the next read that ends in one of wanted, each read's last byte traced with the
    // suffix; nothing after the read time-out.
    std::optional<char> ReadLoaderByte(std::string_view wanted, const std::string& traceSuffix);

    TPort& m_Port;
    TTraceFile& m_Trace;
    const TLinkTiming& m_Timing;
    TSleep m_Sleep;
    TMessageSink& m_Sink;
};

} // namespace vexa
