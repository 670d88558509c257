/*
 * Runs the simulated device on a pseudo-terminal until SIGINT or SIGTERM. The options are parsed,
 * a saved state is loaded if a path is given, and the device and its shaped line are built. The
 * terminal's path is printed and, when a link path is set, linked. During the line's run, a
 * callback writes a changed state and any newly received image to their files. The link follows
 * each new terminal path the line reports and is removed once the run returns.
 */
#include "sim/PtyLine.h"
#include "sim/SimOptions.h"
#include "sim/StateFile.h"

#include <QFile>
#include <QSaveFile>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace quorvansim {

namespace {

// The signal handler sets it and the line's Run receives it by address; volatile sig_atomic_t is
// the type a handler may write.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

int Fail(const QString& text)
{
    std::fprintf(stderr, "quorvan-sim: %s\n", qPrintable(text));
    return 1;
}

// Replaces the link in one step, so a client never finds it missing.
bool PointLink(const QByteArray& link, const std::string& target)
{
    // The new link is made under a side name and renamed over the old one, since rename replaces
    // an existing name in one step. A side name left from an earlier run is removed first because
    // symlink fails on an existing name.
    const QByteArray temporary = link + ".new";
    ::unlink(temporary.constData());
    return ::symlink(target.c_str(), temporary.constData()) == 0 &&
           ::rename(temporary.constData(), link.constData()) == 0;
}

} // namespace

} // namespace quorvansim

using namespace quorvansim;

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString message;
    int exitCode = 0;
    const std::optional<TSimOptions> options = ParseSimOptions(args, &message, &exitCode);
    if (!options) {
        // A message that comes with exit code 0 goes to standard output; any other goes to
        // standard error.
        std::fputs(qPrintable(message), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }

    TSimState state;
    std::optional<TStateFile> stateFile;
    if (!options->StatePath.isEmpty()) {
        stateFile.emplace(options->StatePath);
        QString error;
        // A load that yields nothing and reports no error leaves the default state; only a
        // reported error ends the program.
        if (std::optional<TSimState> loaded = stateFile->Load(&error))
            state = *loaded;
        else if (!error.isEmpty())
            return Fail(error);
    }

    TTrafficLog log;
    if (!options->LogPath.isEmpty() && !log.Open(options->LogPath.toStdString()))
        return Fail(options->LogPath + ": cannot open the log");

    TSimDevice device(state, options->Rate, options->Timing, options->Faults,
                      TChargeSim(options->CallsPerMinute, options->Seed));
    // The call simulation, the line faults and the line itself get the seeds Seed, Seed+1 and
    // Seed+2. One seed therefore reproduces the whole run without the three sharing a seed.
    TPtyLine line(device, TLineShaper(options->LineFaults, options->Seed + 1), options->Pace, log,
                  options->Seed + 2);
    std::string error;
    if (!line.Open(&error))
        return Fail(QString::fromStdString(error));

    const QByteArray linkPath = QFile::encodeName(options->LinkPath);
    if (!linkPath.isEmpty() && !PointLink(linkPath, line.TerminalPath()))
        return Fail(options->LinkPath + ": cannot make the link");
    // Flushed at once so a process reading the pipe sees the path before the line starts; each
    // later path is printed the same way.
    std::printf("%s\n", line.TerminalPath().c_str());
    std::fflush(stdout);
    line.OnNewPath([&](const std::string& path) {
        if (!linkPath.isEmpty() && !PointLink(linkPath, path))
            std::fprintf(stderr, "quorvan-sim: cannot move the link to %s\n", path.c_str());
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    });

    struct sigaction action
    {
    };
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    line.Run(&g_stop, [&] {
        if (device.TakeStateChanged() && stateFile && !stateFile->Save(device.State()))
            std::fprintf(stderr, "quorvan-sim: cannot write %s\n", qPrintable(options->StatePath));
        if (std::optional<std::string> image = device.TakeNewImage();
            image && !options->ImagePath.isEmpty()) {
            // QSaveFile replaces the target only on commit, so a failed write leaves the previous
            // image file in place.
            QSaveFile file(options->ImagePath);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(image->data(), static_cast<qint64>(image->size())) < 0 || !file.commit())
                std::fprintf(stderr, "quorvan-sim: cannot write %s\n", qPrintable(options->ImagePath));
        }
    });

    // Reached once Run returns; the link is removed so no stale link remains.
    if (!linkPath.isEmpty())
        ::unlink(linkPath.constData());
    return 0;
}
