/*
 * Fills two parallel lists with the serial ports, taken from a replaceable source function when
 * one is set and from Qt's port enumeration otherwise.
 */
#include "HardInterface.h"

#include <QSerialPortInfo>

namespace {

std::function<QList<SerialPortEntry>()>& portsOverride()
{
    static std::function<QList<SerialPortEntry>()> f;
    return f;
}

QList<SerialPortEntry> systemPorts()
{
    QList<SerialPortEntry> list;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        list.append({info.description(), info.systemLocation(), info.portName()});
    return list;
}

} // namespace

int HardInterface::getSerialPortNames(QStringList& names, QStringList& ports)
{
    names.clear();
    ports.clear();
    const QList<SerialPortEntry> list = portsOverride() ? portsOverride()() : systemPorts();
    for (const SerialPortEntry& p : list) {
        // Both lists grow once per port, so names[i] and ports[i] describe the same port; one
        // without a description appears by its location, such as /dev/ttyUSB0.
        names << (p.description.isEmpty() ? p.systemLocation : p.description);
        ports << p.portName;
    }
    return ports.size();
}

void HardInterface::setPortsForTests(std::function<QList<SerialPortEntry>()> ports)
{
    portsOverride() = std::move(ports);
}
