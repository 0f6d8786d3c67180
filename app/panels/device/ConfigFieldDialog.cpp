/*
 * Hosts one field page per light source and stores their results together. loadParam() gives a
 * page its working record in params; OK has the pages read their controls, checks them and then
 * exports them back into params and on to the parameter manager. After that come the focal length,
 * the parameter files and the controller. The focal length belongs to a lens and not to a source,
 * so m_focalLensB remembers which of the two values the field shows.
 */
#include "ConfigFieldDialog.h"
#include "ui_ConfigFieldDialog.h"

#include "ConfigField.h"
#include "DeviceParamCopy.h"
#include "ParaBase.h"
#include "ParaPageDialog.h"

#include "core/context/AppContext.h"
#include "core/settings/UiParam.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>

#include <algorithm>

ConfigFieldDialog::ConfigFieldDialog(QWidget* parent)
    : CDialog(parent, defaultFlags(), QStringLiteral("ConfigFieldDialog"))
    , ui(std::make_unique<Ui::ConfigFieldDialog>())
{
    ui->setupUi(this);
    initStyle();
    ui->tabWidget->tabBar()->setExpanding(true);
    // The form's height on a screen that has it; a smaller screen keeps the buttons on it, also
    // when a remembered position puts the dialog 100 pixels down (title bar included).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(width(), std::min(height(), screen->availableGeometry().height() - 140));
    loadParam(0);
    loadParam(1);
    const bool lensB = ZurParamMgr::instance()->getZurParam(0).getParam("default").IsGALVO_B;
    setWindowTitle(windowTitle() + (lensB ? tr("(当前为大场镜)") : tr("(当前为小场镜)")));
    ui->btn_reset->hide();
    ui->lineEdit_FocusValue->setRange(0, 500, 2);
    // Without a relay the dialog still works; it just gets no focal length from the controller's
    // screen.
    if (MesSignals* relay = AppContext::relay())
        connect(relay, &MesSignals::signal_Com_Key, this, &ConfigFieldDialog::signal_Com_Key);
    // A calibration finished on one page reloads both, because it may have changed what the
    // manager holds.
    for (int source = 0; source < 2; ++source)
        if (auto* field = qobject_cast<ConfigField*>(page(source)))
            connect(field, &ConfigField::sigPresent, this, &ConfigFieldDialog::presentAll);
}

ConfigFieldDialog::~ConfigFieldDialog() = default;

int ConfigFieldDialog::exec()
{
    armDialogButtons(this, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
    return CDialog::exec();
}

QWidget* ConfigFieldDialog::page(int source) const
{
    return ui->tabWidget->widget(source);
}

// Each call also sets the one focal length field and m_focalLensB, so the last call decides: after
// the constructor or presentAll() they follow source 1.
void ConfigFieldDialog::loadParam(int source)
{
    loadPageSource(page(source), params[source], source);
    m_focalLensB = params[source].IsGALVO_B;
    const UiParam record = UiParam::get();
    ui->lineEdit_FocusValue->setValue(m_focalLensB ? record.fBestFocalDistance_B : record.fBestFocalDistance);
}

void ConfigFieldDialog::presentAll()
{
    loadParam(0);
    loadParam(1);
}

void ConfigFieldDialog::on_btnOK_clicked()
{
    // Both pages are read and checked before anything is stored.
    for (int source = 0; source < 2; ++source) {
        auto* field = qobject_cast<ConfigField*>(page(source));
        if (!field)
            continue;
        field->saveParam();
        // The result is copied per source, so a good second page cannot hide a failure on the
        // first.
        m_invalidCorrection[source] = field->invalidCorrection();
    }
    if (m_invalidCorrection[0] || m_invalidCorrection[1]) {
        CMessageBox::show(this, tr("校正文件无效!"), CMessageBox::titleWarning(), CMessageBox::Yes);
        return;
    }
    for (int source = 0; source < 2; ++source) {
        if (auto* field = qobject_cast<ConfigField*>(page(source)))
            field->exportParam(params[source]);
        ZurParamMgr* mgr = ZurParamMgr::instance();
        // The manager's current set is fetched and given the new record. Building a new set
        // instead would drop its pens.
        ZurParam set = mgr->getZurParam(source);
        set.setParam(params[source]);
        mgr->setZurParam(set, source);
    }
    const float focal = float(ui->lineEdit_FocusValue->value());
    // Plain copies for the lambda, which then depends on neither the dialog nor its controls.
    const bool lensB = m_focalLensB;
    UiParam::update(
        [focal, lensB](UiParam& record) { (lensB ? record.fBestFocalDistance_B : record.fBestFocalDistance) = focal; });
    UiParam::instance()->save();
    saveDeviceParamFiles();

    // Runs last, after the local copies are stored. A failed write brings a warning but the dialog
    // still closes as accepted.
    if (!SaveParamToDevice())
        CMessageBox::show(nullptr, tr("保存参数到板卡失败"), CMessageBox::titleWarning(), CMessageBox::Ok);
    accept();
}

void ConfigFieldDialog::on_btnCancel_clicked()
{
    reject();
}

void ConfigFieldDialog::signal_Com_Key(DevPar devPar, int key, int event)
{
    // The keys arrive whether or not the dialog is showing; a hidden one must not have its value
    // changed.
    if (key != 0 || !isVisible())
        return;
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    // Another controller's key is ignored, and so is a key that arrives when none is current.
    if (!dev || dev->getDevPar() != devPar)
        return;
    // Dividing by 1000.0 keeps the fraction: an event of 12500 gives 12.5, where integer division
    // would give 12.
    ui->lineEdit_FocusValue->setValue(float(event / 1000.0));
}

void ConfigFieldDialog::on_borderWidth_ptn_clicked()
{
    if (!ZurDevMgr::instance()->getCurrentDev())
        return;
    // The dialog has no field for the reading (the number beside the button is the best focal
    // length): only a failed read is told.
    readHeightModule(this, ui->borderWidth_ptn, nullptr);
}
