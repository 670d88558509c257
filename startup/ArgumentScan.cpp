/*
 * Turns the command-line arguments into a TArgumentScan: each argument is upper-cased in ASCII
 * only, then checked for a help request, a port name and the -D and -R options.
 */
#include "startup/ArgumentScan.h"
#include "startup/PortName.h"

namespace vexa {

namespace {

// Only a to z change, so a device path with other letters keeps its checks stable across locales.
QString UpperAscii(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return upper;
}

} // namespace

TArgumentScan ScanArguments(const QStringList& arguments)
{
    TArgumentScan scan;
    for (const QString& argument : arguments) {
        const QString upper = UpperAscii(argument);
        // A help request ends the scan at once, so arguments after it are not looked at.
        if (upper.contains(u'?') || upper.contains(QLatin1StringView("HELP"))) {
            scan.UsageWanted = true;
            return scan;
        }
        // Any argument without a leading dash is a port name; a later one replaces an earlier one.
        if (!upper.startsWith(u'-'))
            scan.PortName = NormalizePortName(argument);
        if (upper.startsWith(QLatin1StringView("-D")))
            scan.TraceEnabled = true;
        if (upper.startsWith(QLatin1StringView("-R")))
            scan.ResetAtStart = true;
    }
    return scan;
}

QStringList TypedArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program's own path; the bytes are decoded in the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace vexa
