/*
 * Wraps the port page in a dialog that opens on set 0 and, on reset, lays a fixed port assignment
 * over the stored default record and hands it to the page.
 */
#include "ConfigPortDialog.h"
#include "ui_ConfigPortDialog.h"

#include "zurDI/ZurParamMgr.h"

ConfigPortDialog::ConfigPortDialog(QWidget* parent)
    : ParaPageDialog(parent, QStringLiteral("ConfigPortDialog"))
    , ui(std::make_unique<Ui::ConfigPortDialog>())
{
    ui->setupUi(this);
    initStyle();
    loadParam(0);
}

ConfigPortDialog::~ConfigPortDialog() = default;

void ConfigPortDialog::on_btn_reset_clicked()
{
    ZurLaserSet set = ZurParamMgr::instance()->getZurParam(0).getParam("default");
    // Changes only the enable flag and the zero-based index, so output index 3 means OUT4; levels
    // and times not named below keep their stored values.
    const auto assign = [](auto& port, bool enable, int index) {
        port.bEnable = enable;
        port.index = index;
    };
    assign(set.startMarkGpi, true, 1);
    assign(set.doorGpi, true, 0);
    set.doorGpi.bLevel = true;
    assign(set.ingGpo, true, 3);
    assign(set.EndGpo, false, -1);
    set.EndGpo.outTime = 5000;
    assign(set.laserSourceGpo, true, 2);
    set.laserSourceGpo.outTime = 0;
    assign(set.RGpo, true, 0);
    assign(set.startRedlightGpi, false, -1);
    assign(set.fcous1Gpo, true, 1);
    assign(set.fcousGpi, false, -1);
    assign(set.flameGpi, false, -1);
    assign(set.fcousFailGpi, false, -1);
    assign(set.buzzerGpo, false, -1);
    params[0] = set;
    ui->widget->setParam(set, 0);
    ui->widget->loadParam();
}
