#pragma once
// The serial ports of this machine and what is known about them, from Qt's port enumeration.
// Not TSerialPort: that is the link's termios port, and two types of one name in one program are
// undefined behaviour (one's destructor ran on the other's objects).
#include <QList>
#include <QString>

namespace vexa {

struct TPortListing
{
    QString Path;     // /dev/ttyUSB0
    QString StableId; // /dev/serial/by-id/... pointing at it, when there is one
    QString Description;
    QString Manufacturer;
    QString SerialNumber;
    QString UsbId; // vendor:product in hex, for a USB adapter
};

QList<TPortListing> SerialPorts();

} // namespace vexa
