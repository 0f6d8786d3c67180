/*
 * Reads one text line from a Qt device and writes whole commands to it, with a time limit and, for
 * reading, a stop request. readLine moves the available bytes into a LineBuffer, takes a line from
 * it and otherwise waits in short slices. Bytes after that line stay in the buffer, so the same
 * buffer must be passed to the next read on that connection.
 */
#include "line_io.h"

#include <QElapsedTimer>
#include <QIODevice>

#include <algorithm>

namespace sdk::detail {

namespace {
constexpr int kSliceMs = 100; // how soon a stop request is seen
}

bool LineBuffer::append(const QByteArray& bytes)
{
    m_data.append(bytes);
    // The limit applies only while no line end is present; a larger block holding complete lines
    // is accepted.
    if (m_data.size() > kMaxLine && m_data.indexOf('\n') < 0 && m_data.indexOf('\r') < 0) {
        clear();
        return false;
    }
    return true;
}

bool LineBuffer::takeLine(QByteArray& line)
{
    // Finishes a CR LF split between two reads: after "AB\r" gave "AB", a following "\nCD\r" gives
    // "CD" and not an empty line first.
    if (m_afterCr && !m_data.isEmpty()) {
        if (m_data.at(0) == '\n')
            m_data.remove(0, 1);
        m_afterCr = false;
    }
    int end = -1;
    for (int i = 0; i < m_data.size(); ++i) {
        if (m_data.at(i) == '\n' || m_data.at(i) == '\r') {
            end = i;
            break;
        }
    }
    if (end < 0)
        return false;
    line = m_data.left(end);
    int skip = 1;
    if (m_data.at(end) == '\r') {
        if (end + 1 < m_data.size()) {
            if (m_data.at(end + 1) == '\n')
                skip = 2;
        } else {
            m_afterCr = true; // the LF may still be on its way
        }
    }
    m_data.remove(0, end + skip);
    return true;
}

bool LineBuffer::takeRest(QByteArray& line)
{
    if (m_data.isEmpty())
        return false;
    line = m_data;
    clear();
    return true;
}

void LineBuffer::clear()
{
    m_data.clear();
    m_afterCr = false;
}

SdkError readLine(QIODevice& device, LineBuffer& buffer, uint32_t timeoutMs, const std::function<bool()>& stop,
                  const std::function<bool()>& alive, QByteArray& line)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (device.bytesAvailable() > 0 && !buffer.append(device.readAll()))
            return kErrIllegalLength;
        // Comes before the alive check, so lines already received are still delivered after the
        // connection has gone.
        if (buffer.takeLine(line))
            return kErrSuccess;
        if (!alive()) {
            // The last line may end with the connection instead of a line end.
            if (buffer.takeRest(line))
                return kErrSuccess;
            return kErrFailedFetchData;
        }
        if (stop())
            return kErrMarkCancelled;
        int slice = kSliceMs;
        // The limit covers the whole line, not each silence: 250 ms gives slices of about 100, 100
        // and 50. Zero waits without limit, until a stop or a lost connection.
        if (timeoutMs > 0) {
            const qint64 left = qint64(timeoutMs) - clock.elapsed();
            if (left <= 0)
                return kErrTimeout;
            slice = static_cast<int>(std::min<qint64>(left, kSliceMs));
        }
        device.waitForReadyRead(slice);
    }
}

SdkError writeAll(QIODevice& device, const QByteArray& bytes, uint32_t timeoutMs)
{
    if (device.write(bytes) != bytes.size())
        return kErrWrite;
    QElapsedTimer clock;
    clock.start();
    while (device.bytesToWrite() > 0) {
        // Qt takes -1 as no time limit.
        int wait = -1;
        if (timeoutMs > 0) {
            const qint64 left = qint64(timeoutMs) - clock.elapsed();
            if (left <= 0)
                return kErrTimeout;
            wait = static_cast<int>(left);
        }
        // A failed wait counts only while bytes are still unsent.
        if (!device.waitForBytesWritten(wait) && device.bytesToWrite() > 0)
            return clock.elapsed() >= qint64(timeoutMs) && timeoutMs > 0 ? kErrTimeout : kErrWrite;
    }
    return kErrSuccess;
}

} // namespace sdk::detail
