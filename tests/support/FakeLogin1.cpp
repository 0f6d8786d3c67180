#include "FakeLogin1.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace quorix::test {

namespace {

const QString kConnection = QStringLiteral("fake-login1");

QString daemonProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
}

} // namespace

// ---- PrivateBus -----------------------------------------------------------------------------

PrivateBus::PrivateBus(const QString& dir)
{
    // Each early return leaves m_address unset, so an empty address means that no bus came up.
    const QString daemon = daemonProgram();
    if (daemon.isEmpty() || !QDir().mkpath(dir))
        return;
    QFile conf(dir + QStringLiteral("/bus.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return;
    // The policy lets any client own any name; without that the fake could not take
    // org.freedesktop.login1 on this bus.
    conf.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
               + QFile::encodeName(dir)
               + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                 "</policy></busconfig>\n");
    conf.close();
    QStringList args = {QStringLiteral("--config-file=") + conf.fileName(), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")};
    // The bus goes with us even when the test program dies early.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (!setpriv.isEmpty()) {
        // Prepended in reverse, giving setpriv --pdeathsig=KILL dbus-daemon --config-file=... in
        // the end.
        args.prepend(daemon);
        args.prepend(QStringLiteral("--pdeathsig=KILL"));
        m_daemon.start(setpriv, args);
    } else {
        m_daemon.start(daemon, args);
    }
    if (!m_daemon.waitForStarted(5000))
        return;
    // Output may come in pieces, so this waits for a whole line; it gives up when 5 s pass without
    // output or the daemon exits.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) { }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
}

bool PrivateBus::available()
{
    return !daemonProgram().isEmpty();
}

// ---- FakeLogin1 -----------------------------------------------------------------------------

FakeLogin1::~FakeLogin1()
{
    for (int fd : m_readEnds)
        ::close(fd);
}

QList<QStringList> FakeLogin1::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

int FakeLogin1::readEnd(int i) const
{
    QMutexLocker lock(&m_mutex);
    // The lists grow together in Inhibit, so index i here belongs to entry i of calls().
    return i >= 0 && i < m_readEnds.size() ? m_readEnds.at(i) : -1;
}

int FakeLogin1::lastReadEnd() const
{
    QMutexLocker lock(&m_mutex);
    return m_readEnds.isEmpty() ? -1 : m_readEnds.last();
}

QDBusUnixFileDescriptor FakeLogin1::Inhibit(const QString& what, const QString& who, const QString& why,
                                            const QString& mode)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return QDBusUnixFileDescriptor();
    // The original is closed next, since a write end left open here would keep the pipe from ever
    // reporting a hang-up.
    QDBusUnixFileDescriptor writeEnd(fds[1]); // holds its own copy
    ::close(fds[1]);
    // Inhibit runs on the service's thread while the tests read the lists from their own.
    QMutexLocker lock(&m_mutex);
    m_calls.append({what, who, why, mode});
    m_readEnds.append(fds[0]);
    return writeEnd;
}

// ---- FakeLogin1Service ----------------------------------------------------------------------

FakeLogin1Service::FakeLogin1Service(const QString& busAddress)
    : m_fake(new FakeLogin1)
{
    m_thread.start();
    // Moved before it is registered, so calls are served on m_thread even while the test thread
    // blocks waiting for the reply.
    m_fake->moveToThread(&m_thread);
    QDBusConnection service = QDBusConnection::connectToBus(busAddress, kConnection);
    m_connected = service.isConnected();
    // The object goes first, so whoever sees the name appear finds the object already there.
    m_registered
        = m_connected
          && service.registerObject(QStringLiteral("/org/freedesktop/login1"), m_fake, QDBusConnection::ExportAllSlots)
          && service.registerService(QStringLiteral("org.freedesktop.login1"));
}

FakeLogin1Service::~FakeLogin1Service()
{
    QDBusConnection::disconnectFromBus(kConnection);
    // Deleted on the thread it lives on, which needs that thread's event loop still running: hence
    // before quit().
    QMetaObject::invokeMethod(
        m_fake, [fake = m_fake] { delete fake; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

int pipeClosed(int readEnd, int waitMs)
{
    pollfd p {readEnd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) < 0)
        return -1;
    // With every write end closed, poll reports POLLHUP and read returns 0, giving 1; a byte read
    // instead gives -1, and a quiet open pipe gives 0 after waitMs.
    if (p.revents & (POLLHUP | POLLIN)) {
        char c;
        return ::read(readEnd, &c, 1) == 0 ? 1 : -1;
    }
    return 0;
}

} // namespace quorix::test
