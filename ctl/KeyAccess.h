#pragma once
// Reading and writing one readable key through the link, with the value conventions of its kind.
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "ctl/CtlKeys.h"

namespace vexa {

class TCtlLink;

enum class TKeyStatus
{
    Ok,      // read, or written and read back as written
    Refused, // the device answered "?", or holds another value after the write
    Silent,  // no answer: the line went silent
};

struct TKeyValue
{
    TKeyStatus Status = TKeyStatus::Silent;
    QString Value; // what the device holds (after a write: what it read back)
};

// Why this key cannot be read (an own number the device's command line cannot carry), checked before
// anything is sent; nothing when it can.
std::optional<QString> CheckRead(const TKey& key);
// Why this value cannot be written to the key, checked before anything is sent; nothing when it can. A
// list item is checked as its number (ItemNumber).
std::optional<QString> CheckWrite(const TKey& key, const QString& value);

TKeyValue ReadKey(TCtlLink& link, const TKey& key);
// Reads every own number, refused ones too; nothing when the line went silent.
std::optional<QList<std::pair<TKey, TKeyValue>>> ReadOwnNumbers(TCtlLink& link);
// Writes a value that CheckWrite accepted, then reads it back.
TKeyValue WriteKey(TCtlLink& link, const TKey& key, const QString& value);

// A value as shown or stored: the code word masked unless the user asked for it in the clear.
QString Shown(const TKey& key, const QString& value, bool clearCodeWord);

} // namespace vexa
