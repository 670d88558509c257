/*
 * Builds a device identity of model, firmware and own numbers from settings just read, from a
 * backup or from the live link, and compares two identities. FromBackup prefers the own_numbers
 * array that Recorded writes and falls back to the own-number values of older files. Every path
 * ends in Sorted, so identities compare equal regardless of read order, empty numbers or repeats.
 */
#include "ctl/DeviceIdentity.h"

#include <QJsonArray>
#include <algorithm>

#include "ctl/BackupFile.h"
#include "ctl/CtlLink.h"
#include "ctl/KeyAccess.h"

namespace vexa {

namespace {

const QString OwnNumbersName = QStringLiteral("own_numbers");

// Empties are removed first, and duplicates after the sort: {"4712", "", "4711", "4712"} becomes
// {"4711", "4712"}.
QStringList Sorted(QStringList numbers)
{
    numbers.removeAll(QString());
    numbers.sort();
    numbers.removeDuplicates();
    return numbers;
}

} // namespace

TDeviceIdentity TDeviceIdentity::FromValues(const QString& model, const QString& firmware,
                                            const QList<std::pair<TKey, QString>>& values)
{
    QStringList numbers;
    for (const auto& [key, value] : values)
        if (key.Entry->Kind == TSettingKind::OwnNumber)
            numbers.append(value);
    return {model, firmware, Sorted(numbers)};
}

TDeviceIdentity TDeviceIdentity::FromBackup(const TBackup& backup)
{
    const QString model = backup.Device.value("model").toString();
    const QString firmware = backup.Device.value("firmware").toString();
    // A file without the array counts by the own numbers among its stored values.
    if (!backup.Device.value(OwnNumbersName).isArray())
        return FromValues(model, firmware, backup.Values);
    QStringList numbers;
    for (const QJsonValue number : backup.Device.value(OwnNumbersName).toArray())
        numbers.append(number.toString());
    return {model, firmware, Sorted(numbers)};
}

std::optional<TDeviceIdentity> TDeviceIdentity::Read(TCtlLink& link)
{
    const std::optional<QList<std::pair<TKey, TKeyValue>>> numbers = ReadOwnNumbers(link);
    if (!numbers)
        return std::nullopt;
    QList<std::pair<TKey, QString>> values;
    // Refused own numbers are left out, so a device that refuses every one reads as blank.
    for (const auto& [key, value] : *numbers)
        if (value.Status == TKeyStatus::Ok)
            values.append({key, value.Value});
    return FromValues(link.Model(), link.Firmware(), values);
}

bool TDeviceIdentity::SameDevice(const TDeviceIdentity& other) const
{
    if (Model != other.Model)
        return false;
    // Blank identities match only each other; a blank device and a numbered one of the same model
    // are different.
    if (Blank() || other.Blank())
        return Blank() && other.Blank();
    // One shared number is enough: {4711, 4712} and {4712, 4799} are the same device.
    return std::any_of(OwnNumbers.begin(), OwnNumbers.end(),
                       [&](const QString& number) { return other.OwnNumbers.contains(number); });
}

QString TDeviceIdentity::Described() const
{
    return Model + (Blank() ? QStringLiteral(", no own numbers")
                            : QStringLiteral(", own numbers ") + OwnNumbers.join(QStringLiteral(", ")));
}

QJsonObject TDeviceIdentity::Recorded(QJsonObject device) const
{
    // An existing own_numbers entry is overwritten with the current sorted list.
    device.insert(OwnNumbersName, QJsonArray::fromStringList(OwnNumbers));
    return device;
}

} // namespace vexa
