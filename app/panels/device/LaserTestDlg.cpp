#include "LaserTestDlg.h"
#include "ui_LaserTestDlg.h"

#include "ParaPageDialog.h"

#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QTimer>

LaserTestDlg::LaserTestDlg(QWidget* parent)
    : CDialog(parent, defaultFlags(), QStringLiteral("LaserTestDlg"))
    , ui(std::make_unique<Ui::LaserTestDlg>())
{
    const ZurParam& param = ZurParamMgr::instance()->getZurParam(0);
    if (!param.pens.empty())
        pen = param.pens[0];
    ui->setupUi(this);
    initStyle();
    ui->leFreq->setRange(0, 1000, 0);
    ui->lePower->setRange(0, 100, 0);
    ui->lePulseWidth->setRange(0, 1000, 0);
    ui->leLaserOnTime->setRange(0, 9999, 0);
    ui->leFreq->setValue(20);
    ui->lePower->setValue(10);
    ui->lePulseWidth->setValue(10);
    ui->leLaserOnTime->setValue(onTimeMs);
    setInputsEnabled(!laserOn);
}

LaserTestDlg::~LaserTestDlg() = default;

int LaserTestDlg::exec()
{
    armDialogButtons(this, QStringLiteral("btnOk"), QString());
    return CDialog::exec();
}

void LaserTestDlg::setParam(ZurLaserSet set, int sourceIndex)
{
    laserSet = std::move(set);
    sourceFlag = sourceIndex == 0 ? 1 : 0;
    const int type = laserSet.laserPar.Street;
    // CO2 and fibre sources take no pulse width; UV takes neither pulse width nor a power in %.
    const bool pulseWidth = type != 0 && type != 2 && type != 4;
    ui->lblPulseWidth->setVisible(pulseWidth);
    ui->lePulseWidth->setVisible(pulseWidth);
    ui->lblus->setVisible(pulseWidth);
    ui->lblPer->setVisible(type != 4);
}

void LaserTestDlg::setInputsEnabled(bool enabled)
{
    ui->btnLaserOn->setEnabled(enabled);
    ui->leFreq->setEnabled(enabled);
    ui->lePower->setEnabled(enabled);
    ui->lePulseWidth->setEnabled(enabled);
}

void LaserTestDlg::on_btnLaserOn_clicked()
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient();
    if (!dev || !dev->isValid() || !client) {
        CMessageBox::show(nullptr, Translate::sdkErrorText(static_cast<int>(kErrDeviceInvalid)),
                          CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    laserOn = true;
    pen.laserFreq = static_cast<float>(ui->leFreq->value());
    pen.laserPower = ui->lePower->value();
    pen.pulseWidth = static_cast<float>(ui->lePulseWidth->value());
    pen.mopaPulse = ui->lePulseWidth->value();
    onTimeMs = ui->leLaserOnTime->value();
    setInputsEnabled(false);

    // A shot of some milliseconds is over before the disabled inputs could be seen: the state
    // line says what happened.
    const SdkError result
        = client->doLaserOn(dev, laserSet, pen, PointF2d(0, 0), static_cast<unsigned>(onTimeMs), sourceFlag);
    const bool fired = result == kErrSuccess;
    ui->lblState->setText(fired ? tr("激光开启中…") : tr("出光失败"));
    // The open door is said in the shared box, which the marking panel fills with the same
    // warning when the controller reports it: one box, as for Mark.
    if (result == kErrDoorOpen)
        CMessageBox::showShared(Translate::sdkErrorText(static_cast<int>(result)));
    else if (!fired)
        CMessageBox::show(this, Translate::sdkErrorText(static_cast<int>(result)), CMessageBox::titleTip(),
                          CMessageBox::Ok);

    // The inputs come back after the on-time, whatever the call answered; the timer dies with
    // the dialog. A precise one: a coarse timer may end up to 5 % early, while the laser still fires.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, timer, fired, ms = onTimeMs] {
        laserOn = false;
        setInputsEnabled(true);
        if (fired)
            ui->lblState->setText(tr("已出光 %1 ms").arg(ms));
        timer->deleteLater();
    });
    timer->start(onTimeMs);
}

void LaserTestDlg::on_btnOk_clicked()
{
    if (const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient())
        client->stopMark(std::shared_ptr<ZurDev>());
    accept();
}
