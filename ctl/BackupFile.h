#pragma once
// The backup file: one JSON object, versioned, with the device's identification, the date and the
// settings by readable name.
//
//   { "format": "vexactl backup", "version": 1, "created": "2026-12-12T20:15:00Z",
//     "device": { "port": "/dev/ttyUSB0", "model": "...", "firmware": "..." },
//     "values": { "port1.msn": "4711", "forward.4711.external": "1", ... } }
//
// Every value is a string as the device holds it. A key left out is left as it is by a restore; the code
// word is only there when the backup was asked to include it.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "ctl/CtlKeys.h"

namespace vexa {

inline constexpr int BackupVersion = 1;

struct TBackup
{
    QString Created;
    QJsonObject Device;
    QList<std::pair<TKey, QString>> Values; // in the order a restore writes them
};

// The file name that stands for standard output (backup) or standard input (restore).
inline const QString StandardStream = QStringLiteral("-");

QByteArray BackupJson(const TBackup& backup);
// Why a backup could not be written to path, checked before the device is read; nothing when it can.
std::optional<QString> TargetProblem(const QString& path);
// Written whole to a temporary file beside the target and renamed over it, so a backup broken off
// leaves the old file as it was. The file is created readable by its owner only when it holds a
// secret; false with the reason otherwise.
bool WriteBackupFile(const QString& path, const QByteArray& bytes, bool secret, QString& error);

// Nothing, with a message naming the file and the place, for a file that cannot be read, is damaged,
// truncated, foreign or of a newer version, or holds a key or value that cannot be restored.
std::optional<TBackup> ReadBackupFile(const QString& path, QString& error);

} // namespace vexa
