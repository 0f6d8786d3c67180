/*
 * Binds the shared code page to 2-D code objects. The constructor hands CodePage the object's
 * getter and setter and the comparison that tells a real change from a repeated one, then passes
 * it the form's controls.
 */
#include "QrCodeWidget.h"
#include "ui_QrCodeWidget.h"

#include "shape/CodeEntities.h"

namespace {

// The object keeps GS1 settings for Data Matrix only.
bool sameRecord(const DS_QrCode& record, const DS_QrCode& b)
{
    DS_QrCode a = record;
    // Done on a copy, as the record is const. Without it, GS1 settings that the object drops would
    // differ at every comparison, and an unchanged page would count as edited.
    a.normalizeGs1();
    return codepages::sameCodeFields(a, b) && a.mode == b.mode && a.ratio == b.ratio
           && a.deleteInnerBlock == b.deleteInnerBlock && a.accelerateDistance == b.accelerateDistance
           && a.moduleFixDirection == b.moduleFixDirection && a.dualDirection == b.dualDirection
           && a.multiplierX == b.multiplierX && a.multiplierY == b.multiplierY && a.flags.bits == b.flags.bits
           && a.gs1 == b.gs1 && a.gsSeparator == b.gsSeparator && a.gsBrackets == b.gsBrackets
           && a.codePage == b.codePage && a.matrixSize == b.matrixSize && a.eccLevel == b.eccLevel && a.rows == b.rows
           && a.dataMask == b.dataMask;
}

} // namespace

QrCodeWidget::QrCodeWidget(QWidget* parent)
    : CodePage(parent, &QrCodeObject::qrCodeParam, &QrCodeObject::setQrCodeParam, &sameRecord)
    , ui(std::make_unique<Ui::QrCodeWidget>())
{
    ui->setupUi(this);
    ui->verticalWidget->hide();
    // Has to follow setupUi, which creates the controls listed here.
    setUpControls({ui->combo_barType, ui->ckbInvert, ui->ckbText, ui->verticalWidget, ui->cb_SelectFont, ui->cb_PenNum,
                   ui->lb_PenNum, ui->cb_FontSize, ui->widget_variant, ui->btn_fill, ui->btn_style, ui->btn_output,
                   ui->pbtnMoreSettings, ui->widget},
                  QRcodeEntity::supportTypeList(), FontNames::Whole, -1);
}

QrCodeWidget::~QrCodeWidget() = default;

void QrCodeWidget::retranslate()
{
    ui->retranslateUi(this);
}
