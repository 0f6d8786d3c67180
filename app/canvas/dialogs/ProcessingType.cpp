/*
 * Sets up a form's ranges and hides the rows that do not apply. Hiding is one-way: nothing here
 * shows a row again, so the two presets add up if both are called, and a full form needs a new
 * object.
 */
#include "ProcessingType.h"
#include "ui_ProcessingType.h"

#include "core/utils/Theme.h"

#include <initializer_list>

namespace {

void hideAll(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets)
        w->hide();
}

} // namespace

ProcessingType::ProcessingType(QWidget* parent)
    : CWidget(parent)
    , ui(std::make_unique<Ui::ProcessingType>())
{
    ui->setupUi(this);
    ui->save->setIcon(QIcon(ostrivane::Theme_ImagePath(QStringLiteral("ProcessingType_save.png"))));
    ui->sliderTime->setRange(0, 100);
    ui->labelPower_min->setRange(0, 100, 0);
    ui->labelPower_max->setRange(0, 100, 0);
    ui->sliderPower_2->setRange(0, 100);
    ui->labelPower->setRange(0, 100, 0);
    ui->sliderPower->setRange(0, 100);
    ui->labelTimes->setRange(1, 999, 0);
    // An explicit hide on a child persists when the form itself is shown, so this can be done
    // before the first show.
    hideAll({ui->label_3, ui->groupBox, ui->label_11, ui->labelTime, ui->sliderTime, ui->label_10, ui->labelPower_min,
             ui->labelPower_max, ui->sliderPower_2, ui->label_13, ui->comboImgMode});
}

ProcessingType::~ProcessingType() = default;

void ProcessingType::applyFirstPreset()
{
    hideAll({ui->engrave_ptn, ui->label_7, ui->sliderPower, ui->sliderDeep, ui->labelPower, ui->labelDeep, ui->label_9,
             ui->label_5, ui->lines_per_cm});
}

void ProcessingType::applySecondPreset()
{
    // Most of these are hidden since construction; the call adds label_5, lines_per_cm, label_6
    // and comboEngravingMode.
    hideAll({ui->label_11, ui->labelTime, ui->sliderTime, ui->label_10, ui->labelPower_min, ui->labelPower_max,
             ui->sliderPower_2, ui->label_5, ui->lines_per_cm, ui->label_13, ui->comboImgMode, ui->label_6,
             ui->comboEngravingMode});
}
