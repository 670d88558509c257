/*
 * Takes options out of a command's argument list in place, leaving its operands. Each scan stops
 * at the first "--", recounted after every removal, so nothing after it is ever taken. EndOptions
 * runs last: it reports any option-looking leftover and drops the "--".
 */
#include "ctl/CtlArgs.h"

namespace vexa {

namespace {

const QString OptionsEnd = QStringLiteral("--");

// The number of arguments that may still be options: those before "--".
qsizetype OptionCount(const QStringList& args)
{
    const qsizetype end = args.indexOf(OptionsEnd);
    return end < 0 ? args.size() : end;
}

} // namespace

bool TakeFlag(QStringList& args, const QString& flag)
{
    bool taken = false;
    for (qsizetype i = 0; i < OptionCount(args);) {
        if (args[i] == flag) {
            args.removeAt(i);
            taken = true;
        } else {
            ++i;
        }
    }
    return taken;
}

std::optional<QString> TakeValue(QStringList& args, const QString& name, bool& missing)
{
    std::optional<QString> value;
    for (qsizetype i = 0; i < OptionCount(args);) {
        if (args[i] == name) {
            // A name with no value before "--" or the end is dropped and missing is set. A later
            // occurrence overrides an earlier one, so "--rate 1 --rate=2" gives "2".
            if (i + 1 >= OptionCount(args)) {
                missing = true;
                args.removeAt(i);
                continue;
            }
            value = args[i + 1];
            args.remove(i, 2);
        } else if (args[i].startsWith(name + u'=')) {
            value = args[i].mid(name.size() + 1);
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    return value;
}

QString EndOptions(QStringList& args)
{
    const qsizetype count = OptionCount(args);
    for (qsizetype i = 0; i < count; ++i)
        if (args[i].startsWith(u'-') && args[i] != u"-")
            return args[i];
    if (count < args.size())
        args.removeAt(count);
    return {};
}

} // namespace vexa
