#pragma once
// vexactl as a function: the arguments (without the program name) in, the exit code out.
#include <QStringList>
#include <QTextStream>

#include "CtlContext.h"

// defaultDevice: the device when --device is not given (the PORT of vexa's settings file).
int RunCtl(QStringList args, const QString& defaultDevice, QTextStream& out, QTextStream& err,
           bool progressBar, const TCtlTiming& timing = {});
