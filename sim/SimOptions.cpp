#include "SimOptions.h"

#include "ParamTable.h"

#include <QCommandLineParser>
#include <algorithm>
#include <functional>
#include <random>

namespace {

struct TNumberOption
{
    QCommandLineOption Option;
    std::function<void(TSimOptions&, qulonglong)> Apply;
};

} // namespace

std::optional<TSimOptions> ParseSimOptions(const QStringList& args, QString* message, int* exitCode)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Stand-in for the Quorvan telephone system on a pseudo-terminal.\n"
        "Prints the terminal's device path as its first line, then serves until SIGINT or SIGTERM.");
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    const QCommandLineOption link("link", "Also make a symbolic link PATH to the terminal (removed at exit).",
                                  "PATH");
    const QCommandLineOption state("state", "Keep configuration, firmware and a waiting loader in FILE.",
                                   "FILE");
    const QCommandLineOption log("log", "Record both directions of the line in FILE.", "FILE");
    const QCommandLineOption image("image", "Write every firmware image received to FILE.", "FILE");
    const QCommandLineOption pace("pace",
                                  "Deliver bytes no faster than the line rate would (10 bits a byte).");
    const QCommandLineOption pieces("fault-pieces", "Fault: send answers in small random pieces.");
    const QCommandLineOption refuse("fault-refuse",
                                    "Fault: answer the parameter OPERAND (code and argument, e.g. 9911/1) "
                                    "with \"?\". May be repeated.",
                                    "OPERAND");
    const QCommandLineOption calls("calls-per-minute",
                                   "Simulated calls that add charge units (default 3; 0 = none).", "X", "3");

    const std::vector<TNumberOption> numbers = {
        {{"rate", "The device's line rate in bit/s (default 9600); one of the table rates.", "BPS", "9600"},
         [](TSimOptions& o, qulonglong v) { o.Rate = static_cast<uint32_t>(v); }},
        {{"seed", "Seed of the simulated calls and random faults (default: from the clock).", "N"},
         [](TSimOptions& o, qulonglong v) { o.Seed = v; }},
        {{"restart-ms", "How long a restart keeps the device silent (default 5000).", "MS", "5000"},
         [](TSimOptions& o, qulonglong v) { o.Timing.RestartMs = static_cast<int64_t>(v); }},
        {{"loader-timeout-ms", "A transfer with no byte for MS is broken off (default 10000).", "MS",
          "10000"},
         [](TSimOptions& o, qulonglong v) { o.Timing.LoaderTimeoutMs = static_cast<int64_t>(v); }},
        {{"nak-interval-ms", "A waiting loader sends NAK this often (default 1000).", "MS", "1000"},
         [](TSimOptions& o, qulonglong v) { o.Timing.NakIntervalMs = static_cast<int64_t>(v); }},
        {{"fault-silent-on", "Fault: ignore the Nth command line (empty lines not counted).", "N"},
         [](TSimOptions& o, qulonglong v) { o.Faults.SilentOn = static_cast<uint32_t>(v); }},
        {{"fault-silent-every", "Fault: ignore every Nth command line.", "N"},
         [](TSimOptions& o, qulonglong v) { o.Faults.SilentEvery = static_cast<uint32_t>(v); }},
        {{"fault-noise-every", "Fault: send a noise line before every Nth answer.", "N"},
         [](TSimOptions& o, qulonglong v) { o.LineFaults.NoiseEvery = static_cast<uint32_t>(v); }},
        {{"fault-nul-every", "Fault: insert a NUL byte after every Nth byte sent.", "N"},
         [](TSimOptions& o, qulonglong v) { o.LineFaults.NulEvery = static_cast<uint32_t>(v); }},
        {{"fault-nak-block", "Fault: refuse block K of an upload (see --fault-nak-times).", "K"},
         [](TSimOptions& o, qulonglong v) { o.Faults.NakBlock = static_cast<uint32_t>(v); }},
        {{"fault-nak-times", "Fault: how often block K is refused with NAK (default 1).", "N", "1"},
         [](TSimOptions& o, qulonglong v) { o.Faults.NakTimes = static_cast<uint32_t>(v); }},
        {{"fault-stop-after-block", "Fault: stop answering once block K of an upload has been taken.", "K"},
         [](TSimOptions& o, qulonglong v) { o.Faults.StopAfterBlock = static_cast<uint32_t>(v); }},
        {{"fault-slow-restart-ms", "Fault: a restart lasts MS instead of --restart-ms.", "MS"},
         [](TSimOptions& o, qulonglong v) { o.Faults.SlowRestartMs = static_cast<int64_t>(v); }},
    };

    parser.addOption(help);
    for (const QCommandLineOption& o : {link, state, log, image, pace, pieces, refuse, calls})
        parser.addOption(o);
    for (const TNumberOption& n : numbers)
        parser.addOption(n.Option);

    *exitCode = 2;
    if (!parser.parse(args)) {
        *message = parser.errorText() + "\n";
        return std::nullopt;
    }
    if (parser.isSet(help)) {
        *message = parser.helpText().replace("<executable_name>", "quorvan-sim");
        *exitCode = 0;
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: %1\n").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    TSimOptions o;
    o.Seed = std::random_device{}();
    for (const TNumberOption& n : numbers) {
        if (!parser.isSet(n.Option) && n.Option.defaultValues().isEmpty())
            continue;
        bool ok = false;
        const qulonglong v = parser.value(n.Option).toULongLong(&ok);
        if (!ok) {
            *message = QStringLiteral("--%1 wants a number\n").arg(n.Option.names().first());
            return std::nullopt;
        }
        n.Apply(o, v);
    }
    if (std::find(RateTable.begin() + FirstRateIndex, RateTable.end(), o.Rate) == RateTable.end()) {
        *message = QStringLiteral("--rate %1 is not a table rate\n").arg(o.Rate);
        return std::nullopt;
    }
    bool ok = false;
    o.CallsPerMinute = parser.value(calls).toDouble(&ok);
    if (!ok || o.CallsPerMinute < 0) {
        *message = QStringLiteral("--calls-per-minute wants a number of 0 or more\n");
        return std::nullopt;
    }
    o.LinkPath = parser.value(link);
    o.StatePath = parser.value(state);
    o.LogPath = parser.value(log);
    o.ImagePath = parser.value(image);
    o.Pace = parser.isSet(pace);
    o.LineFaults.Pieces = parser.isSet(pieces);
    for (const QString& r : parser.values(refuse))
        o.Faults.Refused.insert(r.toLatin1().toStdString());
    return o;
}
