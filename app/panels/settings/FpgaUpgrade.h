#pragma once

// Controller firmware upgrades, shared by the device settings and the about box: the file check
// and upgrade that run on a worker, the firmware version comparison, and the whole upgrade behind
// the wait box with its messages.

#include "mark/Fpga.h"

#include <QCoreApplication>
#include <QString>

#include <memory>

class QWidget;
class ZurDev;

// Checks the file and, when the controller accepts it, writes it into the controller. 0 on
// success; a refused file gives kErrUpdateFPGAFailed with the check's reason in *error (set to 0
// by the caller), so that both the failure and its reason can be shown. Blocking: run it on a worker.
int upgradeFpgaFile(QString path, std::shared_ptr<ZurDev> device, FPGAUpdateError* error);

// True when both versions have four "."-separated parts, their third parts are equal and their
// fourth parts differ; a version of another shape gives the warning "Invalid version format!" and false.
bool fpgaVersionDiffers(QString serverVersion, QString deviceVersion);

class FpgaUpgrade {
    Q_DECLARE_TR_FUNCTIONS(FpgaUpgrade)
public:
    // Runs upgradeFpgaFile behind the modal wait box (an empty message and title keep the box's
    // own) and shows the outcome. After a success the user is told to power off and restart, and
    // the program closes the normal way (the main window's save prompts), ending with exit code 0.
    // True on success.
    static bool run(QWidget* parent, const QString& path, const std::shared_ptr<ZurDev>& device,
                    const QString& waitMessage, const QString& waitTitle);

    // The text shown after a failed upgrade: the failure, and the reason when there is one.
    static QString failureText(int result, FPGAUpdateError error);
};
