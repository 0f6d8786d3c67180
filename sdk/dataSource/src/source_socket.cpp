/*
 * Fetches one line of text from a TCP server, sending a command first when one is set. fetchValue
 * copies the checked parameters under m_mutex, then connects, writes and reads under m_io, so a
 * slow server does not block calls that need only the parameters. With keepConnection the socket
 * and its buffered lines survive a successful fetch; without it each fetch makes its own
 * connection. releaseRuntime either drops the socket at once or, when a fetch holds m_io, leaves
 * m_drop set for that thread.
 */
#include "dataSource/Sources.h"

#include "line_io.h"

#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

using sdk::detail::ThreadLease;

SocketDataEntity::SocketDataEntity(DataSourceType)
{
}

SocketDataEntity::SocketDataEntity(const SocketDataEntity& other)
    : DataSourceEntityT(other)
{
}

SocketDataEntity& SocketDataEntity::operator=(const SocketDataEntity& other)
{
    DataSourceEntityT::operator=(other);
    return *this;
}

SocketDataEntity::~SocketDataEntity() = default;

SdkError SocketDataEntity::validate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_param.serverIp.empty() || m_param.serverPort == 0)
        return kErrIllegalParam;
    return kErrSuccess;
}

SdkError SocketDataEntity::previewValue(std::wstring& out) const
{
    out = m_last; // what the server sent last
    return kErrSuccess;
}

SdkError SocketDataEntity::fetchValue(std::wstring& out)
{
    SocketDataParam p;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (const SdkError err = validate())
            return err;
        p = m_param;
    }
    std::lock_guard<std::mutex> io(m_io);
    ThreadLease<QTcpSocket> lease(m_socket);
    // The line buffer goes with the socket, so that half a line from the old connection is never
    // joined to text from the new one. The socket may be null here, as on the first fetch.
    auto drop = [this] {
        if (m_socket)
            m_socket->abort();
        m_socket.reset();
        m_lines.clear();
    };
    if (m_drop.exchange(false))
        drop();

    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        drop();
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(QString::fromStdString(p.serverIp), p.serverPort);
        // A timeout of 0 becomes -1, which makes Qt wait without a limit; larger values are capped
        // to fit its int.
        if (!m_socket->waitForConnected(p.timeout > 0 ? static_cast<int>(std::min<uint32_t>(p.timeout, INT32_MAX))
                                                      : -1)) {
            // The error is read before drop, which destroys the socket that holds it.
            const bool timedOut = m_socket->error() == QAbstractSocket::SocketTimeoutError;
            drop();
            return timedOut ? kErrTimeout : kErrFailedFetchData;
        }
    }

    SdkError err = kErrSuccess;
    if (!p.command.empty()) {
        // An answer still buffered belongs to an earlier request.
        m_lines.clear();
        m_socket->readAll();
        err = sdk::detail::writeAll(*m_socket, QByteArray::fromStdString(p.command) + "\r\n", p.timeout);
    }
    QByteArray line;
    // Without a command nothing is cleared, so lines that arrived together are handed out one per
    // fetch.
    if (err == kErrSuccess) {
        QTcpSocket* socket = m_socket.get();
        err = sdk::detail::readLine(
            *socket, m_lines, p.timeout, [this] { return stopRequested(); },
            [socket] { return socket->state() == QAbstractSocket::ConnectedState; }, line);
    }
    // After a failure the stream may still bring a late answer: start afresh next time.
    if (err != kErrSuccess || !p.keepConnection || m_drop.exchange(false))
        drop();
    if (err != kErrSuccess)
        return err;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_last = QString::fromUtf8(line).toStdWString();
    out = m_last;
    return kErrSuccess;
}

SdkError SocketDataEntity::markFinished()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    DataSourceEntityT::markFinished();
    // A kept connection outlives the end of a run, and the next fetch reuses it if it is still
    // connected.
    if (!m_param.keepConnection)
        releaseRuntime();
    return kErrSuccess;
}

void SocketDataEntity::releaseRuntime()
{
    m_drop = true;
    // Waiting here could deadlock: markFinished holds m_mutex, which a fetch needs before it lets
    // go of m_io.
    std::unique_lock<std::mutex> io(m_io, std::try_to_lock);
    if (!io.owns_lock())
        return; // the reading thread drops it when its read ends
    ThreadLease<QTcpSocket> lease(m_socket);
    if (m_socket)
        m_socket->abort();
    m_socket.reset();
    m_lines.clear();
    m_drop = false;
}

std::string SocketDataEntity::getDescription() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return "Socket " + m_param.serverIp + ":" + std::to_string(m_param.serverPort);
}
