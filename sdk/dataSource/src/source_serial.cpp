/*
 * Fetches one line of text from a serial port, first sending a command when one is set. fetchValue
 * validates and copies the parameters under m_mutex, then does the slow port work under m_io, and
 * a successful fetch leaves the port open for the next one. A fetch takes m_mutex again while it
 * still holds m_io, so releaseRuntime, which markFinished calls under m_mutex, may only try m_io.
 * When that try fails, m_drop tells the fetch to close the port.
 */
#include "dataSource/Sources.h"

#include "line_io.h"

#include <QSerialPort>
#include <QString>

using sdk::detail::ThreadLease;

SerialDataEntity::SerialDataEntity(DataSourceType)
{
}

// Only the base part is copied. An open port has a single owner, so the copy opens its own on its
// first fetch.
SerialDataEntity::SerialDataEntity(const SerialDataEntity& other)
    : DataSourceEntityT(other)
{
}

SerialDataEntity& SerialDataEntity::operator=(const SerialDataEntity& other)
{
    DataSourceEntityT::operator=(other);
    return *this;
}

SerialDataEntity::~SerialDataEntity() = default;

SdkError SerialDataEntity::validate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const SerialDataParam& p = m_param;
    if (p.portName.empty() || p.baudRate == 0 || p.dataBits < 5 || p.dataBits > 8 || p.parity > 2 || p.stopBits < 1
        || p.stopBits > 3)
        return kErrIllegalParam;
    return kErrSuccess;
}

SdkError SerialDataEntity::previewValue(std::wstring& out) const
{
    out = m_last;
    return kErrSuccess;
}

namespace {

SdkError openPort(QSerialPort& port, const SerialDataParam& p)
{
    port.setPortName(QString::fromStdString(p.portName));
    if (!port.open(QIODevice::ReadWrite))
        return port.error() == QSerialPort::DeviceNotFoundError ? kErrDeviceNotFound : kErrNotOpened;
    // The parameter's numbers differ from Qt's enum, where odd is 3, so parity is mapped and not
    // cast. Data bits 5 to 8 equal Qt's values and are cast below.
    const QSerialPort::Parity parity = p.parity == 1   ? QSerialPort::OddParity
                                       : p.parity == 2 ? QSerialPort::EvenParity
                                                       : QSerialPort::NoParity;
    const QSerialPort::StopBits stop = p.stopBits == 2   ? QSerialPort::TwoStop
                                       : p.stopBits == 3 ? QSerialPort::OneAndHalfStop
                                                         : QSerialPort::OneStop;
    // Qt takes a signed rate, so values above INT32_MAX are capped and cannot turn negative. A
    // refused setting closes the port again, so no half-configured port stays open.
    if (!port.setBaudRate(static_cast<qint32>(std::min<uint32_t>(p.baudRate, INT32_MAX)))
        || !port.setDataBits(static_cast<QSerialPort::DataBits>(p.dataBits)) || !port.setParity(parity)
        || !port.setStopBits(stop) || !port.setFlowControl(QSerialPort::NoFlowControl)) {
        port.close();
        return kErrIllegalParam;
    }
    return kErrSuccess;
}

} // namespace

SdkError SerialDataEntity::fetchValue(std::wstring& out)
{
    SerialDataParam p;
    {
        // validate locks m_mutex again, which works because the mutex is recursive. Working on the
        // copy p lets other calls read or change the parameters while the port waits.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (const SdkError err = validate())
            return err;
        p = m_param;
    }
    std::lock_guard<std::mutex> io(m_io);
    ThreadLease<QSerialPort> lease(m_port);
    auto drop = [this] {
        if (m_port)
            m_port->close();
        m_port.reset();
        m_lines.clear();
    };
    if (m_drop.exchange(false))
        drop();

    if (!m_port || !m_port->isOpen()) {
        drop();
        m_port = std::make_unique<QSerialPort>();
        if (const SdkError err = openPort(*m_port, p)) {
            drop();
            return err;
        }
    }

    SdkError err = kErrSuccess;
    if (!p.command.empty()) {
        m_lines.clear();
        m_port->readAll();
        err = sdk::detail::writeAll(*m_port, QByteArray::fromStdString(p.command) + "\r\n", p.timeout);
    }
    QByteArray line;
    if (err == kErrSuccess) {
        QSerialPort* port = m_port.get();
        // Only ResourceError, which Qt reports when the device disappears, counts as a lost port.
        // A wait that times out also sets an error on the port, and that must not end the read.
        err = sdk::detail::readLine(
            *port, m_lines, p.timeout, [this] { return stopRequested(); },
            [port] { return port->isOpen() && port->error() != QSerialPort::ResourceError; }, line);
    }
    // A release requested during the read is honoured here, yet the line already read is still
    // returned.
    if (err != kErrSuccess || m_drop.exchange(false))
        drop();
    if (err != kErrSuccess)
        return err;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_last = QString::fromUtf8(line).toStdWString();
    out = m_last;
    return kErrSuccess;
}

SdkError SerialDataEntity::markFinished()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    DataSourceEntityT::markFinished();
    releaseRuntime();
    return kErrSuccess;
}

void SerialDataEntity::releaseRuntime()
{
    // The flag is set before the try: a fetch holding m_io then sees it either after its read or
    // at the start of the next fetch.
    m_drop = true;
    std::unique_lock<std::mutex> io(m_io, std::try_to_lock);
    if (!io.owns_lock())
        return;
    ThreadLease<QSerialPort> lease(m_port);
    if (m_port)
        m_port->close();
    m_port.reset();
    m_lines.clear();
    m_drop = false;
}

std::string SerialDataEntity::getDescription() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return "Serial " + m_param.portName + " " + std::to_string(m_param.baudRate);
}
