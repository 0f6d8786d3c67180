#pragma once

// Blocking line reads on a QIODevice (socket or serial port) without an event loop, on the
// thread that marks. The device objects are parked without thread affinity between calls, so a
// later call (or emergencyStop) on another thread may take them over or delete them.

#include "dataSource/Sources.h"

#include <QByteArray>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

class QIODevice;

namespace sdk::detail {

// Pulls a parked device object to the calling thread for the lease's life and parks it again.
template <class T> class ThreadLease {
public:
    explicit ThreadLease(std::unique_ptr<T>& object)
        : m_object(object)
    {
        if (m_object && m_object->thread() != QThread::currentThread()) {
            if (m_object->thread() == nullptr)
                m_object->moveToThread(QThread::currentThread());
            else
                m_object.reset(); // still bound to another thread: open a new one here
        }
    }
    ~ThreadLease()
    {
        if (m_object && m_object->thread() == QThread::currentThread())
            m_object->moveToThread(nullptr);
    }
    ThreadLease(const ThreadLease&) = delete;
    ThreadLease& operator=(const ThreadLease&) = delete;

private:
    std::unique_ptr<T>& m_object;
};

// Waits at most `timeoutMs` (0: no limit) for one line. `alive` tells whether more bytes can
// still come; when they cannot, the rest of the buffer counts as the last line. kErrTimeout,
// kErrMarkCancelled (stop requested), kErrIllegalLength (a line over the limit),
// kErrFailedFetchData (the peer went away with nothing).
SdkError readLine(QIODevice& device, LineBuffer& buffer, uint32_t timeoutMs, const std::function<bool()>& stop,
                  const std::function<bool()>& alive, QByteArray& line);

// Writes all bytes within the time-out: kErrTimeout or kErrWrite otherwise.
SdkError writeAll(QIODevice& device, const QByteArray& bytes, uint32_t timeoutMs);

} // namespace sdk::detail
