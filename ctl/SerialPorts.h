#pragma once
// The serial ports of this machine and what is known about them, from Qt's port enumeration.
#include <QList>
#include <QString>

struct TSerialPort
{
    QString Path;     // /dev/ttyUSB0
    QString StableId; // /dev/serial/by-id/... pointing at it, when there is one
    QString Description;
    QString Manufacturer;
    QString SerialNumber;
    QString UsbId; // vendor:product in hex, for a USB adapter
};

QList<TSerialPort> SerialPorts();
