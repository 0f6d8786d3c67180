/*
 * Finds the built program through environment variables, gives it a private home and runs it as a
 * child process a test can watch. ProgramHome lays out directories under a temporary root and
 * turns them into an environment; ProgramRun starts a program with that environment as soon as it
 * is constructed. From then on the child's output is gathered into two growing buffers, which the
 * waiting methods search. The home's directories must therefore exist before the run starts, and
 * the run's destructor ends a child that is still going.
 */
#include "ShippedProgram.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <signal.h>
#include <sys/types.h>

namespace quorix::test {

// QUORIX_BIN_DIR must be set, since each path here is built from it. The program is listed without
// a check that it exists, while libraries and archives appear only when found on disk.
QStringList shippedProgramFiles()
{
    const QString bin = qEnvironmentVariable("QUORIX_BIN_DIR");
    QStringList files {bin + QStringLiteral("/Quorix")};
    const QDir binDir(bin);
    for (const QFileInfo& lib : binDir.entryInfoList({QStringLiteral("lib*.so*")}, QDir::Files))
        files << lib.absoluteFilePath();
    const QDir archives(bin + QStringLiteral("/../lib"));
    for (const QFileInfo& lib :
         archives.entryInfoList({QStringLiteral("libquorix_*.a"), QStringLiteral("libsdk_*.a")}, QDir::Files))
        files << lib.absoluteFilePath();
    return files;
}

QString scriptedProgram()
{
    return qEnvironmentVariable("QUORIX_TEST_LAUNCHER");
}

// ---- ProgramHome ----------------------------------------------------------------------------

ProgramHome::ProgramHome()
    : m_dir(tempRoot() + QStringLiteral("/home-XXXXXX"))
{
    for (const char* sub : {"run", "data/config", "home", "tmp"})
        QDir().mkpath(path(sub));
    // Owner-only access, as the XDG rules ask of a runtime directory; the environment hands this
    // one out as XDG_RUNTIME_DIR.
    QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString ProgramHome::path(const char* sub) const
{
    return m_dir.path() + QLatin1Char('/') + QLatin1String(sub);
}

QString ProgramHome::lockDir() const
{
    return path("data") + QStringLiteral("/run");
}

QString ProgramHome::uiParamFile() const
{
    return path("data/config") + QStringLiteral("/uiparam.cfg");
}

// A file that cannot be opened, is not JSON or holds no object at its top gives an empty object,
// so a caller cannot tell these apart.
QJsonObject ProgramHome::uiParams() const
{
    QFile f(uiParamFile());
    if (!f.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(f.readAll()).object();
}

QProcessEnvironment ProgramHome::environment(int answer) const
{
    return environment(QString::number(answer));
}

QProcessEnvironment ProgramHome::environment(const QString& answers, const QString& script) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
    env.insert(QStringLiteral("QUORIX_DATA_DIR"), path("data"));
    env.insert(QStringLiteral("QUORIX_CONFIG_DIR"), path("data/config"));
    env.insert(QStringLiteral("HOME"), path("home"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path("home/.cache"));
    env.insert(QStringLiteral("TMPDIR"), path("tmp"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Keeps Qt's log messages on stderr, where err() and waitErr() look for them.
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUORIX_TEST_ANSWER"), answers);
    if (!script.isEmpty())
        env.insert(QStringLiteral("QUORIX_TEST_SCRIPT"), script);
    env.insert(QStringLiteral("QUORIX_SIM_TIME_SCALE"), QStringLiteral("0.01"));
    return env;
}

QString ProgramHome::programCopy(const QString& name) const
{
    const QString built = scriptedProgram();
    const QString copy = m_dir.path() + QLatin1Char('/') + name;
    // QFile::copy never overwrites, so a second copy under the same name gives an empty string.
    if (!QFile::copy(built, copy) || !QFile::setPermissions(copy, QFile::permissions(built)))
        return QString();
    return copy;
}

// ---- ProgramRun -----------------------------------------------------------------------------

ProgramRun::ProgramRun(const QProcessEnvironment& env, const QStringList& args, const QString& program)
{
    m_process.setProcessEnvironment(env);
    m_process.start(program, args);
}

ProgramRun::~ProgramRun()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process.processId()), SIGCONT);
    m_process.kill();
    m_process.waitForFinished(5000);
}

QByteArray ProgramRun::err()
{
    m_err += m_process.readAllStandardError();
    return m_err;
}

QByteArray ProgramRun::out()
{
    m_out += m_process.readAllStandardOutput();
    return m_out;
}

// The condition is tested before the clock, so one already met succeeds even with ms at 0. Time is
// checked between polls of up to 20 ms, so a wait can slightly overrun its limit.
template <typename F> bool ProgramRun::waitUntil(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (m_process.state() == QProcess::NotRunning) {
            m_process.waitForFinished(0);
            // Output may arrive together with the exit, so the condition gets one last look.
            return done();
        }
        if (t.elapsed() > ms)
            return false;
        m_process.waitForReadyRead(20);
        QCoreApplication::processEvents();
    }
    return true;
}

// Searches everything since the start, so text that an earlier wait already saw matches again at
// once.
bool ProgramRun::waitErr(const QByteArray& text, int ms)
{
    return waitUntil([&] { return err().contains(text); }, ms);
}

bool ProgramRun::waitOut(const QByteArray& text, int ms)
{
    return waitUntil([&] { return out().contains(text); }, ms);
}

bool ProgramRun::waitFinished(int ms)
{
    const bool done = m_process.waitForFinished(ms);
    // Collects what is left in the pipes, so that m_err is complete when endsCleanly() prints it.
    err();
    out();
    return done;
}

bool ProgramRun::endsCleanly(int ms)
{
    if (!waitFinished(ms)) {
        m_process.kill();
        m_process.waitForFinished();
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    const bool clean = exitStatus() == QProcess::NormalExit && exitCode() == 0;
    if (!clean)
        qWarning().noquote() << "program run failed:" << exitCode() << m_err;
    return clean;
}

} // namespace quorix::test
