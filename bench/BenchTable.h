#pragma once
// One line of the benchmark table: what was measured, against what limit.
#include <QString>
#include <vector>

namespace vexa {

struct TBenchRow
{
    QString What;
    QString Measured;
    QString Limit;
    double Ratio = 0; // measured / limit (start-up: measured / floor); 0 when nothing was measured
    bool Met = false;
    QString Note; // shown instead of the figures when the row could not be measured
};

// A row that could not be measured, with the reason.
TBenchRow Unmeasured(const QString& what, const QString& why);

void PrintTable(const std::vector<TBenchRow>& rows);

} // namespace vexa
