#pragma once
// The vexactl commands. Each takes its own arguments (the global options already taken out) and
// returns the exit code.
#include <QStringList>

namespace vexa {

class TCtlContext;

int RunPorts(TCtlContext& context, QStringList args);
int RunDetect(TCtlContext& context, QStringList args);
int RunGet(TCtlContext& context, QStringList args);
int RunSet(TCtlContext& context, QStringList args);
int RunCharges(TCtlContext& context, QStringList args);
int RunBackup(TCtlContext& context, QStringList args);
int RunRestore(TCtlContext& context, QStringList args);
int RunFactoryReset(TCtlContext& context, QStringList args);
int RunUpdate(TCtlContext& context, QStringList args);
int RunKeys(TCtlContext& context, QStringList args);
int RunDiff(TCtlContext& context, QStringList args);
int RunBackups(TCtlContext& context, QStringList args);

} // namespace vexa
