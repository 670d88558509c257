/*
 * Prints the benchmark table as Markdown on standard output; a row with a note shows the note in
 * the measured column and leaves the limit, ratio and met columns empty.
 */
#include "BenchTable.h"

#include <QTextStream>

namespace vexa {

TBenchRow Unmeasured(const QString& what, const QString& why)
{
    TBenchRow row;
    row.What = what;
    row.Note = why;
    return row;
}

void PrintTable(const std::vector<TBenchRow>& rows)
{
    QTextStream out(stdout);
    out << "| benchmark | measured | limit | ratio | met |\n|---|---|---|---|---|\n";
    for (const TBenchRow& row : rows) {
        // A non-empty note marks an unmeasured row; the ratio is printed with three decimals, so
        // 0.5 shows as 0.500.
        if (!row.Note.isEmpty())
            out << "| " << row.What << " | " << row.Note << " | | | |\n";
        else
            out << "| " << row.What << " | " << row.Measured << " | " << row.Limit << " | "
                << QString::number(row.Ratio, 'f', 3) << " | " << (row.Met ? "yes" : "NO") << " |\n";
    }
}

} // namespace vexa
