/*
 * Fits the shared code page to bar codes. The constructor hands CodePage the reader and writer of
 * the object's record and the comparison that decides whether a write is needed; from then on the
 * base drives the page and calls back into the two overrides here.
 */
#include "BarWidget.h"
#include "ui_BarWidget.h"

#include "shape/CodeEntities.h"

namespace {

bool sameRecord(const DS_BarCode& a, const DS_BarCode& b)
{
    // sameCodeFields does not look at flags and margin; without them here, a change of only those
    // would never be written to the object.
    return codepages::sameCodeFields(a, b) && a.flags.bits == b.flags.bits && a.margin == b.margin;
}

} // namespace

BarWidget::BarWidget(QWidget* parent)
    : CodePage(parent, &BarCodeObject::barCodeParam, &BarCodeObject::setBarCodeParam, &sameRecord)
    , ui(std::make_unique<Ui::BarWidget>())
{
    ui->setupUi(this);
    setUpControls({ui->combo_barType, ui->ckbInvert, ui->ckbText, ui->wg_FontSetting, ui->cb_SelectFont, ui->cb_PenNum,
                   ui->label_3, ui->cb_FontSize, ui->widget_variant, ui->btn_fill, ui->btn_style, ui->btn_output,
                   ui->pbtnMoreSettings, ui->widget},
                  BarCodeEntity::supportTypeList(), FontNames::Short, -2);
}

BarWidget::~BarWidget() = default;

void BarWidget::retranslate()
{
    ui->retranslateUi(this);
}

void BarWidget::completeRecord()
{
    // An inverted code needs a quiet zone to show its spaces against.
    if (m_param.reverse)
        m_param.margin = {0.5, 0.5, 0.5, 0.5};
}
