// Payload throughput of the firmware transfer on a paced line: our worker against quorvan-sim's loader,
// and lrzsz's sx -k sending the same image to the same loader, at 115200 and 230400 bit/s. Measured from
// the first block to the EOT's acknowledgement.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <termios.h>

#include "ParamTable.h"
#include "SimProcess.h"
#include "VexaComm.h"
#include "XmodemFrame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int ImageSize = 512 * 1024;
constexpr double BitsPerByte = 10;
constexpr double TargetShare = 0.95;

// Notes when the transfer phase begins (the start NAK came) and when the restart wait begins (the EOT
// was answered).
class TPhaseClock : public TMessageSink
{
public:
    void Post(TLinkMessage message) override
    {
        std::lock_guard lock(m_Mutex);
        if (message.Msg == WM_FIRMPROGRESS && message.Mp1 == 2)
            m_Begin = Clock::now();
        if (message.Msg == WM_FIRMPROGRESS && message.Mp1 == 3)
            m_End = Clock::now();
        m_Changed.notify_all();
    }

    std::optional<double> Seconds()
    {
        std::unique_lock lock(m_Mutex);
        if (!m_Changed.wait_for(lock, std::chrono::minutes(3), [this] { return m_End.has_value(); }) ||
            !m_Begin)
            return std::nullopt;
        return std::chrono::duration<double>(*m_End - *m_Begin).count();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::optional<Clock::time_point> m_Begin;
    std::optional<Clock::time_point> m_End;
};

QStringList SimArgs(uint32_t rate)
{
    return {"--pace",
            "--rate",
            QString::number(rate),
            "--calls-per-minute",
            "0",
            "--restart-ms",
            "50",
            "--nak-interval-ms",
            "100"};
}

std::optional<double> Ours(uint32_t rate, const QString& image)
{
    TSimProcess sim;
    if (!sim.Start(SimArgs(rate)))
        return std::nullopt;
    TPhaseClock clock;
    TLinkConfig config;
    config.DevicePath = sim.Path().toStdString();
    config.Timing.RestartSeconds = 1; // not measured
    auto link = TVexaComm::Create(config, clock);
    if (!link)
        return std::nullopt;
    link->SetFirmwareFile(QFile::encodeName(image).toStdString());
    link->SendCommand(nullptr, TagUpload, "");
    link->Resume();
    return clock.Seconds();
}

std::optional<double> Sx(uint32_t rate, speed_t speed, const QString& image)
{
    TSimProcess sim;
    TTerminal terminal; // holds the line's mode while sx has it
    if (!sim.Start(SimArgs(rate)) || !terminal.Open(sim.Path(), speed))
        return std::nullopt;
    terminal.Send("ATUPX\r");
    if (!terminal.ReadUntil("(Y/N)\r\n"))
        return std::nullopt;
    terminal.Send("Y");
    // The loader's first NAK is waiting in the line when sx starts.
    QProcess sx;
    const auto begin = Clock::now();
    sx.start("sh", {"-c", "exec sx -k -b -q \"$0\" <\"$1\" >\"$1\"", image, sim.Path()});
    if (!sx.waitForFinished(180000) || sx.exitCode() != 0)
        return std::nullopt;
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString image = dir.filePath("image.bin");
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    QByteArray content(ImageSize, '\0');
    for (int i = 0; i < ImageSize; ++i)
        content[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    file.write(content);
    file.close();
    const bool haveSx = !QStandardPaths::findExecutable("sx").isEmpty();

    bool met = true;
    for (const auto& [rate, speed] : {std::pair<uint32_t, speed_t>{115200, B115200}, {230400, B230400}}) {
        const double limit = rate / BitsPerByte * BlockSize / BlockFrameSize; // payload bytes per second
        const std::optional<double> ours = Ours(rate, image);
        if (!ours) {
            std::printf("%6u bit/s: our transfer failed\n", rate);
            met = false;
            continue;
        }
        const double ourRate = ImageSize / *ours;
        std::printf("%6u bit/s: ours %.0f B/s = %.1f %% of the XMODEM-1K limit %.0f B/s", rate, ourRate,
                    100 * ourRate / limit, limit);
        met = met && ourRate >= TargetShare * limit;
        const std::optional<double> sx = haveSx ? Sx(rate, speed, image) : std::nullopt;
        if (sx) {
            const double sxRate = ImageSize / *sx;
            std::printf("; sx -k %.0f B/s; ours / sx = %.3f\n", sxRate, ourRate / sxRate);
            met = met && ourRate >= sxRate;
        } else {
            std::printf("; sx -k not measured\n");
        }
    }
    std::printf(met ? "target met\n" : "target NOT met\n");
    return met ? 0 : 2;
}
