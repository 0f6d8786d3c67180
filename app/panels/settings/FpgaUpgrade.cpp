/*
 * Takes a firmware file through check, upgrade and outcome message. FpgaUpgrade::run hands
 * upgradeFpgaFile to a worker and waits behind a modal box; the result code comes back from the
 * worker, the detailed reason through a separate error variable, and failureText joins the two.
 * After a success, a timer waits for open modal dialogs to finish before the program closes.
 * fpgaVersionDiffers stands apart and just compares version texts.
 */
#include "FpgaUpgrade.h"

#include "core/context/AppShell.h"
#include "core/translations/Translate.h"
#include "utils/SdkError.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/WaitingDialog.h"
#include "widgets/controls/Worker.h"
#include "zurDI/ZurDev.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <QTimer>

#include <cstdio>

Q_LOGGING_CATEGORY(lcFpgaUpgrade, "quorix.firmware")

namespace {

FPGAProtocolType protocolOf(uint16_t code)
{
    switch (code) {
    case FPGAProtocol1:
    case FPGAProtocol2:
    case FPGAProtocol257:
    case FPGAProtocol258:
        return static_cast<FPGAProtocolType>(code);
    // A protocol code not listed above is sent as FPGAProtocol2 rather than refused.
    default:
        return FPGAProtocol2;
    }
}

// The main window closes once the dialogs that ran the upgrade have returned.
void closeAfterModalDialogs()
{
    if (QApplication::activeModalWidget()) {
        // Rearming a timer instead of looping here lets the event loop run, so that the open
        // dialogs can return.
        QTimer::singleShot(20, &closeAfterModalDialogs);
        return;
    }
    AppShell::closeProgram(0);
}

} // namespace

int upgradeFpgaFile(QString path, std::shared_ptr<ZurDev> device, FPGAUpdateError* error)
{
    std::printf("fpga update file:%s\n", QFileInfo(path).fileName().toUtf8().constData());
    std::fflush(stdout);
    if (!device)
        return static_cast<int>(kErrDeviceNotFound);
    const std::string file = path.toUtf8().toStdString();
    FPGAInfo info;
    FPGABrbfInfo brbf;
    const FPGAUpdateError check = device->GetFpgaUpgradeFileInfo(file, info, brbf);
    if (check != FPGAUpdateOk) {
        // The reason goes where the message looks for it; the result stays an error code.
        if (error)
            *error = check;
        return static_cast<int>(kErrUpdateFPGAFailed);
    }
    return device->UpgradeFpga(protocolOf(info.protocol), file, false, error);
}

bool fpgaVersionDiffers(QString serverVersion, QString deviceVersion)
{
    // Empty parts are kept, so "1.2..4" still counts as four parts.
    const QStringList server = serverVersion.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const QStringList device = deviceVersion.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (server.size() != 4 || device.size() != 4) {
        qCWarning(lcFpgaUpgrade) << "Invalid version format!";
        return false;
    }
    return server.at(2) == device.at(2) && server.at(3) != device.at(3);
}

QString FpgaUpgrade::failureText(int result, FPGAUpdateError error)
{
    QString text = Translate::sdkErrorText(result);
    if (error != FPGAUpdateOk)
        text += QStringLiteral("\n%1").arg(Translate::fpgaUpgradeErrorText(error));
    return text;
}

bool FpgaUpgrade::run(QWidget* parent, const QString& path, const std::shared_ptr<ZurDev>& device,
                      const QString& waitMessage, const QString& waitTitle)
{
    // The worker writes through this local's address, so it must have finished before run returns.
    FPGAUpdateError error = FPGAUpdateOk;
    Worker<int, QString, std::shared_ptr<ZurDev>, FPGAUpdateError*> worker;
    worker.setFunction(&upgradeFpgaFile, path, device, &error);
    WaitingDialog::execWorker(&worker, waitMessage, waitTitle.isEmpty() ? WaitingDialog::trWaiting() : waitTitle,
                              parent);
    // A failed worker has no result to use, so the general upgrade failure takes its place.
    const int result = worker.failed() ? static_cast<int>(kErrUpdateFPGAFailed) : worker.result();
    if (result != 0) {
        CMessageBox::show(parent, failureText(result, error), QStringLiteral("Tip"), CMessageBox::Ok);
        return false;
    }
    CMessageBox::show(parent, tr("Upgrade successful, please power off and restart"), CMessageBox::titleTip(),
                      CMessageBox::Ok);
    // The controller needs a power cycle: the program ends, but the normal way, so that nothing
    // unsaved is lost.
    QTimer::singleShot(0, &closeAfterModalDialogs);
    // The zero timer fires only from an event loop, so the caller gets its true first and can
    // close its own dialog.
    return true;
}
