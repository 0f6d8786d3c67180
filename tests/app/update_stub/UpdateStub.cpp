// A stand-in of the update-check library for the tests: it records every call with its arguments
// in the file $QUORIX_UPDATE_STUB_LOG (one line each) and reports the version
// $QUORIX_UPDATE_STUB_VERSION. The version "FILL" fills the whole buffer without a terminating
// zero. Built a second time without VNRCheckUpdate (UPDATE_STUB_WITHOUT_CHECK).

#include "UpdateCheckApi.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QThread>

namespace {

void record(const QString& line)
{
    QFile log(qEnvironmentVariable("QUORIX_UPDATE_STUB_LOG"));
    if (log.fileName().isEmpty() || !log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const bool gui = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    log.write((line + (gui ? QStringLiteral(" thread=gui\n") : QStringLiteral(" thread=worker\n"))).toUtf8());
}

// The text up to its terminating zero, at most the whole buffer.
QString textOf(const wchar_t* buffer)
{
    int n = 0;
    while (buffer && n < kUpdateTextChars && buffer[n] != 0)
        ++n;
    return QString::fromWCharArray(buffer, n);
}

} // namespace

#ifndef UPDATE_STUB_WITHOUT_CHECK
extern "C" UPDATECHECK_EXPORT int32_t VNRCheckUpdate(uint32_t mode, void* parent, wchar_t* lang)
{
    record(QStringLiteral("VNRCheckUpdate mode=%1 parent=%2 lang=%3")
               .arg(mode)
               .arg(quintptr(parent), 0, 16)
               .arg(textOf(lang)));
    return 7;
}
#endif

extern "C" UPDATECHECK_EXPORT bool VNRGetLatestVer(wchar_t* buf, int32_t cap)
{
    bool zeroed = true;
    for (int i = 0; i < cap; ++i)
        zeroed = zeroed && buf[i] == 0;
    record(QStringLiteral("VNRGetLatestVer cap=%1 zeroed=%2").arg(cap).arg(zeroed ? 1 : 0));
    const QString version = qEnvironmentVariable("QUORIX_UPDATE_STUB_VERSION");
    if (version == QLatin1String("FILL")) {
        for (int i = 0; i < cap; ++i)
            buf[i] = wchar_t('0' + i % 10);
        return true;
    }
    version.left(cap - 1).toWCharArray(buf);
    return !version.isEmpty();
}

extern "C" UPDATECHECK_EXPORT int32_t VNRUpdateToVer(void* parent, wchar_t* first, wchar_t* second)
{
    record(QStringLiteral("VNRUpdateToVer parent=%1 first=%2 second=%3")
               .arg(quintptr(parent), 0, 16)
               .arg(textOf(first), textOf(second)));
    return 5;
}
