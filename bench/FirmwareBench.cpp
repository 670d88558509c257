#include "FirmwareBench.h"

#include "ProcessMemory.h"
#include "link/ParamTable.h"
#include "tests/support/Ser2netProcess.h"
#include "tests/support/SimLog.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SoakLink.h"
#include "tests/support/TestLink.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <termios.h>

namespace vexa {

namespace {

using Seconds = std::chrono::duration<double>;

constexpr qsizetype ImageBytes = 512 * 1024;
constexpr qsizetype SmokeImageBytes = 16 * 1024;
constexpr qsizetype RemoteImageBytes = 256 * 1024;
constexpr uint32_t RemoteRate = 230400;
constexpr qsizetype LargestImage = 2 * 1024 * 1024;
constexpr double LimitShare = 0.95;
constexpr double GrowthLimitMiB = 3;
constexpr double LeftLimitMiB = 0.5; // what may stay once the upload is over
// "Not slower than sx", within the noise of one run: both stay within a few tenths of a per cent of the
// line's limit, and the device's record has millisecond steps.
constexpr double VersusSxLimit = 1.01;
constexpr int SenderWaitMs = 300000;
constexpr std::chrono::seconds UploadWait(300);
const QString NoUpload = QStringLiteral("n/a (no upload yet)");

struct TRate
{
    uint32_t BitsPerSecond;
    speed_t Speed;
};
constexpr std::array<TRate, 2> Rates = {{{115200, B115200}, {230400, B230400}}};

// XMODEM-1K's payload limit of a line: 1024 payload bytes per 1029 bytes on the wire (the frame and
// its acknowledgement), 10 bits a byte.
double XmodemLimit(uint32_t rate)
{
    return rate / 10.0 * 1024 / 1029;
}

// The paced device, with no thinking time of its own, recording the line.
QStringList PacedLoader(uint32_t rate, const QString& log, const QString& received)
{
    return {"--rate", QString::number(rate), "--pace", "--think-ms",   "0",  "--log", log, "--image",
            received, "--calls-per-minute",  "0",      "--restart-ms", "100"};
}

// Written in pieces: a large buffer freed here would move the allocator's threshold and keep the
// upload's own buffer in this process's heap after it is released, which the memory row would count.
bool WriteImage(const QString& path, qsizetype size)
{
    constexpr qsizetype Piece = 64 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray piece(Piece, '\0');
    for (qsizetype at = 0; at < size; at += Piece) {
        for (qsizetype i = 0; i < Piece; ++i)
            piece[i] = static_cast<char>(((at + i) * 131 + 17) & 0xFF);
        if (file.write(piece.left(std::min(Piece, size - at))) < 0)
            return false;
    }
    return true;
}

// lrzsz's sx -k sends the image into the loader; the block transfer's time as the device saw it.
std::optional<Seconds> SxTransfer(const TRate& rate, const QString& image, const QTemporaryDir& dir)
{
    const QString sx = QStandardPaths::findExecutable(QStringLiteral("sx"));
    const QString log = dir.filePath(QStringLiteral("sx-%1.log").arg(rate.BitsPerSecond));
    TSimProcess sim;
    if (sx.isEmpty() ||
        !sim.Start(PacedLoader(rate.BitsPerSecond, log, dir.filePath(QStringLiteral("sx.bin")))))
        return std::nullopt;
    TTerminal terminal; // kept open, so the line keeps its mode while sx has it
    if (!terminal.Open(sim.Path(), rate.Speed))
        return std::nullopt;
    terminal.Send("ATUPX\r");
    if (!terminal.ReadUntil("(Y/N)\r\n"))
        return std::nullopt;
    terminal.Send("Y");
    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedChannels);
    sender.start(QStringLiteral("sh"),
                 {"-c", "exec \"$0\" -k -b -q \"$1\" <\"$2\" >\"$2\"", sx, image, sim.Path()});
    if (!sender.waitForFinished(SenderWaitMs) || sender.exitCode() != 0)
        return std::nullopt;
    const std::optional<int64_t> ms = ReadSimLog(log).TransferMs;
    if (!ms)
        return std::nullopt;
    return std::chrono::milliseconds(*ms);
}

struct TUpload
{
    std::optional<Seconds> Transfer; // the block transfer as the device saw it
    double GrewMiB = 0;              // the process's peak resident set during the upload over the one before
    double LeftMiB = 0;              // its resident set after the upload over the one before
};

// The program's link uploads the image into the device's loader: the upload request, as the firmware
// page queues it, on a link of its own with the real timings (the restart wait after it shortened).
// server: when given, ser2net offers the device, and the link reaches it over RFC 2217.
std::optional<TUpload> LinkUpload(const QStringList& device, const QString& image, const QString& log,
                                  TSer2netProcess* server = nullptr)
{
    TSimProcess sim;
    if (!sim.Start(device) || (server && !server->Start(sim.Path())))
        return std::nullopt;
    std::atomic<bool> trace = false;
    TSoakSink sink;
    TLinkConfig config =
        TestLinkConfig((server ? server->Url() : sim.Path()).toStdString(), trace, TLinkTiming{});
    config.Timing.RestartSeconds = 1;
    auto link = TVexaComm::Create(config, sink);
    if (!link)
        return std::nullopt;
    link->SetFirmwareFile(image.toStdString());
    link->SendCommand(nullptr, TagUpload, "");
    const double before = ResidentMiB(QStringLiteral("self"));
    ResetOwnPeak();
    link->Resume();
    for (std::optional<TLinkMessage> message; (message = sink.Next(UploadWait));) {
        if (std::holds_alternative<TLinkErrorMsg>(*message))
            return std::nullopt;
        if (!std::holds_alternative<TRequestDoneMsg>(*message))
            continue;
        TUpload upload;
        upload.GrewMiB = PeakResidentMiB(QStringLiteral("self")) - before;
        upload.LeftMiB = ResidentMiB(QStringLiteral("self")) - before;
        if (const std::optional<int64_t> ms = ReadSimLog(log).TransferMs)
            upload.Transfer = std::chrono::milliseconds(*ms);
        return upload;
    }
    return std::nullopt;
}

TBenchRow MemoryRow(const QString& what, const std::optional<TUpload>& upload)
{
    if (!upload)
        return Unmeasured(what, QStringLiteral("failed: the upload did not end"));
    if (!upload->Transfer)
        return Unmeasured(what, NoUpload);
    TBenchRow row;
    row.What = what;
    row.Measured = QStringLiteral("grew %1 MiB, %2 MiB left after")
                       .arg(upload->GrewMiB, 0, 'f', 1)
                       .arg(upload->LeftMiB, 0, 'f', 1);
    row.Limit = QStringLiteral("%1 MiB, %2 MiB after").arg(GrowthLimitMiB).arg(LeftLimitMiB);
    row.Ratio = upload->GrewMiB / GrowthLimitMiB;
    row.Met = upload->GrewMiB <= GrowthLimitMiB && upload->LeftMiB <= LeftLimitMiB;
    return row;
}

TBenchRow ThroughputRow(const QString& what, qsizetype bytes, uint32_t rate, Seconds transfer)
{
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

// The same paced device reached through ser2net on this machine: what the network port costs.
TBenchRow RemoteRow(const TBenchOptions& options, const QTemporaryDir& dir)
{
    const qsizetype bytes = options.Smoke ? SmokeImageBytes : RemoteImageBytes;
    const QString what = QStringLiteral("5 firmware throughput over RFC 2217 (ser2net), %1 KiB at %2 bit/s")
                             .arg(bytes / 1024)
                             .arg(RemoteRate);
    const QString image = dir.filePath(QStringLiteral("remote.bin"));
    const QString log = dir.filePath(QStringLiteral("remote.log"));
    TSer2netProcess server;
    const std::optional<TUpload> upload =
        WriteImage(image, bytes)
            ? LinkUpload(PacedLoader(RemoteRate, log, dir.filePath(QStringLiteral("remote-received.bin"))),
                         image, log, &server)
            : std::nullopt;
    if (!upload)
        return Unmeasured(what, QStringLiteral("failed: the upload did not end"));
    if (!upload->Transfer)
        return Unmeasured(what, NoUpload);
    return ThroughputRow(what, bytes, RemoteRate, *upload->Transfer);
}

} // namespace

std::vector<TBenchRow> FirmwareBench(const TBenchOptions& options)
{
    const qsizetype bytes = options.Smoke ? SmokeImageBytes : ImageBytes;
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.bin"));
    const QString largest = dir.filePath(QStringLiteral("largest.bin"));
    if (!WriteImage(image, bytes) || !WriteImage(largest, LargestImage))
        return {Unmeasured(QStringLiteral("4, 5 upload"), QStringLiteral("failed: no image"))};

    // Memory does not depend on the line's pace: the largest image over an unpaced line.
    const QString memoryLog = dir.filePath(QStringLiteral("memory.log"));
    std::vector<TBenchRow> rows = {MemoryRow(
        QStringLiteral("4 resident set growth, upload of a 2 MiB image"),
        LinkUpload({"--rate", "230400", "--log", memoryLog, "--image", dir.filePath(QStringLiteral("m.bin")),
                    "--calls-per-minute", "0", "--restart-ms", "100"},
                   largest, memoryLog))};
    for (const TRate& rate : Rates) {
        const QString size = QStringLiteral("%1 KiB at %2 bit/s").arg(bytes / 1024).arg(rate.BitsPerSecond);
        const QString what = QStringLiteral("5 firmware throughput, %1").arg(size);
        const QString log = dir.filePath(QStringLiteral("vexa-%1.log").arg(rate.BitsPerSecond));
        const std::optional<TUpload> upload = LinkUpload(
            PacedLoader(rate.BitsPerSecond, log, dir.filePath(QStringLiteral("vexa.bin"))), image, log);
        // Zero: not measured.
        const Seconds own = upload ? upload->Transfer.value_or(Seconds{}) : Seconds{};
        rows.push_back(
            own > Seconds{}
                ? ThroughputRow(what, bytes, rate.BitsPerSecond, own)
                : Unmeasured(what, upload ? NoUpload : QStringLiteral("failed: the upload did not end")));

        const QString sxWhat = QStringLiteral("5 lrzsz sx -k for comparison, %1").arg(size);
        const Seconds sx = SxTransfer(rate, image, dir).value_or(Seconds{});
        rows.push_back(
            sx > Seconds{}
                ? ThroughputRow(sxWhat, bytes, rate.BitsPerSecond, sx)
                : Unmeasured(sxWhat, QStringLiteral("not measured (sx of lrzsz missing or failed)")));
        if (own > Seconds{} && sx > Seconds{}) {
            TBenchRow versus;
            versus.What = QStringLiteral("5 vexa against sx, %1").arg(size);
            versus.Measured =
                QStringLiteral("%1 s against %2 s").arg(own.count(), 0, 'f', 2).arg(sx.count(), 0, 'f', 2);
            versus.Limit = QStringLiteral("not slower than sx (%1 × its time)").arg(VersusSxLimit);
            versus.Ratio = own / sx;
            versus.Met = versus.Ratio <= VersusSxLimit;
            rows.push_back(versus);
        }
    }
    rows.push_back(RemoteRow(options, dir));
    return rows;
}

} // namespace vexa
