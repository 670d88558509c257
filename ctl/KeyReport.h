#pragma once
// The table of keys a command prints: key, outcome, what the device holds (and, for a write, what was
// wanted and what the device held before).
#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "ctl/CtlKeys.h"

namespace vexa {

class TCtlOutput;

// What became of a key: read or written (Ok, Refused), restored (Changed, Unchanged) or foreseen by a
// dry run (WouldChange, WouldBeRefused), a charge sum read and reset (Reset, ResetRefused); in a diff
// Changed, Removed or Added.
enum class TOutcome
{
    Ok,
    Refused,
    Changed,
    Unchanged,
    WouldChange,
    WouldBeRefused,
    Reset,
    ResetRefused,
    Removed,
    Added,
};

// The outcome as printed: "ok", "would be refused", "reset refused" ...
QString OutcomeText(TOutcome outcome);
// The device refused the key, or would.
bool Refusal(TOutcome outcome);

struct TKeyRow
{
    TKeyRow(TKey key, TOutcome outcome, QString device, std::optional<QString> wanted = {},
            std::optional<QString> before = {}, QString note = {})
        : Key(std::move(key)), Outcome(outcome), Device(std::move(device)), Wanted(std::move(wanted)),
          Before(std::move(before)), Note(std::move(note))
    {
    }

    TKey Key;
    TOutcome Outcome;
    QString Device;                // what the device holds (after a write: what it read back)
    std::optional<QString> Wanted; // the value asked for, by set or restore
    std::optional<QString> Before; // what the device held before a restore changed it
    QString Note;                  // what the device did besides, in a sentence
};

// The rows as text lines, or as a JSON array of objects (key, code, outcome, device, wanted, before,
// note; a charge sum also as a number); the code word is masked unless clearCodeWord.
void PrintRows(TCtlOutput& out, const QList<TKeyRow>& rows, bool clearCodeWord);
QJsonArray RowsJson(const QList<TKeyRow>& rows, bool clearCodeWord);
// How many rows have each outcome: "3 changed, 2 unchanged".
QString Summary(const QList<TKeyRow>& rows);

} // namespace vexa
