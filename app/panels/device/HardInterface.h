#pragma once

// The computer's hardware as the program sees it: the serial ports, and a few switches that
// have nothing behind them on this platform.

#include <QList>
#include <QStringList>

#include <functional>

// A serial port as the system lists it.
struct SerialPortEntry {
    QString description; // may be empty
    QString systemLocation; // such as /dev/ttyUSB0
    QString portName; // such as ttyUSB0
};

class HardInterface {
public:
    virtual ~HardInterface() = default;

    // Fills `names` (the description, else the system location) and `ports` (the port names) from
    // the system's serial ports; returns their count.
    int getSerialPortNames(QStringList& names, QStringList& ports);

    // Tests put their own port list in place of the system's; an empty function restores it.
    static void setPortsForTests(std::function<QList<SerialPortEntry>()> ports);
};
