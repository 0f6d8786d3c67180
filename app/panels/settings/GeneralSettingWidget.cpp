/*
 * Moves the general preferences between a UiParam record and the page's controls. The constructor
 * fills the combo and sets the ranges before it loads a default record. After that, changes made
 * by the user reach a record only when getParam is called.
 */
#include "GeneralSettingWidget.h"
#include "ui_GeneralSettingWidget.h"

#include "core/settings/UiParam.h"

#include <QColor>

namespace {

constexpr double kNoLimit = 100000000;

} // namespace

GeneralSettingWidget::GeneralSettingWidget(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::GeneralSettingWidget>())
{
    ui->setupUi(this);
    ui->combo_start_openFile->addItem(tr("Create default file"), 0);
    ui->combo_start_openFile->addItem(tr("Open the previous files"), 1);
    ui->edit_fixGrid->setRange(1, kNoLimit, 0);
    ui->edit_workArea_height->setRange(1, kNoLimit, 0);
    ui->edit_workArea_width->setRange(1, kNoLimit, 0);
    setParam(UiParam());
}

GeneralSettingWidget::~GeneralSettingWidget() = default;

void GeneralSettingWidget::setParam(UiParam param)
{
    ui->combo_start_openFile->setCurrentValue(param.appStartOpenFile);
    ui->edit_workArea_width->setValue(param.workAreaWidth);
    ui->edit_workArea_height->setValue(param.workAreaHeight);
    // Stored colours may lack the alpha byte; only the RGB part is shown.
    ui->label_foreground->setColor(QColor(QRgb(param.workAreaColor)));
    ui->label_background->setColor(QColor(QRgb(param.freeAreaColor)));
    // Style 0 is the fixed grid. The group has just two states, so getParam writes 1 for an
    // unticked group, whichever other style was loaded.
    ui->group_fixGrid->setChecked(param.gridStyle == 0);
    ui->edit_fixGrid->setValue(param.fixGridInterval);
}

void GeneralSettingWidget::getParam(UiParam& param) const
{
    param.appStartOpenFile = ui->combo_start_openFile->currentValue().toInt();
    param.workAreaWidth = float(ui->edit_workArea_width->value());
    param.workAreaHeight = float(ui->edit_workArea_height->value());
    // rgb() always returns a full alpha byte: a colour loaded as 0x00FF0000 is written back as
    // 0xFFFF0000, which is negative as an int.
    param.workAreaColor = int(ui->label_foreground->color().rgb());
    param.freeAreaColor = int(ui->label_background->color().rgb());
    param.gridStyle = ui->group_fixGrid->isChecked() ? 0 : 1;
    param.fixGridInterval = int(ui->edit_fixGrid->value());
}
