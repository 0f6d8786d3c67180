#include "FcousStatusDlg.h"
#include "ui_FcousStatusDlg.h"

#include "core/context/AppContext.h"
#include "core/context/MesSignals.h"
#include "core/utils/IniFiles.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// The outputs are read from the working laser set at each use: the device pages may change them.
const ZurLaserSet& workingLaserSet()
{
    return ZurParamMgr::instance()->getZurParam(0).getParam("default");
}

int focusOutput()
{
    return workingLaserSet().fcous1Gpo.index;
}

void setBuzzer(bool on)
{
    const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient();
    if (!client)
        return;
    client->setOutPortBuzzer(ZurDevMgr::instance()->getCurrentDev(), workingLaserSet().buzzerGpo.index, on);
}

// Shows `text` in the shared box with the buzzer on until it is read. A box that already shows
// takes the text and the call returns at once: the buzzer then stops when that box closes.
void soundUntilRead(const QString& text)
{
    setBuzzer(true);
    CMessageBox::showShared(text, [] { setBuzzer(false); });
}

} // namespace

void showFocusCompletedNotice(int delaySeconds)
{
    auto* box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("提示"));
    box->setText(QStringLiteral("对焦完成，可以开始标刻"));
    box->setIcon(QMessageBox::Information);
    box->setModal(true);
    box->show();
    auto* closeTimer = new QTimer(box);
    closeTimer->setObjectName(QStringLiteral("closeTimer"));
    closeTimer->setSingleShot(true);
    QObject::connect(closeTimer, &QTimer::timeout, box, &QWidget::close);
    closeTimer->start(int(std::min<qint64>(qint64(std::max(delaySeconds, 0)) * 1000, INT_MAX)));
}

FcousStatusDlg::FcousStatusDlg(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::FcousStatusDlg)
{
    ui->setupUi(this);
    initStyle();

    ZurDevMgr::instance()->setGpoValue(focusOutput(), true);

    if (MesSignals* relay = AppContext::relay()) {
        connect(relay, &MesSignals::signal_devFocusStatus, this, &FcousStatusDlg::slot_devFocusStatus);
        connect(relay, &MesSignals::signal_devFcousFailStatus, this, &FcousStatusDlg::slot_devFcousFailStatus);
    }
}

FcousStatusDlg::~FcousStatusDlg()
{
    delete ui;
    ZurDevMgr::instance()->setGpoValue(focusOutput(), false);
}

void FcousStatusDlg::setAxisPar(const ExtAxisPar& axis)
{
    m_axisPar = axis;
}

void FcousStatusDlg::slot_devFocusStatus(DevPar devPar, bool status)
{
    Q_UNUSED(devPar)
    if (status || m_ended)
        return;

    // The focus run has ended.
    m_ended = true;
    ZurDevMgr::instance()->setGpoValue(focusOutput(), false);

    const int delaySeconds
        = ostrivane::OEMCfg_GetInt(QStringLiteral("UI"), QStringLiteral("FocusingCompletedCloseDelayed"), 0);
    if (delaySeconds <= 0) {
        CMessageBox::showShared(tr("对焦完成，可以开始标刻"));
    } else {
        showFocusCompletedNotice(delaySeconds);
    }
    accept();
}

void FcousStatusDlg::slot_devFcousFailStatus(DevPar devPar, bool status)
{
    Q_UNUSED(devPar)
    if (status) {
        setBuzzer(false);
        return;
    }
    if (m_ended)
        return;

    // The focus has failed.
    m_ended = true;
    ZurDevMgr::instance()->setGpoValue(focusOutput(), false);
    soundUntilRead(tr("对焦失败，请手动对焦"));
    reject();
}

void FcousStatusDlg::on_btn_stop_clicked()
{
    close();
}
