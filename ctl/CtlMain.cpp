/*
 * Runs vexactl as a function. RunCtl takes the global options out of the arguments, answers
 * --version and help itself, looks the command up by name in CommandTable and calls its Run with
 * the remaining arguments, under a guard that lets a signal stop it at a step's end. A usage error
 * prints one reason and a short usage line instead of the whole help. After the command, a failed
 * trace is reported, and output lost on standard output turns success or a verdict into
 * ExitBadFile. DefaultDevice picks the device used when --device is absent.
 */
#include "ctl/CtlMain.h"

#include <array>

#include "ctl/Commands.h"
#include "ctl/CtlArgs.h"
#include "ctl/CtlContext.h"
#include "ctl/Interrupt.h"
#include "ctl/RateCache.h"
#include "link/TraceFile.h"
#include "startup/VexaVersion.h"

namespace vexa {

namespace {

// How update, factory-reset and restore take their safety backup.
constexpr const char* SafetyHelp =
    "First a safety backup of the whole configuration, code word included, is written to\n"
    "$XDG_DATA_HOME/vexa/backups (~/.local/share/vexa/backups) and its path printed; when the device does\n"
    "not answer every read, nothing is changed. --no-backup goes ahead without one. The newest 20 of each\n"
    "device are kept (--keep-backups N).\n";

// One row of the command table: the name typed after the options, the function that runs it, and
// the texts of its help.
struct TCommand
{
    const char* Name;
    // Gets the shared context and the arguments after the command name; what it returns is the
    // program's exit code unless standard output was lost.
    int (*Run)(TCtlContext&, QStringList);
    // Shown after "vexactl [OPTIONS]" in the command's help, in the global list of commands and in
    // its usage error line.
    const char* Synopsis;
    const char* About;
    bool SafetyBackup = false; // takes a safety backup before it changes the device
};

// The order here is the order of the global help's list. The size must equal the count of rows, so
// a thirteenth command means raising 12; more rows than the size do not compile. Three rows set
// SafetyBackup: restore, factory-reset and update.
constexpr std::array<TCommand, 12> CommandTable = {{
    {"keys", RunKeys, "keys",
     "Lists the readable names of the settings, their device codes and their values."},
    {"ports", RunPorts, "ports",
     "Lists the serial ports of this machine: device path, stable /dev/serial/by-id name, description,\n"
     "manufacturer, USB vendor:product and serial number where known."},
    {"detect", RunDetect, "detect [PORT...]",
     "Searches the rate on each PORT (every port of 'vexactl ports' when none is named), all at once, and\n"
     "prints where a Quorvan answers, its rate and identification. Exit 0 when one answers, 3 when none\n"
     "does, 2 when no port could be opened."},
    {"get", RunGet, "get [--with-code-word] [--value] KEY...",
     "Reads settings and prints a row for each: KEY, ok or refused, VALUE (the table of set and restore;\n"
     "--json or --tsv for scripts). --value prints only the values, one a line, as $(...) wants them (an\n"
     "empty line for a refused one, exit 4). KEY is a readable name (port2.msn, lcd.call_list,\n"
     "forward.4711.external) or the device's code with its argument (9911/2, 995001/4711); 'vexactl\n"
     "keys' lists the names. The code word is shown as **** unless --with-code-word is given."},
    {"set", RunSet, "set [--with-code-word] [--code-word-file FILE] KEY=VALUE...",
     "Writes settings, reads each back and prints the value the device holds, or 'refused'. On/off\n"
     "settings take 0 or 1, lists their item number or the word the window shows (international); an\n"
     "empty own number deletes it. Keys and values are checked against the device's ranges before the\n"
     "port is opened ('vexactl keys' lists them). What the device did besides is said: forwarding it\n"
     "dropped with an own number, a display item it switched off. --code-word-file sets the code word from\n"
     "the first line of FILE (- for standard input). A value the device already holds is not sent and\n"
     "shows as unchanged; standard error ends with the count of changed and unchanged ones (--json: "
     "changed).\n"
     "Exit 4 when the device refused a value."},
    {"charges", RunCharges, "charges [--reset 1|2|3|4|system|all --yes]",
     "Reads the charge sums of the four ports and of the whole system and prints a row for each (--json\n"
     "gives each sum also as a number, and the currency of vexa's settings file). --reset with\n"
     "--yes then sets the named sums to zero, each right after its own read, which is printed before: the\n"
     "sums wiped are the ones printed."},
    {"backup", RunBackup, "backup [--with-code-word] FILE|-",
     "Writes the whole configuration (own numbers, permissions, factors, options, forwarding of every\n"
     "own number) with the device's identification and the date to FILE, a versioned JSON file. The code\n"
     "word is left out unless --with-code-word is given; a file holding it is readable by its owner only."},
    {"restore", RunRestore,
     "restore [--dry-run [--exit-code]] [--changed-only] [--any-device] [--with-code-word] [--no-backup] "
     "[--keep-backups N] FILE|-|--last",
     "Writes the settings of FILE to the device: own numbers first, values already equal skipped, every\n"
     "written value read back. Prints each setting as changed, unchanged or refused (--changed-only leaves\n"
     "the unchanged out). --dry-run prints what the restore would do and writes nothing; with --exit-code\n"
     "it ends with 7 when anything would change. A bad file sends nothing (exit 5); a refusal leaves the\n"
     "rest restored (exit 4); running it again after a broken-off restore finishes the job (exit 6).\n"
     "--last restores the newest safety backup of this very device, known by its own numbers (vexactl\n"
     "backups lists them); when the port has only backups of another device, or FILE is of another model,\n"
     "nothing is changed (exit 5) unless --any-device is given. A device without own numbers (factory\n"
     "settings) cannot be told apart: --last takes the newest backup of its port then, and says so.",
     true},
    {"factory-reset", RunFactoryReset, "factory-reset --yes [--no-backup] [--keep-backups N]",
     "Resets the device to its factory settings and waits for its restart.", true},
    {"update", RunUpdate, "update --yes [--no-backup] [--keep-backups N] IMAGE",
     "Loads the firmware IMAGE into the device and waits for its restart; also finishes a broken-off\n"
     "update whose loader still waits. A device below 38400 bit/s is first switched to 38400. Exit 5 for\n"
     "an IMAGE the loader cannot take (nothing is sent), 4 when the device declines, 6 when the transfer\n"
     "stopped part way: the loader then waits, and running the same command again finishes the job.",
     true},
    {"diff", RunDiff, "diff [--with-code-word] [--last] [FILE_A [FILE_B]]",
     "Compares backup FILE_A with the device, or with backup FILE_B, and prints a row for each setting that\n"
     "differs (key, changed, a -> b), the forwarding settings of an own number only one side has as removed\n"
     "or added, and a summary (--json for scripts). Without FILE_A, or with --last, FILE_A is the newest\n"
     "safety backup of the device: what changed since. The code word is compared only with\n"
     "--with-code-word, and shown as **** even then.\n"
     "Exit 0 when equal, 1 when different, 2 also for a usage error or no device configured; failures\n"
     "as for the other commands (5 bad file, 6 the device stopped answering part way: no verdict)."},
    {"backups", RunBackups, "backups",
     "Lists the safety backups, newest first: time (UTC), port, model, firmware, own numbers, file; with\n"
     "--device only those of that port. They are kept in $XDG_DATA_HOME/vexa/backups\n"
     "(~/.local/share/vexa/backups)."},
}};

// Printed before the synopsis lines of the commands; ExitHelp and the default device line follow.
constexpr const char* GlobalHelp =
    "Usage: vexactl [OPTIONS] COMMAND [ARGS...]\n"
    "       vexactl help [COMMAND]\n"
    "Configures a Quorvan telephone system from the command line, over the same link as vexa.\n"
    "\n"
    "  --device PORT    COMn, a device path such as /dev/ttyUSB0, or rfc2217://HOST:PORT for a port that\n"
    "                   ser2net offers (default: $VEXA_DEVICE, else PORT of vexa's settings file)\n"
    "  --rate N         talk at N bit/s only, without searching the rate\n"
    "  --wait SECONDS   wait this long for a port that another program holds\n"
    "  -D               append the serial dialogue to Vexa.TRC in the current directory\n"
    "  --json           print one JSON document instead of text\n"
    "  --tsv            print tables as tab-separated rows: key, value, outcome, value before, note\n"
    "                   (tabs, line ends and backslashes escaped as \\t, \\n, \\r, \\\\); other lines on\n"
    "                   standard error\n"
    "  -h, --help       print this help (vexactl COMMAND --help: that command's)\n"
    "  --version        print the version\n"
    "  --               ends the options: what follows is an operand (a FILE named -x)\n"
    "\n"
    "The rate a device last answered at is kept in $XDG_CACHE_HOME/vexa (~/.cache/vexa) and tried first.\n"
    "\n"
    "Commands:\n";

// Ends every help, global or of one command, just before the default device line.
constexpr const char* ExitHelp =
    "\nExit codes: 0 done, 1 usage, 2 port not usable, 3 device not found, 4 some values refused, 5 bad\n"
    "or unwritable file (standard output too; or a backup of another device), 6 stopped part way (the line\n"
    "went silent or away, or SIGINT, SIGTERM, SIGHUP: what was done is listed; run the same command again\n"
    "to finish), 7 restore --dry-run --exit-code found differences, 8 the device's loader waits for a\n"
    "firmware image (finish with update). diff gives 0 when equal, 1 when different, and 2 where the\n"
    "others give 1.\n";

// Read by DefaultDevice and named in the "none configured" help line.
const QString DeviceVariable = QStringLiteral("VEXA_DEVICE");

// Exact, case-sensitive match against the table; "help" is not a row, so it gives nullptr like any
// unknown name.
const TCommand* FindCommand(const QString& name)
{
    for (const TCommand& command : CommandTable)
        if (name == QLatin1StringView(command.Name))
            return &command;
    return nullptr;
}

// Which device a command uses when --device is not given, and where that comes from.
QString DefaultDeviceLine(const TCtlDefaults& defaults)
{
    // For example "Device: /dev/ttyUSB0 (VEXA_DEVICE)": Source says which of the two places gave
    // the device.
    if (!defaults.Device.isEmpty())
        return QStringLiteral("Device: %1 (%2)\n").arg(defaults.Device, defaults.Source);
    return QStringLiteral("Device: none configured (no %1, no PORT in %2)\n")
        .arg(DeviceVariable, defaults.SettingsFile);
}

void PrintHelp(QTextStream& stream, const TCtlDefaults& defaults, const TCommand* command)
{
    // One command's help: its synopsis, its About text and, for a row with SafetyBackup, how the
    // safety backup is taken.
    if (command) {
        stream << "Usage: vexactl [OPTIONS] " << command->Synopsis << "\n\n" << command->About << '\n';
        if (command->SafetyBackup)
            stream << SafetyHelp;
    } else {
        // Global help: the options, then one synopsis line for each command.
        stream << GlobalHelp;
        for (const TCommand& each : CommandTable)
            stream << "  vexactl " << each.Synopsis << '\n';
    }
    stream << ExitHelp << '\n' << DefaultDeviceLine(defaults);
    stream.flush();
}

// The global options' values; false, with the message, for one that is wrong.
bool TakeGlobalOptions(QStringList& args, TCtlOptions& options, QString& error)
{
    // missing is shared by the three value options and checked once, after -D is taken too, so a
    // single message names all three.
    bool missing = false;
    const std::optional<QString> device = TakeValue(args, QStringLiteral("--device"), missing);
    const std::optional<QString> rate = TakeValue(args, QStringLiteral("--rate"), missing);
    const std::optional<QString> wait = TakeValue(args, QStringLiteral("--wait"), missing);
    options.Trace = TakeFlag(args, QStringLiteral("-D"));
    if (missing) {
        error = QStringLiteral("--device, --rate and --wait need a value");
        return false;
    }
    if (device)
        options.Device = *device;
    // Set whenever --device was on the command line, even when its value equals the default
    // device.
    options.DeviceGiven = device.has_value();
    bool ok = true;
    // Text that is not a number gives 0 with ok false, so "--rate fast" is refused just as a
    // number outside the line rates is.
    if (rate && (!IsLineRate(rate->toLongLong(&ok)) || !ok)) {
        error = QStringLiteral("--rate takes a line rate of 300 to 230400 bit/s (300, 600, 1200, 2400, "
                               "4800, 9600, 19200, 38400, 57600, 115200, 230400), not %1")
                    .arg(*rate);
        return false;
    }
    options.Rate = rate ? rate->toUInt() : 0;
    // Without --wait, ok is still true here, because a false ok from --rate has already returned;
    // the message below therefore reads *wait only when --wait was given. Both "--wait -3"
    // (parses, negative) and "--wait 5s" (does not parse) are refused.
    const int seconds = wait ? wait->toInt(&ok) : 0;
    if (!ok || seconds < 0) {
        error = QStringLiteral("--wait takes a number of seconds, not %1").arg(*wait);
        return false;
    }
    options.Wait = std::chrono::seconds(seconds);
    return true;
}

} // namespace

// The variable wins over the settings file, and an empty variable counts as unset. With neither,
// Device and Source stay empty and the help says no device is configured.
TCtlDefaults DefaultDevice(const QString& settingsFile, const QString& settingsPort, const QString& currency)
{
    const QString variable = qEnvironmentVariable(qPrintable(DeviceVariable));
    if (!variable.isEmpty())
        return {variable, DeviceVariable, settingsFile, currency};
    if (!settingsPort.isEmpty())
        return {settingsPort, QStringLiteral("PORT of ") + settingsFile, settingsFile, currency};
    return {{}, {}, settingsFile, currency};
}

int RunCtl(QStringList args, const TCtlDefaults& defaults, QTextStream& out, QTextStream& err,
           bool progressBar, const TCtlTiming& timing)
{
    // Options start from the defaults; the global options taken below override them.
    TCtlOptions options;
    options.Timing = timing;
    options.Device = defaults.Device;
    options.SettingsFile = defaults.SettingsFile;
    options.Currency = defaults.Currency;
    QString optionError;
    bool optionsTaken = TakeGlobalOptions(args, options, optionError);
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    const bool tabs = TakeFlag(args, QStringLiteral("--tsv"));
    // The conflict becomes the option error, reported on the error path like a bad --rate.
    if (optionsTaken && json && tabs) {
        optionsTaken = false;
        optionError = QStringLiteral("--json and --tsv are two forms of output: give one");
    }
    // The bitwise | runs both calls, so -h given together with --help is taken out of args as well
    // instead of being left behind as an operand.
    const bool help = TakeFlag(args, QStringLiteral("--help")) | TakeFlag(args, QStringLiteral("-h"));
    const bool version = TakeFlag(args, QStringLiteral("--version"));
    TCtlOutput output(out, err, json, progressBar);
    output.SetTabSeparated(tabs);
    const TCommand* command = nullptr;
    // command is assigned inside the lambda so that the lost-output check after it can tell diff's
    // verdict apart from other exit codes.
    const int exitCode = [&]() -> int {
        // Only a -- standing before the command name is dropped; one after it stays among the
        // command's arguments.
        if (!args.isEmpty() && args.front() == u"--")
            args.removeFirst();

        // --version answers only when nothing else is left; "vexactl --version get" goes to the
        // error path below.
        if (version && optionsTaken && args.isEmpty()) {
            out << "vexactl " << VEXA_VERSION << '\n';
            out.flush();
            return ExitDone;
        }
        const bool helpCommand = !args.isEmpty() && args.front() == u"help";
        if (optionsTaken && (helpCommand || (help && args.isEmpty()))) {
            const TCommand* about = args.size() > 1 ? FindCommand(args[1]) : nullptr;
            // "help" alone prints the global help, and "help get" prints get's. "help nope" and
            // "help get x" fall through, and because "help" is no command they end in "help:
            // unknown command".
            if (args.size() <= 2 && (args.size() < 2 || about)) {
                PrintHelp(out, defaults, about);
                return ExitDone;
            }
        }
        // A --help given together with a command also arrives here; it is handled after the error
        // checks, so a bad option is reported instead of the help.
        command = args.isEmpty() ? nullptr : FindCommand(args.front());
        // The first matching reason is the one reported: --version with anything else, then a bad
        // option, no command, help with an unknown name, an unknown option, an unknown command.
        if (!command || !optionsTaken || version) {
            // The reason and where the help is, as git does: a script's log shows the reason, not 34 lines.
            if (version)
                output.Error(
                    QStringLiteral("--version takes no command or operand: %1").arg(args.join(u' ')));
            else if (!optionsTaken)
                output.Error(optionError);
            else if (args.isEmpty())
                output.Error(QStringLiteral("no command given"));
            else if (helpCommand)
                output.Error(QStringLiteral("help: unknown command: %1").arg(args.mid(1).join(u' ')));
            else if (args.front().startsWith(u'-') && args.front() != u"-")
                output.Error(QStringLiteral("unknown option: %1").arg(args.front()));
            else
                output.Error(QStringLiteral("unknown command: %1").arg(args.front()));
            // A command found here means the failure was an option error or --version, so that
            // command's own synopsis is shown.
            err << (command
                        ? QStringLiteral("usage: vexactl [OPTIONS] %1\n")
                              .arg(QLatin1StringView(command->Synopsis))
                        : QStringLiteral("usage: vexactl [OPTIONS] COMMAND [ARGS...]; vexactl --help lists "
                                         "the commands\n"));
            err.flush();
            // For diff, 1 means "different".
            return command && command->Run == RunDiff ? ExitDiffUsage : ExitUsage;
        }
        // "vexactl get --help" prints get's help and returns without calling Run, so no port is
        // opened.
        if (help) {
            PrintHelp(out, defaults, command);
            return ExitDone;
        }
        TCtlContext context(options, output, QLatin1StringView(command->Name));
        // Every command stops at a step's end on a signal and says what it did.
        const TInterruptGuard interrupt;
        // args.mid(1) drops the command name, so Run sees only its own operands and options.
        return command->Run(context, args.mid(1));
    }();
    // A -D trace that failed is reported on standard error but leaves the exit code as it is.
    if (const std::optional<std::string> stopped = TakeTraceFailure())
        output.Error(QString::fromStdString(*stopped) + QStringLiteral("; the trace stopped there"));
    // What was printed is the command's answer: a script must not take it as given when it was lost.
    const std::optional<QString> lost = output.StandardOutputProblem();
    if (!lost)
        return exitCode;
    output.Error(QStringLiteral("standard output: cannot be written: ") + *lost);
    // A failure code says more than the lost output; success and a verdict (diff's, a dry run's) say less.
    const bool verdict =
        exitCode == ExitDifferences || (command && command->Run == RunDiff && exitCode == ExitDifferent);
    // For example, output lost after a successful get, or after diff answered ExitDifferent, gives
    // ExitBadFile; a failure such as the device stopping part way keeps its own code.
    return exitCode == ExitDone || verdict ? ExitBadFile : exitCode;
}

} // namespace vexa
