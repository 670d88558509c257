/*
 * Lists the ports Qt finds, each with its system path, the /dev/serial/by-id link that resolves to
 * the same file when there is one, Qt's descriptive fields, and the USB vendor and product ids.
 */
#include "startup/SerialPorts.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace vexa {

namespace {

// The names udev keeps stable across re-plugging; a settings file should hold one of these.
const QString StableIdFolder = QStringLiteral("/dev/serial/by-id");

QString StableId(const QString& path)
{
    // Both sides are resolved with canonicalFilePath, so a link matches however many links lie
    // between; a missing by-id folder yields no entries and an empty id.
    const QString target = QFileInfo(path).canonicalFilePath();
    // System is needed because the links lead to device nodes.
    for (const QFileInfo& link : QDir(StableIdFolder).entryInfoList(QDir::System | QDir::Files))
        if (link.canonicalFilePath() == target)
            return link.absoluteFilePath();
    return {};
}

QString Hex(quint16 value)
{
    // Four lower-case hex digits with leading zeros: 0x403 becomes "0403".
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

} // namespace

QList<TPortListing> SerialPorts()
{
    QList<TPortListing> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        TPortListing port{info.systemLocation(), StableId(info.systemLocation()),
                          info.description(),    info.manufacturer(),
                          info.serialNumber(),   {}};
        // Both ids must be known; a port that lacks either keeps UsbId empty.
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            port.UsbId = Hex(info.vendorIdentifier()) + u':' + Hex(info.productIdentifier());
        ports.append(port);
    }
    return ports;
}

} // namespace vexa
