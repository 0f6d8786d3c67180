#include "DeviceSettingsWorkThread.h"

#include "panels/api/FpgaAppInfo.h"

DeviceSettingsWorkThread::DeviceSettingsWorkThread()
    : QThread(nullptr)
{
    // Deleted from its owner's thread once run() has returned, never under a running thread.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void DeviceSettingsWorkThread::run()
{
    FpgaAppInfo info;
    info.run();
    emit finishEvent(0);
    emit finishEvent(1);
}
