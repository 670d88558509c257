#pragma once
// The table of keys a command prints: key, outcome, value (and the value before, for a restore).
#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>

#include "CtlKeys.h"

class TCtlOutput;

struct TKeyRow
{
    TKey Key;
    QString Outcome; // "ok", "refused", "changed", "unchanged", "would change", "not reached"
    QString Value;
    std::optional<QString> Before;
};

// The rows as text lines, or as a JSON array of objects (key, code, outcome, value, before); the code
// word is masked unless clearCodeWord.
void PrintRows(TCtlOutput& out, const QList<TKeyRow>& rows, bool clearCodeWord);
QJsonArray RowsJson(const QList<TKeyRow>& rows, bool clearCodeWord);
