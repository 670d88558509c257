#include "CtlMain.h"

#include <array>

#include "Commands.h"
#include "CtlArgs.h"
#include "CtlContext.h"

namespace {

struct TCommand
{
    const char* Name;
    int (*Run)(TCtlContext&, QStringList);
    const char* Synopsis;
    const char* About;
};

constexpr std::array<TCommand, 10> CommandTable = {{
    {"keys", RunKeys, "keys",
     "Lists the readable names of the settings, their device codes and their values."},
    {"ports", RunPorts, "ports",
     "Lists the serial ports of this machine: device path, stable /dev/serial/by-id name, description,\n"
     "manufacturer, USB vendor:product and serial number where known."},
    {"detect", RunDetect, "detect [PORT...]",
     "Searches the rate on each PORT (every port of 'vexactl ports' when none is named), all at once, and\n"
     "prints where a Quorvan answers, its rate and identification. Exit 0 when one answers, 3 when none\n"
     "does, 2 when no port could be opened."},
    {"get", RunGet, "get [--with-code-word] KEY...",
     "Reads settings and prints KEY=VALUE lines. KEY is a readable name (port2.msn, lcd.call_list,\n"
     "forward.4711.external) or the device's code with its argument (9911/2, 995001/4711); 'vexactl\n"
     "keys' lists the names. The code word is shown as **** unless --with-code-word is given."},
    {"set", RunSet, "set [--with-code-word] KEY=VALUE...",
     "Writes settings, reads each back and prints the value the device holds, or 'refused'. On/off\n"
     "settings take 0 or 1; an empty own number deletes it. Keys and values are checked before anything\n"
     "is sent. Exit 4 when the device refused a value."},
    {"charges", RunCharges, "charges [--reset 1|2|3|4|system|all]",
     "Reads the charge sums of the four ports and of the whole system; --reset sets the named sums to zero\n"
     "first."},
    {"backup", RunBackup, "backup [--with-code-word] FILE",
     "Writes the whole configuration (own numbers, permissions, factors, options, forwarding of every\n"
     "own number) with the device's identification and the date to FILE, a versioned JSON file. The code\n"
     "word is left out unless --with-code-word is given; a file holding it is readable by its owner only."},
    {"restore", RunRestore, "restore [--dry-run] [--with-code-word] FILE",
     "Writes the settings of FILE to the device: own numbers first, values already equal skipped, every\n"
     "written value read back. Prints each setting as changed, unchanged or refused. --dry-run prints the\n"
     "differences and writes nothing. A bad file sends nothing (exit 5); a refusal leaves the rest restored\n"
     "(exit 4); running it again after a broken-off restore finishes the job."},
    {"factory-reset", RunFactoryReset, "factory-reset --yes",
     "Resets the device to its factory settings and waits for its restart."},
    {"update", RunUpdate, "update --yes IMAGE",
     "Loads the firmware IMAGE into the device and waits for its restart; also finishes a broken-off\n"
     "update whose loader still waits. A device below 38400 bit/s is first switched to 38400. Exit 5 for\n"
     "an IMAGE the loader cannot take (nothing is sent), 4 when the device declines, 6 when the transfer\n"
     "stopped part way: the loader then waits, and running the same command again finishes the job."},
}};

constexpr const char* GlobalHelp =
    "Usage: vexactl [--device PORT] [-D] [--json] COMMAND [ARGS...]\n"
    "       vexactl COMMAND --help\n"
    "Configures a Quorvan telephone system from the command line, over the same link as vexa.\n"
    "\n"
    "  --device PORT  COMn or a device path such as /dev/ttyUSB0 (default: PORT of vexa's settings file)\n"
    "  -D             append the serial dialogue to Vexa.TRC in the current directory\n"
    "  --json         print one JSON document instead of text\n"
    "\n"
    "Commands:\n";

constexpr const char* ExitHelp =
    "\nExit codes: 0 done, 1 usage, 2 port not usable, 3 device not found or stopped answering,\n"
    "4 some values refused, 5 bad file.\n";

const TCommand* FindCommand(const QString& name)
{
    for (const TCommand& command : CommandTable)
        if (name == QLatin1StringView(command.Name))
            return &command;
    return nullptr;
}

} // namespace

int RunCtl(QStringList args, const QString& defaultDevice, QTextStream& out, QTextStream& err,
           bool progressBar, const TLinkTiming& timing)
{
    bool missing = false;
    TCtlOptions options;
    options.Timing = timing;
    options.Device = TakeValue(args, QStringLiteral("--device"), missing).value_or(defaultDevice);
    options.Trace = TakeFlag(args, QStringLiteral("-D"));
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    const bool help = TakeFlag(args, QStringLiteral("--help")) | TakeFlag(args, QStringLiteral("-h"));
    TCtlOutput output(out, err, json, progressBar);

    const TCommand* command = args.isEmpty() ? nullptr : FindCommand(args.front());
    if (!command || missing) {
        // Asked for, the help is the output; after a wrong command line it explains the error.
        const bool asked = help && args.isEmpty() && !missing;
        QTextStream& stream = asked ? out : err;
        stream << GlobalHelp;
        for (const TCommand& each : CommandTable)
            stream << "  vexactl " << each.Synopsis << '\n';
        stream << ExitHelp;
        stream.flush();
        if (!asked)
            output.Error(missing          ? QStringLiteral("--device needs a PORT")
                         : args.isEmpty() ? QStringLiteral("no command given")
                                          : QStringLiteral("unknown command: %1").arg(args.front()));
        return asked ? ExitDone : ExitUsage;
    }
    if (help) {
        out << "Usage: vexactl [--device PORT] [-D] [--json] " << command->Synopsis << "\n\n"
            << command->About << '\n'
            << ExitHelp;
        return ExitDone;
    }
    TCtlContext context(options, output, QLatin1StringView(command->Name));
    return command->Run(context, args.mid(1));
}
