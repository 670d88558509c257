// vexactl: the Quorvan's configuration from the command line, for scripts and installers.
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

#include "CtlMain.h"
#include "SettingsFile.h"
#include "StartupConstants.h"
#include "StartupValues.h"

namespace {

// vexa lies beside vexactl, in the build tree as when installed, and keeps its settings where it can.
QString VexaPort()
{
    const QString vexa = QCoreApplication::applicationDirPath() + QStringLiteral("/vexa");
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vexa");
    TStartupValues values;
    if (!LoadSettings(values, SettingsFileLocation(vexa, configFolder)))
        return startup::DefaultPort;
    return values.PortName;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunCtl(app.arguments().mid(1), VexaPort(), out, err, isatty(STDERR_FILENO) != 0);
}
