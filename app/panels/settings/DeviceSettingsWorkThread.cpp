#include "DeviceSettingsWorkThread.h"

#include "panels/api/FpgaAppInfo.h"
#include "panels/api/UpdateBinding.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Written by the worker, read by the dialog on the GUI thread.
QString s_latestSoftwareVersion;
QMutex s_latestVersionMutex;

} // namespace

DeviceSettingsWorkThread::DeviceSettingsWorkThread()
    : QThread(nullptr)
{
    // Deleted from its owner's thread once run() has returned, never under a running thread.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

QString DeviceSettingsWorkThread::latestSoftwareVersion()
{
    QMutexLocker lock(&s_latestVersionMutex);
    return s_latestSoftwareVersion;
}

void DeviceSettingsWorkThread::run()
{
    FpgaAppInfo info;
    info.run();
    QString latest;
    ostrivane::Update_GetLatestVer(latest);
    {
        QMutexLocker lock(&s_latestVersionMutex);
        s_latestSoftwareVersion = latest;
    }
    emit finishEvent(0);
    emit finishEvent(1);
}
