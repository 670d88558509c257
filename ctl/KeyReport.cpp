#include "KeyReport.h"

#include <QJsonObject>

#include "CtlContext.h"
#include "KeyAccess.h"

namespace {

constexpr int KeyColumn = -34; // left-aligned
constexpr int OutcomeColumn = -13;

// An empty value is shown as "", so a deleted own number reads as one.
QString Readable(const TKey& key, const QString& value, bool clearCodeWord)
{
    return value.isEmpty() ? QStringLiteral("\"\"") : Shown(key, value, clearCodeWord);
}

} // namespace

void PrintRows(TCtlOutput& out, const QList<TKeyRow>& rows, bool clearCodeWord)
{
    for (const TKeyRow& row : rows) {
        QString value = Readable(row.Key, row.Value, clearCodeWord);
        if (row.Before && *row.Before != row.Value)
            value = Readable(row.Key, *row.Before, clearCodeWord) + QStringLiteral(" -> ") + value;
        out.Line(QStringLiteral("%1 %2 %3")
                     .arg(row.Key.Name(), KeyColumn)
                     .arg(row.Outcome, OutcomeColumn)
                     .arg(value)
                     .trimmed());
    }
}

QJsonArray RowsJson(const QList<TKeyRow>& rows, bool clearCodeWord)
{
    QJsonArray array;
    for (const TKeyRow& row : rows) {
        QJsonObject object{{"key", row.Key.Name()},
                           {"code", row.Key.Code()},
                           {"outcome", row.Outcome},
                           {"value", Shown(row.Key, row.Value, clearCodeWord)}};
        if (row.Before)
            object.insert("before", Shown(row.Key, *row.Before, clearCodeWord));
        array.append(object);
    }
    return array;
}
