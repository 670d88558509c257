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
    if (row.Outcome == u"refused" && !row.Wanted)
        return {};
    if (row.Outcome == u"would be refused")
        return Readable(key, *row.Wanted, clearCodeWord);
    // What the device held before is not known when it refused to read it.
    if (!row.Before && row.Wanted && (row.Outcome == u"changed" || row.Outcome == u"would change"))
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

void PrintRows(TCtlOutput& out, const QList<TKeyRow>& rows, bool clearCodeWord)
{
    for (const TKeyRow& row : rows) {
        if (out.TabSeparated()) {
            // The value as the device holds it (foreseen by a dry run: as wanted), not quoted; what it
            // held before a change, where that is known.
            const bool wanted =
                row.Wanted && (row.Outcome == u"would change" || row.Outcome == u"would be refused");
            const bool changed = row.Before && row.Wanted && *row.Before != *row.Wanted;
            out.Row({row.Key.Name(), Shown(row.Key, wanted ? *row.Wanted : row.Device, clearCodeWord),
                     row.Outcome, changed ? Shown(row.Key, *row.Before, clearCodeWord) : QString(),
                     row.Note});
            continue;
        }
        QString value = ShownValue(row, clearCodeWord);
        if (!row.Note.isEmpty())
            value += QStringLiteral("  (%1)").arg(row.Note);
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
                           {"device", Shown(row.Key, row.Device, clearCodeWord)}};
        if (row.Wanted)
            object.insert("wanted", Shown(row.Key, *row.Wanted, clearCodeWord));
        if (row.Before)
            object.insert("before", Shown(row.Key, *row.Before, clearCodeWord));
        else if (row.Outcome == u"changed" || row.Outcome == u"would change")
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
    for (const QString& outcome :
         {QStringLiteral("changed"), QStringLiteral("would change"), QStringLiteral("unchanged"),
          QStringLiteral("refused"), QStringLiteral("would be refused"), QStringLiteral("removed"),
          QStringLiteral("added")}) {
        const auto count = std::count_if(rows.begin(), rows.end(),
                                         [&](const TKeyRow& row) { return row.Outcome == outcome; });
        if (count > 0)
            parts.append(QStringLiteral("%1 %2").arg(count).arg(outcome));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace vexa
