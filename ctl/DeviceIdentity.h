#pragma once
// Who a device is: its model and its own numbers (the numbers of its site, which no other site has),
// with its firmware beside. Backups record it, so that one adapter carried from site to site never
// restores, compares with or prunes the backups of another site's device.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "ctl/CtlKeys.h"

namespace vexa {

class TCtlLink;
struct TBackup;

struct TDeviceIdentity
{
    QString Model;
    QString Firmware;
    QStringList OwnNumbers; // sorted, without empty ones

    // From the settings read or restored: the own numbers among them.
    static TDeviceIdentity FromValues(const QString& model, const QString& firmware,
                                      const QList<std::pair<TKey, QString>>& values);
    // What a backup file records; a file written before identities were recorded counts by the own
    // numbers among its values.
    static TDeviceIdentity FromBackup(const TBackup& backup);
    // Reads the own numbers of the connected device; nothing when the line went silent.
    static std::optional<TDeviceIdentity> Read(TCtlLink& link);

    // The same device: the same model sharing an own number, or, without any own numbers, the same
    // model without them too.
    bool SameDevice(const TDeviceIdentity& other) const;
    // Without own numbers (factory settings) a device cannot be told apart from another of its model.
    bool Blank() const { return OwnNumbers.isEmpty(); }
    // "Quorvan ISDN 3+1, own numbers 4711, 4712" for messages.
    QString Described() const;
    // The device object of a backup with the own numbers added.
    QJsonObject Recorded(QJsonObject device) const;
};

} // namespace vexa
