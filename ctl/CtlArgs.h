#pragma once
// Taking a command's options out of its arguments.
#include <QString>
#include <QStringList>
#include <optional>

// Takes a flag out of the arguments; true when it was there.
bool TakeFlag(QStringList& args, const QString& flag);
// Takes "--name VALUE" or "--name=VALUE" out of the arguments.
std::optional<QString> TakeValue(QStringList& args, const QString& name, bool& missing);
// The first argument that looks like an option, for the usage error; empty when there is none.
QString StrayOption(const QStringList& args);
