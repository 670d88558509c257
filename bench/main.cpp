// Runs every benchmark once and prints one table. Figures are ratios measured within this one run:
// the machines are shared and noisy, so only a run's own figures are compared with each other.
// --smoke: a short run that only shows every benchmark still works; it asserts nothing about time.
#include "BenchTable.h"
#include "CtlBench.h"
#include "FirmwareBench.h"
#include "ProcessBench.h"
#include "WindowBench.h"

#include <QApplication>
#include <QTextStream>

namespace vexa {

} // namespace vexa

using namespace vexa;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBenchOptions options;
    options.Smoke = app.arguments().contains(QStringLiteral("--smoke"));

    int commandsAtFilled = 0;
    std::vector<TBenchRow> rows = StartupBench(options, commandsAtFilled);
    for (std::vector<TBenchRow> more :
         {RemoteStartupBench(options), ResponsivenessBench(options, commandsAtFilled),
          ProcessBench(options, commandsAtFilled), FirmwareBench(options), CtlBench(options)})
        rows.insert(rows.end(), more.begin(), more.end());
    PrintTable(rows);

    // A failed measurement is a fault of the program or the benchmark; a missed limit is only reported.
    for (const TBenchRow& row : rows)
        if (!row.Note.isEmpty() && row.Note.startsWith(QStringLiteral("failed")))
            return 1;
    return 0;
}
