/*
 * Edits the file path and loading options of a GroupObject through m_record, a working copy of its
 * vector file parameters. setObject fetches the record and fill shows it; read collects the fields
 * again and applyToObject hands the record to the object. Choosing a file takes a path of its own
 * and calls loadVectorFile instead. The click handlers decide which fields are enabled, and since
 * setChecked does not emit clicked, fill has to call them itself.
 */
#include "VectorWidget.h"
#include "ui_VectorWidget.h"

#include "canvas/dialogs/AnchorWidget.h"
#include "canvas/dialogs/DxfPreviewDialog.h"
#include "canvas/items/GroupObject.h"
#include "core/context/AppContext.h"

namespace {

// The anchor value that places the drawing by the entered centre instead of a grid point.
constexpr uint8_t kAnchorEnteredCentre = 9;

} // namespace

VectorWidget::VectorWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(std::make_unique<Ui::VectorWidget>())
{
    ui->setupUi(this);
    // Sizes start just above zero, so a width or height of 0 cannot be entered; centre positions
    // may be negative.
    ui->edit_sizeX->setRange(0.001, 9999, 3);
    ui->edit_sizeY->setRange(0.001, 9999, 3);
    ui->edit_fixCenterX->setRange(-9999, 9999, 3);
    ui->edit_fixCenterY->setRange(-9999, 9999, 3);
    // The context may be absent, and the page then works without following language changes.
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &VectorWidget::onNotifyLanguage);
    fill();
}

// Defined here, where the form's class is complete, because the smart pointer has to delete it.
VectorWidget::~VectorWidget() = default;

void VectorWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    // Anything but a GroupObject, null included, leaves the page without an object. The record
    // then keeps its last values, and edits go no further than the record.
    m_object.reset();
    if (QSharedPointer<GroupObject> group = object.dynamicCast<GroupObject>()) {
        m_object = group;
        m_record = group->vectorFileParam();
    }
    fill();
}

void VectorWidget::applyToObject()
{
    // Read even without an object, so that m_record stays in step with the fields.
    read();
    if (m_object)
        m_object->setVectorFileParam(m_record);
}

void VectorWidget::on_edit()
{
    applyToObject();
}

void VectorWidget::retranslate()
{
    ui->retranslateUi(this);
}

void VectorWidget::onNotifyLanguage()
{
    retranslate();
}

void VectorWidget::fill()
{
    const DyLoad& load = m_record.dyload;
    ui->edit_vectorPath->setText(QString::fromStdWString(m_record.fileName));
    ui->chk_autoCon->setChecked(load.autoFit);
    ui->chk_dynLoad->setChecked(load.dynamicLoad);
    ui->chk_keepRate->setChecked(load.keepRatio);
    ui->chk_keepX->setChecked(load.fixWidth);
    ui->chk_keepY->setChecked(load.fixHeight);
    ui->edit_sizeX->setValue(load.size.x());
    ui->edit_sizeY->setValue(load.size.y());
    ui->edit_fixCenterX->setValue(load.center.x());
    ui->edit_fixCenterY->setValue(load.center.y());
    const bool entered = load.anchor == kAnchorEnteredCentre;
    ui->chk_fixCenterPos->setChecked(entered);
    // The cast is valid only up to the last grid point. For the entered centre, or a number beyond
    // the grid, the anchor control keeps its previous point.
    if (!entered && load.anchor <= kAnchorBottomRight)
        ui->anchor_fixPos->setAnchor(AnchorType(load.anchor));
    // Brings the enabled states in line with the boxes just set; this one handler reaches all the
    // others.
    on_chk_dynLoad_clicked();
}

void VectorWidget::read()
{
    DyLoad& load = m_record.dyload;
    m_record.fileName = ui->edit_vectorPath->text().toStdWString();
    load.autoFit = ui->chk_autoCon->isChecked();
    load.dynamicLoad = ui->chk_dynLoad->isChecked();
    load.keepRatio = ui->chk_keepRate->isChecked();
    load.fixWidth = ui->chk_keepX->isChecked();
    load.fixHeight = ui->chk_keepY->isChecked();
    load.size = PointF2d(ui->edit_sizeX->value(), ui->edit_sizeY->value());
    // One number holds both choices: 9 means the entered centre, anything read from the control is
    // a grid point. The centre is stored only in the first case, so with a grid point the record
    // keeps the last centre entered.
    if (ui->chk_fixCenterPos->isChecked()) {
        load.anchor = kAnchorEnteredCentre;
        load.center = PointF2d(ui->edit_fixCenterX->value(), ui->edit_fixCenterY->value());
    } else {
        load.anchor = uint8_t(ui->anchor_fixPos->anchor());
    }
}

void VectorWidget::on_btn_loadVector_clicked()
{
    DxfPreviewDialog dialog(this, QObject::tr("Open File"), QStringLiteral("VectorFile (*.dxf *.plt *.ai *.svg)"),
                            QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return;
    ui->edit_vectorPath->setText(files.first());
    // Only the file name is taken over here; the other options go to the object as m_record last
    // held them.
    m_record.fileName = files.first().toStdWString();
    if (m_object)
        m_object->loadVectorFile(m_record);
}

void VectorWidget::on_chk_dynLoad_clicked()
{
    const bool dynamic = ui->chk_dynLoad->isChecked();
    // These options count only for dynamic loading. Their check marks stay when it is switched
    // off, so they are back when it is switched on again.
    for (QWidget* w :
         std::initializer_list<QWidget*> {ui->chk_keepRate, ui->chk_keepX, ui->chk_keepY, ui->chk_fixCenterPos})
        w->setEnabled(dynamic);
    // Runs after the loop above, which enables the ratio box regardless of the sizes; this handler
    // disables it again when both are fixed.
    on_chk_keepX_clicked();
    on_chk_keepY_clicked();
    on_chk_fixCenterPos_clicked();
}

void VectorWidget::on_chk_keepX_clicked()
{
    const bool dynamic = ui->chk_dynLoad->isChecked();
    ui->edit_sizeX->setEnabled(dynamic && ui->chk_keepX->isChecked());
    // Both sizes fixed leave no ratio to keep.
    if (ui->chk_keepX->isChecked() && ui->chk_keepY->isChecked()) {
        // The mark is removed as well as disabled, so read stores keepRatio as false. Releasing
        // one size enables the box again but does not restore the mark.
        ui->chk_keepRate->setChecked(false);
        ui->chk_keepRate->setEnabled(false);
    } else {
        ui->chk_keepRate->setEnabled(dynamic);
    }
}

void VectorWidget::on_chk_keepY_clicked()
{
    ui->edit_sizeY->setEnabled(ui->chk_dynLoad->isChecked() && ui->chk_keepY->isChecked());
    // The ratio box depends on both sizes, and the rule for it lives in the width handler, so a
    // click on the height goes through there too.
    on_chk_keepX_clicked();
}

void VectorWidget::on_chk_fixCenterPos_clicked()
{
    // With dynamic loading on, either the centre fields or the anchor group is enabled, never
    // both; with it off, neither is.
    const bool dynamic = ui->chk_dynLoad->isChecked();
    const bool entered = dynamic && ui->chk_fixCenterPos->isChecked();
    ui->edit_fixCenterX->setEnabled(entered);
    ui->edit_fixCenterY->setEnabled(entered);
    ui->gBox_fixPos->setEnabled(dynamic && !ui->chk_fixCenterPos->isChecked());
}
