/*
 * Formats log records, appends them to a size-limited file in a chosen folder and hands them to
 * Qt's logging category. A record passes the level check, becomes one line, is appended under the
 * mutex, with the files rotated first if needed, and then goes to Qt after that lock is released.
 * One process-wide state holds the folder, the open file, its size and the level. Until a folder
 * is set, records go to Qt alone.
 */
#include "utils/Logger.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

Q_LOGGING_CATEGORY(lcQuorixLog, "quorix.log")

constexpr qint64 kRotateBytes = 10 * 1024 * 1024;
constexpr int kKeptFiles = 3; // quorix.log, quorix.log.1, quorix.log.2
const char* const kFileName = "quorix.log";

struct LogState {
    std::mutex mutex;
    QString folder;
    QFile file;
    qint64 size = 0;
    // Atomic because write() reads it before taking the mutex, which guards the other fields.
    std::atomic<int> minimumLevel {Logger::Debug};
};

// Never destroyed: objects torn down at exit may still log.
LogState& state()
{
    static LogState* s = new LogState;
    return *s;
}

QString logFile(const QString& folder, int generation)
{
    QString name = folder + QLatin1Char('/') + QLatin1String(kFileName);
    if (generation > 0)
        name += QLatin1Char('.') + QString::number(generation);
    return name;
}

// Opens <folder>/quorix.log for appending; call with the mutex held.
void openLocked(LogState& s)
{
    s.file.close();
    s.size = 0;
    if (s.folder.isEmpty())
        return;
    QDir().mkpath(s.folder);
    s.file.setFileName(logFile(s.folder, 0));
    if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        qCWarning(lcQuorixLog, "cannot open the log file %s: %s", qPrintable(s.file.fileName()),
                  qPrintable(s.file.errorString()));
        return;
    }
    // What the program did is the user's alone to read.
    s.file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Appending may continue a file from an earlier run, so its existing bytes count towards the
    // rotation limit.
    s.size = s.file.size();
}

void rotateLocked(LogState& s)
{
    s.file.close();
    QFile::remove(logFile(s.folder, kKeptFiles - 1));
    // Oldest first, since QFile::rename refuses an existing target: once .2 is removed, .1 becomes
    // .2 and then quorix.log becomes .1.
    for (int g = kKeptFiles - 2; g >= 0; --g)
        QFile::rename(logFile(s.folder, g), logFile(s.folder, g + 1));
    openLocked(s);
}

const char* levelTag(int level)
{
    switch (level) {
    case Logger::Debug:
        return "D";
    case Logger::Info:
        return "I";
    case Logger::Warning:
        return "W";
    default:
        return "E";
    }
}

// Set while this thread hands a line to Qt: a nested write() still reaches the file but returns
// before calling Qt again.
thread_local bool t_inLogger = false;

} // namespace

void Logger::write(int level, const char* category, const char* fmt, ...)
{
    LogState& s = state();
    if (level < s.minimumLevel.load(std::memory_order_relaxed) || !fmt)
        return;

    std::string message;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    char small[512];
    const int needed = std::vsnprintf(small, sizeof small, fmt, args);
    // The count leaves out the terminator: 511 characters fit in the buffer, 512 take the second
    // pass. A negative result leaves the message empty, but the record is still written.
    if (needed >= 0 && static_cast<size_t>(needed) < sizeof small) {
        message.assign(small, static_cast<size_t>(needed));
    } else if (needed >= 0) {
        message.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(&message[0], message.size(), fmt, copy);
        message.resize(static_cast<size_t>(needed));
    }
    va_end(copy);
    va_end(args);
    // One record is one line, so that readers of the log can split it safely.
    for (char& c : message) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }

    const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1()
                            + ' ' + levelTag(level) + " [" + (category ? category : "") + "] "
                            + QByteArray::fromStdString(message);

    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.file.isOpen()) {
            const QByteArray record = line + '\n';
            // An empty file takes a record of any length, as rotating it would gain no room.
            if (s.size > 0 && s.size + record.size() > kRotateBytes)
                rotateLocked(s);
            // Checked again because rotation reopens the file and may fail; file output then stops
            // until setLogFolder() opens one.
            if (s.file.isOpen() && s.file.write(record) == record.size())
                s.size += record.size();
        }
    }

    // A message handler that logs through us again must not loop.
    if (t_inLogger)
        return;
    t_inLogger = true;
    switch (level) {
    case Debug:
        qCDebug(lcQuorixLog).noquote() << line;
        break;
    case Info:
        qCInfo(lcQuorixLog).noquote() << line;
        break;
    case Warning:
        qCWarning(lcQuorixLog).noquote() << line;
        break;
    default:
        qCCritical(lcQuorixLog).noquote() << line;
        break;
    }
    t_inLogger = false;
}

void Logger::setLogFolder(const char* utf8Folder)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A null or empty folder closes the current file and turns file output off.
    s.folder = utf8Folder ? QDir::cleanPath(QString::fromUtf8(utf8Folder)) : QString();
    openLocked(s);
}

void Logger::setMinimumLevel(int level)
{
    state().minimumLevel.store(level, std::memory_order_relaxed);
}
