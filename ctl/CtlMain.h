#pragma once
// vexactl as a function: the arguments (without the program name) in, the exit code out.
#include <QStringList>
#include <QTextStream>

#include "ctl/CtlContext.h"

namespace vexa {

// The device used when --device is not given, and where it comes from.
struct TCtlDefaults
{
    // Without a currency where the settings file names none.
    TCtlDefaults(QString device = {}, QString source = {}, QString settingsFile = {}, QString currency = {})
        : Device(std::move(device)), Source(std::move(source)), SettingsFile(std::move(settingsFile)),
          Currency(std::move(currency))
    {
    }

    QString Device;       // empty: none is configured
    QString Source;       // "VEXA_DEVICE", or "PORT of <settings file>"
    QString SettingsFile; // vexa's settings file, read or not
    QString Currency;     // of the charge sums, as vexa shows them
};

// VEXA_DEVICE when it is set, else the PORT of vexa's settings file (empty when the file names none).
TCtlDefaults DefaultDevice(const QString& settingsFile, const QString& settingsPort,
                           const QString& currency = {});

int RunCtl(QStringList args, const TCtlDefaults& defaults, QTextStream& out, QTextStream& err,
           bool progressBar, const TCtlTiming& timing = {});

} // namespace vexa
