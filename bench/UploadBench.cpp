/*
 * Measures how fast an image crosses a paced, simulated serial line with lrzsz's sx in XMODEM-1K
 * mode at two rates, against a share of the protocol's limit. UploadBench writes a test image to a
 * temporary folder. For each rate, SxTransfer starts the simulator, brings it to the point of
 * receiving over a terminal, and runs sx on its line. It then takes the transfer time from the
 * simulator's log. The rows for resident growth and for the firmware's own throughput are reported
 * as not measured.
 */
#include "UploadBench.h"

#include "SimLog.h"
#include "SimProcess.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <termios.h>

namespace {

using Seconds = std::chrono::duration<double>;

constexpr qsizetype ImageBytes = 512 * 1024;
constexpr qsizetype SmokeImageBytes = 16 * 1024;
// A transfer meets its limit when it reaches at least this share of XmodemLimit.
constexpr double LimitShare = 0.95;
// sx gets five minutes before its run counts as not measured.
constexpr int SenderWaitMs = 300000;

struct TRate
{
    uint32_t BitsPerSecond;
    speed_t Speed;
};
// Each rate pairs its number with the termios speed constant the terminal is opened with.
constexpr std::array<TRate, 2> Rates = {{{115200, B115200}, {230400, B230400}}};

// XMODEM-1K's payload limit of a line: 1024 payload bytes per 1029 bytes on the wire (the frame and
// its acknowledgement), 10 bits a byte.
double XmodemLimit(uint32_t rate)
{
    // At 115200 bit/s: 115200 / 10 = 11520 bytes/s, × 1024 / 1029 ≈ 11464 bytes/s ≈ 11.20 KiB/s.
    return rate / 10.0 * 1024 / 1029;
}

// The paced device, with no thinking time of its own, recording the line.
QStringList PacedLoader(uint32_t rate, const QString& log, const QString& received)
{
    return {"--rate", QString::number(rate), "--pace", "--think-ms",   "0",  "--log", log, "--image",
            received, "--calls-per-minute",  "0",      "--restart-ms", "100"};
}

bool WriteImage(const QString& path, qsizetype size)
{
    QByteArray image(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 131 + 17) & 0xFF);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(image) == size;
}

// lrzsz's sx -k sends the image into the loader; the block transfer's time as the device saw it.
std::optional<Seconds> SxTransfer(const TRate& rate, const QString& image, const QTemporaryDir& dir)
{
    const QString sx = QStandardPaths::findExecutable(QStringLiteral("sx"));
    const QString log = dir.filePath(QStringLiteral("sx-%1.log").arg(rate.BitsPerSecond));
    TSimProcess sim;
    // Without sx on the PATH, or without a running simulator, this rate gets an unmeasured row and
    // the other rate is still tried.
    if (sx.isEmpty() ||
        !sim.Start(PacedLoader(rate.BitsPerSecond, log, dir.filePath(QStringLiteral("sx.bin")))))
        return std::nullopt;
    TTerminal terminal; // kept open, so the line keeps its mode while sx has it
    if (!terminal.Open(sim.Path(), rate.Speed))
        return std::nullopt;
    terminal.Send("ATUPX\r");
    // The Y is sent only once the device's yes/no prompt has arrived.
    if (!terminal.ReadUntil("(Y/N)\r\n"))
        return std::nullopt;
    terminal.Send("Y");
    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedChannels);
    // sh points sx's standard input and output at the simulator's line. The three paths are passed
    // as $0 to $2 and quoted, so spaces in them survive. -k asks for 1K blocks and -b for binary.
    sender.start(QStringLiteral("sh"),
                 {"-c", "exec \"$0\" -k -b -q \"$1\" <\"$2\" >\"$2\"", sx, image, sim.Path()});
    if (!sender.waitForFinished(SenderWaitMs) || sender.exitCode() != 0)
        return std::nullopt;
    // The time is taken from the simulator's log rather than a clock here, so sx's own start-up is
    // not counted.
    const std::optional<int64_t> ms = ReadSimLog(log).TransferMs;
    if (!ms)
        return std::nullopt;
    return std::chrono::milliseconds(*ms);
}

TBenchRow ThroughputRow(const QString& what, qsizetype bytes, uint32_t rate, Seconds transfer)
{
    // Example: 524288 bytes in 46 s give 11397.6 bytes/s ≈ 11.13 KiB/s; at 115200 bit/s the ratio
    // is 11397.6 / 11464 ≈ 0.994, which meets 0.95.
    const double throughput = static_cast<double>(bytes) / transfer.count();
    TBenchRow row;
    row.What = what;
    row.Measured =
        QStringLiteral("%1 KiB/s (%2 s)").arg(throughput / 1024, 0, 'f', 2).arg(transfer.count(), 0, 'f', 2);
    row.Limit = QStringLiteral("%1 × %2 KiB/s").arg(LimitShare).arg(XmodemLimit(rate) / 1024, 0, 'f', 2);
    row.Ratio = throughput / XmodemLimit(rate);
    row.Met = row.Ratio >= LimitShare;
    return row;
}

} // namespace

std::vector<TBenchRow> UploadBench(const TBenchOptions& options)
{
    // A smoke run sends 16 KiB instead of 512 KiB.
    const qsizetype bytes = options.Smoke ? SmokeImageBytes : ImageBytes;
    std::vector<TBenchRow> rows = {
        Unmeasured(QStringLiteral("4 resident set growth, upload of a 2 MiB image"),
                   QStringLiteral("n/a (no upload yet)"))};
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.bin"));
    if (!WriteImage(image, bytes))
        return {Unmeasured(QStringLiteral("5 firmware throughput"), QStringLiteral("failed: no image"))};
    for (const TRate& rate : Rates) {
        // Each rate adds two rows: the firmware's placeholder, then the sx comparison.
        const QString size = QStringLiteral("%1 KiB at %2 bit/s").arg(bytes / 1024).arg(rate.BitsPerSecond);
        rows.push_back(Unmeasured(QStringLiteral("5 firmware throughput, %1").arg(size),
                                  QStringLiteral("n/a (no upload yet)")));
        const QString sxWhat = QStringLiteral("5 lrzsz sx -k for comparison, %1").arg(size);
        // All rates share one folder: the logs are named by rate, and the received sx.bin is
        // reused.
        const std::optional<Seconds> sx = SxTransfer(rate, image, dir);
        rows.push_back(
            sx ? ThroughputRow(sxWhat, bytes, rate.BitsPerSecond, *sx)
               : Unmeasured(sxWhat, QStringLiteral("not measured (sx of lrzsz missing or failed)")));
    }
    return rows;
}
