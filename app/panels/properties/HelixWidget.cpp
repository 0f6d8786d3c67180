/*
 * Moves a helix record between its object and the page's controls. fill goes from m_record to the
 * controls; applyToObject goes from the controls to m_record, from there to the object if
 * something differs, and then calls fill so that the page shows what was stored. A finished number
 * and a clicked radio button both arrive through on_edit.
 */
#include "HelixWidget.h"
#include "ui_HelixWidget.h"

#include "canvas/items/HelixObject.h"
#include "widgets/controls/CDoubleValidator.h"

#include <QSignalBlocker>

namespace {

// Compares field by field, with exact equality for the numbers. A field added to the page must be
// added here too, or a change to it alone would count as no change and never reach the object.
bool sameRecord(const DS_Helix& a, const DS_Helix& b)
{
    return a.distType == b.distType && a.dirType == b.dirType && a.minRadius == b.minRadius
           && a.minDistance == b.minDistance && a.maxDistance == b.maxDistance
           && a.distIncreasement == b.distIncreasement && a.outerRingCount == b.outerRingCount
           && a.innerRingCount == b.innerRingCount;
}

} // namespace

HelixWidget::HelixWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(std::make_unique<Ui::HelixWidget>())
{
    ui->setupUi(this);
    for (CNumberDoubleEdit* edit : {ui->edit_minRadius, ui->edit_minGap, ui->edit_maxGap, ui->edit_gapStep})
        edit->setRange(0.001, 9999, 2);
    // The ring counts are 8-bit fields: a larger count would be stored cut to its low byte. A
    // count typed up to the form's 9999 is taken and read as at most 255, so 300 gives 255.
    for (CNumberIntEdit* edit : {ui->edit_outCount, ui->edit_inCount}) {
        edit->setRange(0, 255);
        edit->setValidator(new CDoubleValidator(0, 9999, 0, edit));
    }
    // The fields start empty, as the form leaves them.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ui->edit_minRadius), static_cast<QLineEdit*>(ui->edit_minGap),
                            static_cast<QLineEdit*>(ui->edit_maxGap), static_cast<QLineEdit*>(ui->edit_gapStep),
                            static_cast<QLineEdit*>(ui->edit_outCount), static_cast<QLineEdit*>(ui->edit_inCount)})
        edit->clear();
    // Stays disabled until fill runs with a helix held.
    ui->widget_property->setEnabled(false);
    initStyle();
    // Each change applies at once: a number when its edit finishes, a mode or direction when chosen.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ui->edit_minRadius), static_cast<QLineEdit*>(ui->edit_minGap),
                            static_cast<QLineEdit*>(ui->edit_maxGap), static_cast<QLineEdit*>(ui->edit_gapStep),
                            static_cast<QLineEdit*>(ui->edit_outCount), static_cast<QLineEdit*>(ui->edit_inCount)})
        connect(edit, &QLineEdit::editingFinished, this, &HelixWidget::on_edit);
    for (QRadioButton* radio :
         {static_cast<QRadioButton*>(ui->radio_equal), static_cast<QRadioButton*>(ui->radio_scaleUp),
          static_cast<QRadioButton*>(ui->radio_scaleDown), ui->radio_insideToOut, ui->radio_outsideToIn})
        connect(radio, &QRadioButton::clicked, this, &HelixWidget::on_edit);
}

HelixWidget::~HelixWidget() = default;

void HelixWidget::on_edit()
{
    applyToObject();
}

void HelixWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    // Without a helix m_record keeps its last values; fill still shows them, but disabled.
    m_object.reset();
    if (QSharedPointer<HelixObject> helix = object.staticCast<HelixObject>()) {
        m_object = helix;
        m_record = helix->helixParam();
    }
    fill();
}

void HelixWidget::fill()
{
    // setChecked raises toggled even though it raises no clicked, so the radio buttons are
    // silenced until fill returns.
    const QSignalBlocker b1(ui->radio_equal);
    const QSignalBlocker b2(ui->radio_scaleUp);
    const QSignalBlocker b3(ui->radio_scaleDown);
    const QSignalBlocker b4(ui->radio_insideToOut);
    const QSignalBlocker b5(ui->radio_outsideToIn);
    ui->widget_property->setEnabled(!m_object.isNull());
    switch (int(m_record.distType)) {
    case 0:
        ui->radio_equal->setChecked(true);
        // With an equal pitch the smallest gap is the one gap there is, so the largest gap and the
        // step are locked. Their values stay in the record and are editable again in the other two
        // modes.
        ui->edit_maxGap->setEnabled(false);
        ui->edit_gapStep->setEnabled(false);
        break;
    case 1:
    case 2:
        (m_record.distType == 1 ? ui->radio_scaleUp : ui->radio_scaleDown)->setChecked(true);
        ui->edit_maxGap->setEnabled(true);
        ui->edit_gapStep->setEnabled(true);
        break;
    // A mode outside 0 to 2 leaves the radio buttons and the two fields as they were.
    default:
        break;
    }
    if (m_record.dirType == 1)
        ui->radio_outsideToIn->setChecked(true);
    else if (m_record.dirType == 0)
        ui->radio_insideToOut->setChecked(true);
    ui->edit_minRadius->setValue(m_record.minRadius);
    ui->edit_minGap->setValue(m_record.minDistance);
    ui->edit_maxGap->setValue(m_record.maxDistance);
    ui->edit_gapStep->setValue(m_record.distIncreasement);
    ui->edit_outCount->setValue(m_record.outerRingCount);
    ui->edit_inCount->setValue(m_record.innerRingCount);
}

void HelixWidget::applyToObject()
{
    if (!m_object)
        return;
    // Mode 0, equal pitch, also stands when no button is checked.
    int mode = 0;
    if (ui->radio_equal->isChecked())
        mode = 0;
    else if (ui->radio_scaleUp->isChecked())
        mode = 1;
    else if (ui->radio_scaleDown->isChecked())
        mode = 2;
    m_record.distType = static_cast<SpiralDistType>(mode);
    // Anything but a checked inside-to-out button counts as outside-to-in, so a page with neither
    // button checked gives 1.
    m_record.dirType = static_cast<SpiralDirType>(ui->radio_insideToOut->isChecked() ? 0 : 1);
    m_record.minRadius = ui->edit_minRadius->value();
    m_record.minDistance = ui->edit_minGap->value();
    m_record.maxDistance = ui->edit_maxGap->value();
    m_record.distIncreasement = ui->edit_gapStep->value();
    m_record.outerRingCount = static_cast<uint8_t>(ui->edit_outCount->value());
    m_record.innerRingCount = static_cast<uint8_t>(ui->edit_inCount->value());
    if (!sameRecord(m_record, m_object->helixParam()))
        m_object->setHelixParam(m_record);
    // Runs even when nothing was written: a ring count typed as 300 is replaced by 255 in its
    // field, and the gap fields are locked or opened for the mode just chosen.
    fill();
}
