// vexactl: the Quorvan's configuration from the command line, for scripts and installers.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

#include "ctl/CtlMain.h"
#include "startup/SettingsFile.h"
#include "startup/StartupValues.h"

namespace vexa {

namespace {

// vexa lies beside vexactl, in the build tree as when installed, and keeps its settings where it can.
TCtlDefaults VexaDevice()
{
    const QString vexa = QCoreApplication::applicationDirPath() + QStringLiteral("/vexa");
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vexa");
    const QString settingsFile = SettingsFileLocation(vexa, configFolder);
    TStartupValues values;
    // Without a settings file no device is configured: vexa's own default would be a guess.
    const bool read = QFileInfo::exists(settingsFile) && LoadSettings(values, settingsFile);
    return DefaultDevice(settingsFile, read ? values.PortName : QString(), values.CurrencyText);
}

} // namespace

} // namespace vexa

using namespace vexa;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunCtl(app.arguments().mid(1), VexaDevice(), out, err, isatty(STDERR_FILENO) != 0);
}
