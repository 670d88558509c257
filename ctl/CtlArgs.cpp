#include "CtlArgs.h"

bool TakeFlag(QStringList& args, const QString& flag)
{
    return args.removeAll(flag) > 0;
}

std::optional<QString> TakeValue(QStringList& args, const QString& name, bool& missing)
{
    std::optional<QString> value;
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == name) {
            if (i + 1 >= args.size()) {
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

QString StrayOption(const QStringList& args)
{
    for (const QString& arg : args)
        if (arg.startsWith(u'-') && arg != u"-")
            return arg;
    return {};
}
