#pragma once

#include <QThread>

// The device settings' version worker: learns the controller firmware the update service offers
// (into "fpgaAppVer" and "fpgaAppVerUrl"), then reports. Started once per opening of the dialog;
// it deletes itself when done.
class DeviceSettingsWorkThread : public QThread {
    Q_OBJECT
public:
    DeviceSettingsWorkThread();

signals:
    // 0: the newest software version is known; 1: the server's firmware version is known.
    void finishEvent(int event);

protected:
    void run() override;
};
