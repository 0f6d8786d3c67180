#pragma once

#include <QString>
#include <QThread>

// The device settings' version worker: learns the controller firmware the update service offers
// (into "fpgaAppVer" and "fpgaAppVerUrl") and the newest software version the update component
// knows, then reports. Started once per opening of the dialog; it deletes itself when done.
class DeviceSettingsWorkThread : public QThread {
    Q_OBJECT
public:
    DeviceSettingsWorkThread();

    // The newest software version the last worker learnt (empty: none known). Read it after
    // finishEvent(0).
    static QString latestSoftwareVersion();

signals:
    // 0: the newest software version is known; 1: the server's firmware version is known.
    void finishEvent(int event);

protected:
    void run() override;
};
