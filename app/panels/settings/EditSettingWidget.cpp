/*
 * Shows the editing preferences of a settings record and reads them back. The constructor sets the
 * number ranges and combo entries, then loads a default record, so the page has defined contents
 * before a caller supplies its own. The smoothing level comes from the record's sysParam, the
 * other values from uiParam. Edits stay in the controls until getParam is called; the page keeps
 * no copy of the record.
 */
#include "EditSettingWidget.h"
#include "ui_EditSettingWidget.h"

#include "SettingParam.h"

namespace {

constexpr double kNoLimit = 100000000;

} // namespace

EditSettingWidget::EditSettingWidget(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::EditSettingWidget>())
{
    ui->setupUi(this);
    ui->edit_paste_offsetx->setRange(0, kNoLimit, 2);
    ui->edit_paste_offsety->setRange(0, kNoLimit, 2);
    // An interval of 0 minutes would save without pause.
    ui->edit_saveInterval->setRange(1, kNoLimit, 0);
    // The lower bound of 0.01 keeps a move step above zero, whereas a paste offset may be 0.
    ui->edit_move_smallstep->setRange(0.01, kNoLimit, 2);
    ui->edit_move_largestep->setRange(0.01, kNoLimit, 2);
    ui->edit_rotate_step->setRange(0, 360, 1);
    ui->edit_scale_step->setRange(1, 100, 0);

    // QT_TR_NOOP only marks the texts for the translation tools; tr() in the loop looks them up at
    // run time. The array index is the stored level, so reordering the texts would change what
    // saved levels mean.
    const char* const smooth[] = {QT_TR_NOOP("Ultra low"), QT_TR_NOOP("Low"), QT_TR_NOOP("Medium"), QT_TR_NOOP("High"),
                                  QT_TR_NOOP("Ultra high")};
    for (int level = 0; level < 5; ++level)
        ui->combo_smooth->addItem(tr(smooth[level]), level);
    ui->combo_viewRender->addItem(tr("None"), 0);
    ui->combo_viewRender->addItem(tr("Antialiasing"), 1);

    // Has to follow the addItem calls, since the combos select among the entries they already
    // hold.
    setParam(SettingParam());
}

EditSettingWidget::~EditSettingWidget() = default;

void EditSettingWidget::setParam(SettingParam param)
{
    const UiParam& u = param.uiParam;
    ui->edit_paste_offsetx->setValue(u.pasteOffsetX);
    ui->edit_paste_offsety->setValue(u.pasteOffsetY);
    ui->combo_smooth->setCurrentValue(int(param.sysParam.smoothLevel));
    ui->combo_viewRender->setCurrentValue(u.painterRenderHint);
    ui->group_autoSave->setChecked(u.autoSaveEnable);
    ui->edit_saveInterval->setValue(u.autoSaveInterval);
    ui->edit_move_smallstep->setValue(u.keyboardSmallMoveStep);
    ui->edit_move_largestep->setValue(u.keyboardLargeMoveStep);
    ui->edit_rotate_step->setValue(u.keyboardRotate);
    ui->edit_scale_step->setValue(u.keyboardScale);
}

void EditSettingWidget::getParam(SettingParam& param) const
{
    UiParam& u = param.uiParam;
    u.pasteOffsetX = float(ui->edit_paste_offsetx->value());
    u.pasteOffsetY = float(ui->edit_paste_offsety->value());
    param.sysParam.smoothLevel = uint8_t(ui->combo_smooth->currentValue().toInt() & 0xFF);
    u.painterRenderHint = ui->combo_viewRender->currentValue().toInt();
    u.autoSaveEnable = ui->group_autoSave->isChecked();
    u.autoSaveInterval = int(ui->edit_saveInterval->value());
    u.keyboardSmallMoveStep = float(ui->edit_move_smallstep->value());
    u.keyboardLargeMoveStep = float(ui->edit_move_largestep->value());
    u.keyboardRotate = float(ui->edit_rotate_step->value());
    u.keyboardScale = float(ui->edit_scale_step->value());
}
