#pragma once
// Taking a command's options out of its arguments. "--" ends the options: what follows is an operand,
// whatever it looks like.
#include <QString>
#include <QStringList>
#include <optional>

namespace vexa {

// Takes a flag out of the arguments; true when it was there.
bool TakeFlag(QStringList& args, const QString& flag);
// Takes "--name VALUE" or "--name=VALUE" out of the arguments.
std::optional<QString> TakeValue(QStringList& args, const QString& name, bool& missing);
// Ends the taking of options: gives the first argument before "--" that looks like an option (for the
// usage error; empty when there is none) and leaves the operands, without the "--".
QString EndOptions(QStringList& args);

} // namespace vexa
