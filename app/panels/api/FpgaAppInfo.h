#pragma once

#include <QThread>

// Asks the update service for its controller firmware list and keeps the first entry's version
// and file address in the UI parameter store ("fpgaAppVer", "fpgaAppVerUrl", in memory). The
// device settings' worker calls run() directly on its own thread.
class FpgaAppInfo : public QThread {
    Q_OBJECT
public:
    explicit FpgaAppInfo(QObject* parent = nullptr);

    void run() override;

    // The list address: app.ini [Update] "FirmwareServer" (an https base address) followed by
    // "/api/getQyFPGAList".
    static QString listUrl();

signals:
    void signal_forceUpdate(QString fpgaAppVer, QString versionUrl);
};
