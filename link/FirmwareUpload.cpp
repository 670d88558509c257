// The firmware transfer of the link's worker: the image loaded, sent in blocks to the device's loader,
// ended with EOT, and the wait while the device restarts.
#include "link/VexaComm.h"

#include "link/FirmwareImage.h"
#include "link/XmodemFrame.h"

namespace vexa {

void TVexaComm::SetFirmwareFile(const std::string& path)
{
    std::lock_guard lock(m_FirmwareMutex);
    m_FirmwareFile = path;
}

std::string TVexaComm::FirmwareFile()
{
    std::lock_guard lock(m_FirmwareMutex);
    return m_FirmwareFile;
}

bool TVexaComm::CheckWaitingLoader()
{
    SelectRate(WaitingLoaderRate);
    Sleep(m_Timing.LoaderAnswerDelay);
    SetLineMode(false, true, false);
    char first = 0;
    const std::size_t count = m_Port->Read(&first, 1);
    SetLineMode(true, true, true);
    if (count == 0 || first != Nak)
        return false;
    Post(WM_LAMP, LampOff);
    m_AnswerEvent.Reset();
    Post(WM_FIRMFILE);
    m_AnswerEvent.Wait();
    Post(WM_LAMP, LampOn);
    return true;
}

void TVexaComm::Upload(const std::string& loaderCommand)
{
    TUploadOutcome end{UploadFileFault};
    {
        std::variant<std::string, TImageFault> image = LoadImage(FirmwareFile());
        if (const std::string* bytes = std::get_if<std::string>(&image)) {
            Post(WM_LAMP, LampRed);
            m_Uploading = true;
            end = Transfer(*bytes, loaderCommand);
        } else {
            end.Detail = std::get<TImageFault>(image);
        }
    } // the image is released here, before the restart wait, on every path
    // Once the loader was asked for the image, the device restarts whatever came of it.
    if (end.Result != UploadFileFault && end.Result != UploadDeclined)
        RestartWait(m_Timing.RestartSeconds);
    m_Uploading = false;
    Post(WM_LAMP, LampGreen);
    Post(WM_FIRMRESULT, end.Result, end.Detail);
}

TUploadOutcome TVexaComm::Transfer(const std::string& image, const std::string& loaderCommand)
{
    if (loaderCommand.empty()) {
        m_Trace.WriteLine("! ResumeUpload");
        SetLineMode(true, true, true);
    } else {
        SendLine(loaderCommand);
        Sleep(m_Timing.LoaderAnswerDelay);
        char buffer[LoaderReadChunk];
        const std::size_t count = m_Port->Read(buffer, sizeof buffer);
        const std::string_view question(buffer, count);
        m_Trace.WriteLine("< " + std::string(question));
        if (!OffersLoader(question))
            return {UploadDeclined};
        m_Port->Write(std::string_view(&LoaderYes, 1));
        m_Trace.WriteLine("> " + std::string(1, LoaderYes));
    }
    if (ReadLoaderByte(std::string_view(&Nak, 1), {}) != Nak)
        return {UploadBroken, 0};

    Post(WM_FIRMPROGRESS, FirmTransfer, 0);
    const std::string answers{Ack, Nak};
    const uint32_t blocks = static_cast<uint32_t>(image.size() / BlockSize);
    for (uint32_t n = 1; n <= blocks; ++n) {
        const std::string frame = BlockFrame(image, n);
        // Eleven answers for one block end the transfer, an ACK to the eleventh sending included: the
        // loader's own count of tries is then spent, and it waits to be given the image again.
        for (uint32_t sending = 1;; ++sending) {
            m_Port->Write(frame);
            const std::optional<char> answer = ReadLoaderByte(answers, " {" + std::to_string(n) + "}");
            if (!answer || sending == LoaderSendings)
                return {UploadBroken, n - 1};
            if (*answer == Ack)
                break;
        }
        Post(WM_FIRMPROGRESS, FirmBarOnly, BlockPercent(n, image.size()));
    }

    for (uint32_t sending = 1; sending <= LoaderSendings; ++sending) {
        m_Port->Write(std::string_view(&Eot, 1));
        m_Trace.WriteLine("> " + std::string(1, Eot));
        const std::optional<char> answer = ReadLoaderByte(answers, {});
        if (!answer)
            break;
        if (*answer == Ack)
            return {UploadDone, blocks};
    }
    return {UploadEotUnanswered, blocks};
}

std::optional<char> TVexaComm::ReadLoaderByte(std::string_view wanted, const std::string& traceSuffix)
{
    // Only the last byte of a read counts. Bytes that never end in one of the wanted ones count as
    // silence once the read time-out has passed, so a chattering line cannot hold the worker here.
    const auto deadline = std::chrono::steady_clock::now() + m_Timing.ReadTimeout;
    char buffer[LoaderReadChunk];
    for (;;) {
        const std::size_t count = m_Port->Read(buffer, sizeof buffer, deadline);
        if (count == 0)
            return std::nullopt;
        const char last = buffer[count - 1];
        m_Trace.WriteLine("< " + std::string(1, last) + traceSuffix);
        if (wanted.find(last) != std::string_view::npos)
            return last;
    }
}

void TVexaComm::RestartWait(int seconds)
{
    Post(WM_LAMP, LampOff);
    Post(WM_FIRMPROGRESS, FirmRestart, 0);
    const int steps = 4 * seconds;
    for (int i = 1; i <= steps; ++i) {
        Sleep(m_Timing.RestartStep);
        Post(WM_FIRMPROGRESS, FirmBarOnly, i * 100 / steps);
    }
    Post(WM_LAMP, LampOn);
}

} // namespace vexa
