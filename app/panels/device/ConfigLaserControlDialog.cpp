/*
 * Holds one working set per light source and shows each on its own laser page. The constructor
 * builds the form before loading, since the pages are found through the tab widget by source
 * number. OK reads both pages back before the one controller write, so that write follows both
 * sources' edits.
 */
#include "ConfigLaserControlDialog.h"
#include "ui_ConfigLaserControlDialog.h"

#include "ConfigLaserControl.h"
#include "DeviceParamCopy.h"
#include "ParaPageDialog.h"

#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurParamMgr.h"

#include <QTabBar>

ConfigLaserControlDialog::ConfigLaserControlDialog(QWidget* parent)
    : CDialog(parent, defaultFlags(), QStringLiteral("ConfigLaserControlDialog"))
    , ui(std::make_unique<Ui::ConfigLaserControlDialog>())
{
    ui->setupUi(this);
    initStyle();
    loadPageSource(page(0), params[0], 0);
    loadPageSource(page(1), params[1], 1);
    ui->tabWidget->tabBar()->setExpanding(true);
}

ConfigLaserControlDialog::~ConfigLaserControlDialog() = default;

int ConfigLaserControlDialog::exec()
{
    armDialogButtons(this, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
    return CDialog::exec();
}

QWidget* ConfigLaserControlDialog::page(int source) const
{
    return ui->tabWidget->widget(source);
}

void ConfigLaserControlDialog::on_btnOK_clicked()
{
    putPageSource(page(0), params[0], 0);
    putPageSource(page(1), params[1], 1);
    saveDeviceParamFiles();
    // A failed controller write only warns: accept() still runs, so the dialog closes as accepted.
    if (!SaveParamToDevice())
        CMessageBox::show(nullptr, tr("保存参数到板卡失败"), CMessageBox::titleWarning(), CMessageBox::Ok);
    accept();
}

void ConfigLaserControlDialog::on_btnCancel_clicked()
{
    reject();
}

void ConfigLaserControlDialog::on_btn_reset_clicked()
{
    for (int source = 0; source < 2; ++source) {
        ZurLaserSet& set = params[source];
        set = ZurParamMgr::instance()->getZurParam(source).getParam("default");
        // The defaults go in after the stored set is copied, because that copy would overwrite
        // them. The page gets the finished set before it is told to show it.
        resetLaserDefaults(set.laserPar);
        if (auto* laser = qobject_cast<ConfigLaserControl*>(page(source))) {
            laser->setParam(set, source);
            laser->loadParam();
        }
    }
}
