/*
 * Turns the simulator's argument list into a TSimOptions, or into a message and an exit code. Most
 * options sit in four tables of records, each pairing a QCommandLineOption with a function that
 * writes into the options: numbers, repeatable key sets, flags and N:MS pairs. ParseSimOptions
 * registers every table with one QCommandLineParser, parses, then walks the same tables again to
 * apply what was given, so an entry added to a table is both offered and read. The options
 * declared singly are read after the tables, along with checks on the rate, the NAK interval and
 * the call rate.
 */
#include "sim/SimOptions.h"

#include <QCommandLineParser>
#include <functional>
#include <random>

namespace quorvansim {

namespace {

// A waiting loader must ask within the program's 2-second look at the line.
constexpr qulonglong MaxNakIntervalMs = 2000;
// The pause before every reply under --pace when --think-ms is not given; without --pace the pause
// is forced to 0 further down.
constexpr int64_t PaceThinkMs = 10;

// An option with a numeric value; Apply gets the value already converted to an unsigned number and
// stores it, narrowing it to the field's type.
struct TNumberOption
{
    QCommandLineOption Option;
    std::function<void(TSimOptions&, qulonglong)> Apply;
};

// A repeatable option; Target returns the set in the options that collects every value given for
// it.
struct TSetOption
{
    QCommandLineOption Option;
    std::function<std::set<std::string>&(TSimOptions&)> Target;
};

// An option without a value; Apply runs only when the option is present.
struct TFlagOption
{
    QCommandLineOption Option;
    std::function<void(TSimOptions&)> Apply;
};

// An option taking N:MS; Target returns the TNthDelay field that receives the parsed pair.
struct TPairOption
{
    QCommandLineOption Option;
    std::function<TNthDelay&(TSimOptions&)> Target;
};

// Builds an Apply for a field directly inside TSimOptions, as used for Rate and Seed, casting the
// parsed value to the field's type; fields of nested structs need their own lambdas.
template <typename T> auto Set(T TSimOptions::*member)
{
    return [member](TSimOptions& o, qulonglong v) { o.*member = static_cast<T>(v); };
}

// Reads text of the form N:MS, e.g. "3:1500" gives On 3 and Ms 1500. More or fewer than one colon,
// a part that is not a number, an N of 0 or a negative MS yields nothing, so "0:100", "3" and
// "3:-1" are all rejected.
std::optional<TNthDelay> ParsePair(const QString& text)
{
    const QStringList parts = text.split(':');
    bool okN = false;
    bool okMs = false;
    if (parts.size() != 2)
        return std::nullopt;
    const uint32_t n = parts[0].toUInt(&okN);
    const int64_t ms = parts[1].toLongLong(&okMs);
    if (!okN || !okMs || n == 0 || ms < 0)
        return std::nullopt;
    return TNthDelay{n, ms};
}

} // namespace

// Every failure leaves *exitCode at 2 and a message ending in a newline; only --help returns
// nothing with exit code 0. A TSimOptions comes back only once every check below has passed.
std::optional<TSimOptions> ParseSimOptions(const QStringList& args, QString* message, int* exitCode)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Stand-in for the Quorvan telephone system on a pseudo-terminal.\n"
        "Prints the terminal's device path as its first line, then serves until SIGINT or SIGTERM.\n"
        "\"Nth command line\" counts the lines that begin with AT, from 1. A KEY is a parameter code with "
        "its argument, without \"?\" or \"=value\" (9911/1, 995001/4711).");
    // Declared by hand and checked right after parsing, so --help works even alongside values that
    // would fail the later checks.
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    const QCommandLineOption link("link", "Also make a symbolic link PATH to the terminal (removed at exit).",
                                  "PATH");
    const QCommandLineOption state("state", "Keep configuration, firmware and a waiting loader in FILE.",
                                   "FILE");
    const QCommandLineOption log("log", "Record both directions of the line in FILE.", "FILE");
    const QCommandLineOption image("image", "Write every firmware image received to FILE.", "FILE");
    const QCommandLineOption pace("pace", "Deliver bytes no faster than the line rate would (10 bits a byte) "
                                          "and think before every reply (see --think-ms).");
    const QCommandLineOption calls("calls-per-minute",
                                   "Simulated calls that add charge units (default 3; 0 = none).", "X", "3");
    const QCommandLineOption startup("startup-line", "Send the line TEXT each time a restart is over.",
                                     "TEXT");
    // Shared with the pairs table below, which stores its parsed N:MS.
    const QCommandLineOption split("fault-split",
                                   "Fault: the reply to the Nth command line stops in the middle of its "
                                   "first answer line for MS, then the rest follows.",
                                   "N:MS");
    const QCommandLineOption late("fault-late",
                                  "Fault: the reply to the Nth command line (echo included) comes MS late; "
                                  "longer than the client's time-out, it arrives after the client's retry.",
                                  "N:MS");
    // Not in any table: its value is one of two words, checked after the numbers.
    const QCommandLineOption eot("fault-eot",
                                 "Fault: the loader answers the EOT with NAK (nak) or not at all (none); it "
                                 "takes the image either way.",
                                 "nak|none");

    // An entry with a default value is applied on every run, given or not, so the stated default
    // is written into the field; entries without one, such as --seed, --think-ms and most fault
    // options, change their field only when given.
    const std::vector<TNumberOption> numbers = {
        {{"rate", "The device's line rate in bit/s (default 9600); one of the table rates.", "BPS", "9600"},
         Set(&TSimOptions::Rate)},
        {{"seed", "Seed of the simulated calls, line junk and random faults (default: from the clock).", "N"},
         Set(&TSimOptions::Seed)},
        {{"restart-ms", "How long a restart keeps the device silent (default 5000).", "MS", "5000"},
         [](TSimOptions& o, qulonglong v) { o.Timing.RestartMs = static_cast<int64_t>(v); }},
        {{"loader-timeout-ms",
          "A transfer with no byte for MS is broken off, also before its first block; an unanswered "
          "loader question lapses after MS (default 10000).",
          "MS", "10000"},
         [](TSimOptions& o, qulonglong v) { o.Timing.LoaderTimeoutMs = static_cast<int64_t>(v); }},
        {{"nak-interval-ms", "A waiting loader sends NAK this often (default 1000, at most 2000).", "MS",
          "1000"},
         [](TSimOptions& o, qulonglong v) { o.Timing.NakIntervalMs = static_cast<int64_t>(v); }},
        {{"frame-timeout-ms",
          "A block that stops, or a bad block, is answered NAK after MS of quiet "
          "(default 1000).",
          "MS", "1000"},
         [](TSimOptions& o, qulonglong v) { o.Timing.FrameTimeoutMs = static_cast<int64_t>(v); }},
        {{"rate-switch-ms", "A new rate takes effect MS after the OK to AT&HX (default 50).", "MS", "50"},
         [](TSimOptions& o, qulonglong v) { o.Timing.RateSwitchMs = static_cast<int64_t>(v); }},
        {{"lcd-settle-ms",
          "After one of the LCD items 9955/4 and 9955/6 is switched on, the other goes off MS later "
          "(default 1000); a read before then shows the old state.",
          "MS", "1000"},
         [](TSimOptions& o, qulonglong v) { o.Timing.LcdSettleMs = static_cast<int64_t>(v); }},
        {{"think-ms", "With --pace, the pause before every reply (default 10).", "MS"},
         [](TSimOptions& o, qulonglong v) { o.Timing.ThinkMs = static_cast<int64_t>(v); }},
        {{"call-every-ms", "Send an unsolicited call line after MS without a byte in command mode.", "MS"},
         [](TSimOptions& o, qulonglong v) { o.Faults.CallEveryMs = static_cast<int64_t>(v); }},
        {{"fault-silent-on", "Fault: ignore the Nth command line.", "N"},
         [](TSimOptions& o, qulonglong v) { o.Faults.SilentOn = static_cast<uint32_t>(v); }},
        {{"fault-silent-every", "Fault: ignore every Nth command line.", "N"},
         [](TSimOptions& o, qulonglong v) { o.Faults.SilentEvery = static_cast<uint32_t>(v); }},
        {{"fault-noise-every", "Fault: send a noise line before every Nth chunk of output.", "N"},
         [](TSimOptions& o, qulonglong v) { o.LineFaults.NoiseEvery = static_cast<uint32_t>(v); }},
        {{"fault-nul-every", "Fault: insert a NUL byte after every Nth byte sent.", "N"},
         [](TSimOptions& o, qulonglong v) { o.LineFaults.NulEvery = static_cast<uint32_t>(v); }},
        {{"fault-nul-lines",
          "Fault: a line of NUL bytes ahead of the echo of every Nth command line (1 also hits a "
          "rate search's AT, whose reply is read only up to its first NUL).",
          "N"},
         [](TSimOptions& o, qulonglong v) { o.Faults.NulLineEvery = static_cast<uint32_t>(v); }},
        {{"fault-long-line", "Fault: a line of 300 bytes before the reply to the Nth command line.", "N"},
         [](TSimOptions& o, qulonglong v) { o.Faults.LongLineOn = static_cast<uint32_t>(v); }},
        {{"fault-echo-delay-ms", "Fault: every reply, echo included, comes MS late.", "MS"},
         [](TSimOptions& o, qulonglong v) { o.Faults.EchoDelayMs = static_cast<int64_t>(v); }},
        {{"fault-answer-delay-ms", "Fault: the echo comes at once, the answer lines MS later.", "MS"},
         [](TSimOptions& o, qulonglong v) { o.Faults.AnswerDelayMs = static_cast<int64_t>(v); }},
        {{"fault-change-delay-ms",
          "Fault: the echo comes at once, the answer lines of a write, switch or delete MS later; reads "
          "answer at once.",
          "MS"},
         [](TSimOptions& o, qulonglong v) { o.Faults.ChangeDelayMs = static_cast<int64_t>(v); }},
        {{"fault-nak-block", "Fault: refuse block K of an upload (see --fault-nak-times).", "K"},
         [](TSimOptions& o, qulonglong v) { o.Faults.NakBlock = static_cast<uint32_t>(v); }},
        {{"fault-nak-times", "Fault: how often block K is refused with NAK (default 1).", "N", "1"},
         [](TSimOptions& o, qulonglong v) { o.Faults.NakTimes = static_cast<uint32_t>(v); }},
        {{"fault-stop-after-block", "Fault: stop answering once block K of an upload has been taken.", "K"},
         [](TSimOptions& o, qulonglong v) { o.Faults.StopAfterBlock = static_cast<uint32_t>(v); }},
        {{"fault-slow-restart-ms", "Fault: a restart lasts MS instead of --restart-ms.", "MS"},
         [](TSimOptions& o, qulonglong v) { o.Faults.SlowRestartMs = static_cast<int64_t>(v); }},
    };
    // Each value given for these is inserted into its set; repeating a KEY is harmless since the
    // set holds it once.
    const std::vector<TSetOption> sets = {
        {{"fault-refuse", "Fault: answer every operation on KEY with \"?\". May be repeated.", "KEY"},
         [](TSimOptions& o) -> std::set<std::string>& { return o.Faults.Params.Refused; }},
        {{"fault-refuse-writes",
          "Fault: answer writes, switches and deletes of KEY with \"?\"; reads still answer. May be "
          "repeated.",
          "KEY"},
         [](TSimOptions& o) -> std::set<std::string>& { return o.Faults.Params.RefusedWrites; }},
        {{"fault-confirm-other",
          "Fault: confirm a write of KEY with the value held before, which stays. May be repeated.", "KEY"},
         [](TSimOptions& o) -> std::set<std::string>& { return o.Faults.Params.ConfirmOther; }},
        {{"fault-long-value", "Fault: a read of KEY answers with a value of 60 characters. May be repeated.",
          "KEY"},
         [](TSimOptions& o) -> std::set<std::string>& { return o.Faults.Params.LongValue; }},
        {{"fault-error", "Fault: answer every command on KEY with ERROR alone. May be repeated.", "KEY"},
         [](TSimOptions& o) -> std::set<std::string>& { return o.Faults.ErrorFor; }},
    };
    // Each Apply sets one flag to true; no option turns one off.
    const std::vector<TFlagOption> flags = {
        {{"fault-pieces", "Fault: send answers in small random pieces."},
         [](TSimOptions& o) { o.LineFaults.Pieces = true; }},
        {{"fault-ok-first", "Fault: a parameter's OK comes before its answer line."},
         [](TSimOptions& o) { o.Faults.OkFirst = true; }},
        {{"fault-near-miss",
          "Fault: before a parameter's answer line, the lines \"ok\", its KEY with another operation's "
          "colon form, and \"?x\"."},
         [](TSimOptions& o) { o.Faults.NearMiss = true; }},
        {{"fault-upload-locked", "Fault: ATUPX is declined with a line and ERROR, without \"(Y/N)\"."},
         [](TSimOptions& o) { o.Faults.UploadLocked = true; }},
        {{"fault-question-lower", "Fault: the loader question ends in \"(y/n)\"."},
         [](TSimOptions& o) { o.Faults.QuestionLower = true; }},
        {{"fault-no-start-nak", "Fault: after \"Y\" the loader waits for a block without sending NAK."},
         [](TSimOptions& o) { o.Faults.NoStartNak = true; }},
        {{"fault-loader-trailing", "Fault: every NAK and ACK of the loader is followed by CR LF."},
         [](TSimOptions& o) { o.Faults.LoaderTrailing = true; }},
        {{"fault-loader-junk", "Fault: a waiting loader sends \"C\" before each NAK."},
         [](TSimOptions& o) { o.Faults.LoaderJunk = true; }},
    };
    // Both reuse options declared above, so their names and help text are defined once.
    const std::vector<TPairOption> pairs = {
        {split, [](TSimOptions& o) -> TNthDelay& { return o.Faults.Split; }},
        {late, [](TSimOptions& o) -> TNthDelay& { return o.Faults.Late; }},
    };

    // Options appear in the help text in the order they are added here.
    parser.addOption(help);
    for (const QCommandLineOption& o : {link, state, log, image, pace, calls, startup})
        parser.addOption(o);
    for (const TNumberOption& n : numbers)
        parser.addOption(n.Option);
    for (const TSetOption& s : sets)
        parser.addOption(s.Option);
    for (const TFlagOption& f : flags)
        parser.addOption(f.Option);
    for (const TPairOption& p : pairs)
        parser.addOption(p.Option);
    parser.addOption(eot);

    *exitCode = 2;
    // parse rather than process, so an unknown option or a missing value comes back here as text
    // instead of ending the program.
    if (!parser.parse(args)) {
        *message = parser.errorText() + "\n";
        return std::nullopt;
    }
    // The help text is built from the registered options; the placeholder "<executable_name>" in
    // it is replaced by the program's name.
    if (parser.isSet(help)) {
        *message = parser.helpText().replace("<executable_name>", "quorvan-sim");
        *exitCode = 0;
        return std::nullopt;
    }
    // The simulator takes no positional arguments; only the first unexpected one is named.
    if (!parser.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: %1\n").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    TSimOptions o;
    // Seeded from the random device before the table loop, so an explicit --seed overwrites it.
    o.Seed = std::random_device{}();
    for (const TNumberOption& n : numbers) {
        // Skipped only when the option is neither given nor has a default; otherwise value()
        // yields the given text or the default, e.g. an absent --restart-ms still applies 5000.
        if (!parser.isSet(n.Option) && n.Option.defaultValues().isEmpty())
            continue;
        bool ok = false;
        // A value that is not an unsigned whole number, e.g. "1.5" or "ten", fails here; the
        // message names the option's first name, which for these entries is their only one.
        const qulonglong v = parser.value(n.Option).toULongLong(&ok);
        if (!ok) {
            *message = QStringLiteral("--%1 wants a number\n").arg(n.Option.names().first());
            return std::nullopt;
        }
        n.Apply(o, v);
    }
    // Pairs have no default, so only given ones are parsed; a malformed one stops parsing with its
    // name.
    for (const TPairOption& p : pairs) {
        if (!parser.isSet(p.Option))
            continue;
        const std::optional<TNthDelay> pair = ParsePair(parser.value(p.Option));
        if (!pair) {
            *message = QStringLiteral("--%1 wants N:MS\n").arg(p.Option.names().first());
            return std::nullopt;
        }
        // Replaces the whole TNthDelay, both N and MS.
        p.Target(o) = *pair;
    }
    // Checked after the table loop, so it covers the default 9600 as well as a given --rate; e.g.
    // 9000 is refused and 19200 accepted.
    if (!SimProtocol::IsRate(o.Rate)) {
        *message = QStringLiteral("--rate %1 is not a table rate\n").arg(o.Rate);
        return std::nullopt;
    }
    // Accepts 1 to 2000, e.g. 1000 passes while 0 and 2500 fail; the value comes from the table
    // entry, given or default.
    if (o.Timing.NakIntervalMs == 0 || static_cast<qulonglong>(o.Timing.NakIntervalMs) > MaxNakIntervalMs) {
        *message = QStringLiteral("--nak-interval-ms must be 1 to %1\n").arg(MaxNakIntervalMs);
        return std::nullopt;
    }
    bool ok = false;
    // Always has text because of the default "3"; a negative number or a non-number is refused,
    // while 0 is accepted.
    o.CallsPerMinute = parser.value(calls).toDouble(&ok);
    if (!ok || o.CallsPerMinute < 0) {
        *message = QStringLiteral("--calls-per-minute wants a number of 0 or more\n");
        return std::nullopt;
    }
    // Without the option the EOT answer keeps its ACK default from TSimFaults; any word but nak or
    // none is refused.
    if (parser.isSet(eot)) {
        const QString answer = parser.value(eot);
        if (answer != "nak" && answer != "none") {
            *message = QStringLiteral("--fault-eot wants nak or none\n");
            return std::nullopt;
        }
        o.Faults.EotAnswer = answer == "nak" ? TEotAnswer::Nak : TEotAnswer::None;
    }
    // Without --pace the think time is forced to 0 even if --think-ms was given; with --pace and
    // no --think-ms it becomes 10 ms.
    o.Pace = parser.isSet(pace);
    if (!o.Pace)
        o.Timing.ThinkMs = 0;
    else if (!parser.isSet("think-ms"))
        o.Timing.ThinkMs = PaceThinkMs;
    // An absent path option gives an empty string.
    o.LinkPath = parser.value(link);
    o.StatePath = parser.value(state);
    o.LogPath = parser.value(log);
    o.ImagePath = parser.value(image);
    // Converted to Latin-1 bytes for the byte strings the device sends; characters outside Latin-1
    // do not survive.
    o.Faults.StartupLine = parser.value(startup).toLatin1().toStdString();
    // Keys are stored as Latin-1 bytes, like the startup line, and every repeated value is added.
    for (const TSetOption& s : sets)
        for (const QString& key : parser.values(s.Option))
            s.Target(o).insert(key.toLatin1().toStdString());
    // Flags are applied last, each one independently of the others.
    for (const TFlagOption& f : flags)
        if (parser.isSet(f.Option))
            f.Apply(o);
    return o;
}

} // namespace quorvansim
