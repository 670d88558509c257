#include "link/FirmwareTransfer.h"

#include "link/LineFormat.h"
#include "link/Port.h"
#include "link/TraceFile.h"
#include "link/XmodemFrame.h"

namespace vexa {

TUploadOutcome TFirmwareTransfer::Send(const std::string& image, const std::string& loaderCommand)
{
    if (loaderCommand.empty())
        m_Trace.WriteLine("! ResumeUpload");
    else if (!AskForLoader(loaderCommand))
        return {UploadDeclined};
    if (ReadLoaderByte(std::string_view(&Nak, 1), {}) != Nak)
        return {UploadBroken};

    m_Sink.Post(TFirmProgressMsg{FirmTransfer, 0});
    const std::string answers{Ack, Nak};
    const uint32_t blocks = static_cast<uint32_t>(image.size() / BlockSize);
    for (uint32_t n = 1; n <= blocks; ++n) {
        const std::string frame = BlockFrame(image, n);
        // Eleven answers for one block end the transfer, an ACK to the eleventh sending included: the
        // loader's own count of tries is then spent, and it waits to be given the image again.
        for (uint32_t sending = 1;; ++sending) {
            m_Port.Write(frame);
            const std::optional<char> answer = ReadLoaderByte(answers, " {" + std::to_string(n) + "}");
            if (!answer || sending == LoaderSendings)
                return {UploadBroken, n - 1};
            if (*answer == Ack)
                break;
        }
        m_Sink.Post(TFirmProgressMsg{FirmBarOnly, BlockPercent(n, image.size())});
    }

    for (uint32_t sending = 1; sending <= LoaderSendings; ++sending) {
        m_Port.Write(std::string_view(&Eot, 1));
        m_Trace.WriteLine("> " + std::string(1, Eot));
        const std::optional<char> answer = ReadLoaderByte(answers, {});
        if (!answer)
            break;
        if (*answer == Ack)
            return {UploadDone, blocks};
    }
    return {UploadEotUnanswered, blocks};
}

// The loader command, and the device's question whether to load: answered yes when it offers the loader.
bool TFirmwareTransfer::AskForLoader(const std::string& loaderCommand)
{
    m_Port.Write(loaderCommand + LineEnd);
    m_Trace.WriteLine("> " + loaderCommand);
    m_Sleep(m_Timing.LoaderAnswerDelay);
    char buffer[LoaderReadChunk];
    const std::size_t count = m_Port.Read(buffer, sizeof buffer);
    const std::string_view question(buffer, count);
    m_Trace.WriteLine("< " + std::string(question));
    if (!OffersLoader(question))
        return false;
    m_Port.Write(std::string_view(&LoaderYes, 1));
    m_Trace.WriteLine("> " + std::string(1, LoaderYes));
    return true;
}

std::optional<char> TFirmwareTransfer::ReadLoaderByte(std::string_view wanted, const std::string& traceSuffix)
{
    // Only the last byte of a read counts. Bytes that never end in one of the wanted ones count as
    // silence once the read time-out has passed, so a chattering line cannot hold the worker here.
    const auto deadline = std::chrono::steady_clock::now() + m_Timing.ReadTimeout;
    char buffer[LoaderReadChunk];
    for (;;) {
        const std::size_t count = m_Port.Read(buffer, sizeof buffer, deadline);
        if (count == 0)
            return std::nullopt;
        const char last = buffer[count - 1];
        m_Trace.WriteLine("< " + std::string(1, last) + traceSuffix);
        if (wanted.find(last) != std::string_view::npos)
            return last;
    }
}

} // namespace vexa
