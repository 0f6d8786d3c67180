#pragma once

// logind on a bus of the test's own, for the code that keeps the machine awake: the system bus is
// never touched.

#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

namespace quorix::test {

// A bus daemon with session rules listening in `dir`; it ends with this object (or with the test
// program, where setpriv is there to tell it).
class PrivateBus {
public:
    explicit PrivateBus(const QString& dir);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False when dbus-daemon is not installed: the tests of the bus skip.
    static bool available();
    // Where to connect; empty when the daemon did not start or printed no address.
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

// Stands in for logind: hands out the write end of a pipe per Inhibit and keeps the read end, which
// sees end-of-file once every copy of the write end is closed (the inhibitor is given back).
class FakeLogin1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~FakeLogin1() override;
    // The arguments of every Inhibit call so far.
    QList<QStringList> calls() const;
    // The read end of the i-th inhibitor (-1 when there is none), and of the last one.
    int readEnd(int i) const;
    int lastReadEnd() const;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode);

private:
    mutable QMutex m_mutex;
    QList<QStringList> m_calls;
    QList<int> m_readEnds;
};

// A FakeLogin1 served as org.freedesktop.login1 on the bus at `busAddress`. It answers on a thread
// of its own, so that the test's thread may wait on the program or on a call meanwhile.
class FakeLogin1Service {
public:
    explicit FakeLogin1Service(const QString& busAddress);
    ~FakeLogin1Service();
    FakeLogin1Service(const FakeLogin1Service&) = delete;
    FakeLogin1Service& operator=(const FakeLogin1Service&) = delete;

    bool connected() const { return m_connected; }
    // The object and the service name are both registered.
    bool registered() const { return m_registered; }
    FakeLogin1* fake() const { return m_fake; }

private:
    QThread m_thread;
    FakeLogin1* m_fake;
    bool m_connected = false;
    bool m_registered = false;
};

// 1 once every write end of the pipe is closed, 0 while one is still open after `waitMs`, -1 on
// error. The bus daemon may hold its copy of a passed descriptor for a moment after delivering it,
// so a test that expects the close waits for it.
int pipeClosed(int readEnd, int waitMs = 0);

} // namespace quorix::test
