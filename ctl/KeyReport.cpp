#include "ctl/KeyReport.h"

#include <QJsonObject>
#include <algorithm>

#include "ctl/CtlContext.h"
#include "ctl/KeyAccess.h"

namespace vexa {

namespace {

constexpr int KeyColumn = -34;     // left-aligned
constexpr int OutcomeColumn = -17; // "would be refused" and a blank

// An empty value is shown as "", so a deleted own number reads as one.
QString Readable(const TKey& key, const QString& value, bool clearCodeWord)
{
    return value.isEmpty() ? QStringLiteral("\"\"") : Shown(key, value, clearCodeWord);
}

// "before -> wanted" for a restore, what the device holds otherwise; a refused set names what was wanted.
QString ShownValue(const TKeyRow& row, bool clearCodeWord)
{
    const TKey& key = row.Key;
    // A refused read has nothing to show; a write the dry run foresees refused, only what was wanted.
    if (row.Outcome == TOutcome::Refused && !row.Wanted)
        return {};
    if (row.Outcome == TOutcome::WouldBeRefused)
        return Readable(key, *row.Wanted, clearCodeWord);
    // What the device held before is not known when it refused to read it.
    if (!row.Before && row.Wanted &&
        (row.Outcome == TOutcome::Changed || row.Outcome == TOutcome::WouldChange))
        return QStringLiteral("unknown -> ") + Readable(key, *row.Wanted, clearCodeWord);
    if (row.Before && row.Wanted && *row.Before != *row.Wanted)
        return Readable(key, *row.Before, clearCodeWord) + QStringLiteral(" -> ") +
               Readable(key, *row.Wanted, clearCodeWord);
    QString shown = Readable(key, row.Device, clearCodeWord);
    if (!row.Before && row.Wanted && *row.Wanted != row.Device)
        shown += QStringLiteral(" (wanted %1)").arg(Readable(key, *row.Wanted, clearCodeWord));
    return shown;
}

// The device's own text of a charge sum ("12,34") as a number; nothing when it is not one.
std::optional<double> SumNumber(const QString& text)
{
    bool ok = false;
    const double number = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

QString OutcomeText(TOutcome outcome)
{
    switch (outcome) {
    case TOutcome::Ok:
        return QStringLiteral("ok");
    case TOutcome::Refused:
        return QStringLiteral("refused");
    case TOutcome::Changed:
        return QStringLiteral("changed");
    case TOutcome::Unchanged:
        return QStringLiteral("unchanged");
    case TOutcome::WouldChange:
        return QStringLiteral("would change");
    case TOutcome::WouldBeRefused:
        return QStringLiteral("would be refused");
    case TOutcome::Reset:
        return QStringLiteral("reset");
    case TOutcome::ResetRefused:
        return QStringLiteral("reset refused");
    case TOutcome::Removed:
        return QStringLiteral("removed");
    case TOutcome::Added:
        return QStringLiteral("added");
    }
    return {};
}

bool Refusal(TOutcome outcome)
{
    return outcome == TOutcome::Refused || outcome == TOutcome::WouldBeRefused ||
           outcome == TOutcome::ResetRefused;
}

void PrintRows(TCtlOutput& out, const QList<TKeyRow>& rows, bool clearCodeWord)
{
    for (const TKeyRow& row : rows) {
        if (out.TabSeparated()) {
            // The value as the device holds it (foreseen by a dry run: as wanted), not quoted; what it
            // held before a change, where that is known.
            const bool wanted = row.Wanted && (row.Outcome == TOutcome::WouldChange ||
                                               row.Outcome == TOutcome::WouldBeRefused);
            const bool changed = row.Before && row.Wanted && *row.Before != *row.Wanted;
            out.Row({row.Key.Name(), Shown(row.Key, wanted ? *row.Wanted : row.Device, clearCodeWord),
                     OutcomeText(row.Outcome),
                     changed ? Shown(row.Key, *row.Before, clearCodeWord) : QString(), row.Note});
            continue;
        }
        QString value = ShownValue(row, clearCodeWord);
        if (!row.Note.isEmpty())
            value += QStringLiteral("  (%1)").arg(row.Note);
        out.Line(QStringLiteral("%1 %2 %3")
                     .arg(row.Key.Name(), KeyColumn)
                     .arg(OutcomeText(row.Outcome), OutcomeColumn)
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
                           {"outcome", OutcomeText(row.Outcome)},
                           {"device", Shown(row.Key, row.Device, clearCodeWord)}};
        if (row.Wanted)
            object.insert("wanted", Shown(row.Key, *row.Wanted, clearCodeWord));
        if (row.Before)
            object.insert("before", Shown(row.Key, *row.Before, clearCodeWord));
        else if (row.Outcome == TOutcome::Changed || row.Outcome == TOutcome::WouldChange)
            object.insert("before", QJsonValue::Null); // the device refused to read it
        if (!row.Note.isEmpty())
            object.insert("note", row.Note);
        if (row.Key.Entry->Kind == TSettingKind::Sum)
            if (const std::optional<double> number = SumNumber(row.Device))
                object.insert("number", *number);
        array.append(object);
    }
    return array;
}

QString Summary(const QList<TKeyRow>& rows)
{
    QStringList parts;
    for (const TOutcome outcome :
         {TOutcome::Changed, TOutcome::WouldChange, TOutcome::Unchanged, TOutcome::Refused,
          TOutcome::WouldBeRefused, TOutcome::Removed, TOutcome::Added}) {
        const auto count = std::count_if(rows.begin(), rows.end(),
                                         [&](const TKeyRow& row) { return row.Outcome == outcome; });
        if (count > 0)
            parts.append(QStringLiteral("%1 %2").arg(count).arg(OutcomeText(outcome)));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace vexa
