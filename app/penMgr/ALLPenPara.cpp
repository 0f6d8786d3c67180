/*
 * Shows one pen record as a form and writes finished edits straight back into it. updatePenData
 * copies in both directions: the constructor first fills the editors and only then connects them,
 * after which a finished edit or a changed box stores the whole form through slot_editPenData. The
 * record belongs to the caller and changes while the dialog is open, so OK and Close differ in the
 * dialog's result and not in undoing anything: Close leaves the edits already stored.
 */
#include "penMgr/ALLPenPara.h"
#include "ui_ALLPenPara.h"

#include "UiParam.h"

#include "doc/ColorMgr.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalBlocker>

namespace {

// The pen colour table; an index outside 0 to 31 shows colour 0.
QColor penColour(int index)
{
    static const ColorMgr palette;
    return palette.getColor(index < 0 || index > 31 ? 0 : index).toQColor();
}

} // namespace

ALLPenPara::ALLPenPara(QWidget* parent, ZurPenParam* pen, QSharedPointer<DocScene> scene)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , m_pen(pen)
    , m_scene(std::move(scene))
    , m_penArray(kPenCount)
    , ui(new Ui::ALLPenPara)
{
    // setupUi also connects the slots named after a widget and its signal, such as
    // on_btn_OK_clicked, so renaming the widget or the slot breaks the link without a compile
    // error.
    ui->setupUi(this);
    initStyle();
    // The fill comes before the connections below, so that showing the record stores nothing.
    updatePenData(false);

    // The reset, default-management and document-default actions and these fields are not offered.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->btn_reset, ui->btn_defaultMgr, ui->btn_setAsDefaultPen, ui->chk_vectorDot, ui->chk_jitter,
             ui->label_jumpMaxDelay, ui->lineEdit_jumpMaxDelay, ui->label_3, ui->label_jumpMaxDist,
             ui->lineEdit_jumpMaxDist, ui->label_4, ui->label_openingLag, ui->lineEdit_openingLag, ui->label_11,
             ui->lineEdit_effectWaitTime})
        w->hide();

    // The hidden edits are connected and stored as well. They hold the values loaded from the
    // record, so a store writes these back.
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{
             ui->lineEdit_penName, ui->lineEdit_markNum, ui->lineEdit_speed, ui->lineEdit_power,
             ui->lineEdit_current, ui->lineEdit_frequency, ui->lineEdit_mopaPulseWidth, ui->lineEdit_QPulseWidth,
             ui->lineEdit_openDelay, ui->lineEdit_offDelay, ui->lineEdit_endDelay, ui->lineEdit_cornerDelay,
             ui->lineEdit_jumpSpeed, ui->lineEdit_jumpMinDelay, ui->lineEdit_jumpMaxDelay, ui->lineEdit_jumpMaxDist,
             ui->lineEdit_perPointPulses, ui->lineEdit_circleDiameter, ui->lineEdit_space, ui->lineEdit_openingLag,
             ui->lineEdit_dotTime, ui->lineEdit_effectWaitTime})
        connect(edit, &QLineEdit::editingFinished, this, &ALLPenPara::slot_editPenData);
    // clicked comes only from the user, unlike the stateChanged signal of the pen switch, which
    // setChecked emits too.
    connect(ui->chk_vectorDot, &QGroupBox::clicked, this, &ALLPenPara::slot_editPenData);
    connect(ui->chk_jitter, &QGroupBox::clicked, this, &ALLPenPara::slot_editPenData);
    connect(ui->chk_penSwitch, &QCheckBox::stateChanged, this, &ALLPenPara::slot_editPenData);
}

ALLPenPara::~ALLPenPara()
{
    // The edits outlive the form object and report a last focus change while they are torn down.
    const auto children = findChildren<QObject*>();
    // ui goes as soon as this body ends, the child widgets only later in the base destructor, so
    // the slots must be cut off here.
    for (QObject* child : children)
        disconnect(child, nullptr, this, nullptr);
}

void ALLPenPara::retranslate()
{
    ui->retranslateUi(this);
}

void ALLPenPara::updatePenData(bool toRecord)
{
    ZurPenParam& p = *m_pen;
    // Each store takes the whole form, so an edit to one field also rewrites the others from their
    // editors.
    if (toRecord) {
        p.setName(ui->lineEdit_penName->text().toUtf8().toStdString());
        p.bEnable = ui->chk_penSwitch->isChecked();
        p.markCount = ui->lineEdit_markNum->value();
        p.runSpeed = float(ui->lineEdit_speed->value());
        p.laserPower = ui->lineEdit_power->value();
        p.current = float(ui->lineEdit_current->value());
        p.laserFreq = float(ui->lineEdit_frequency->value());
        p.mopaPulse = ui->lineEdit_mopaPulseWidth->value();
        p.pulseWidth = float(ui->lineEdit_QPulseWidth->value());
        p.openDelay = ui->lineEdit_openDelay->value();
        p.shutDelay = ui->lineEdit_offDelay->value();
        p.endDelay = ui->lineEdit_endDelay->value();
        p.cornerDelay = ui->lineEdit_cornerDelay->value();
        p.jumpSpeed = float(ui->lineEdit_jumpSpeed->value());
        p.jumpMinDelay = ui->lineEdit_jumpMinDelay->value();
        p.jumpMaxDelay = ui->lineEdit_jumpMaxDelay->value();
        p.jumpMaxDist = float(ui->lineEdit_jumpMaxDist->value());
        p.bVectorDot = ui->chk_vectorDot->isChecked();
        p.pointPulses = ui->lineEdit_perPointPulses->value();
        p.bJitter = ui->chk_jitter->isChecked();
        p.jitterDiameter = float(ui->lineEdit_circleDiameter->value());
        p.jitterSpace = float(ui->lineEdit_space->value());
        p.openBehind = ui->lineEdit_openingLag->value();
        p.pointTime = ui->lineEdit_dotTime->value();
        p.effectWaitTime = int(ui->lineEdit_effectWaitTime->value());
        return;
    }

    // Showing the record must not write it back through the check box's signal.
    const QSignalBlocker blockSwitch(ui->chk_penSwitch);
    ui->lineEdit_penID->setValue(p.penId);
    // penName is read up to its terminator or kPenNameBytes, whichever comes first, so a name that
    // fills the buffer is not read past its end.
    ui->lineEdit_penName->setText(QString::fromUtf8(p.penName, int(qstrnlen(p.penName, kPenNameBytes))));
    ui->chk_penSwitch->setChecked(p.bEnable);

    const auto colours = UiParam::get().penColor;
    // The test for a negative id comes first because the cast to size_t would turn -1 into a huge
    // number. An id without an entry in the table gets colour 0.
    const int colourIndex = p.penId >= 0 && size_t(p.penId) < colours.size() ? colours[size_t(p.penId)] : 0;
    ui->label_penColorValue->setStyleSheet(QStringLiteral("background-color:") + penColour(colourIndex).name());

    ui->lineEdit_markNum->setValue(p.markCount);
    // The cast drops the fraction, so 1500.7 is shown as 1500; the jump speed below is treated
    // alike.
    ui->lineEdit_speed->setValue(int(p.runSpeed));
    ui->lineEdit_power->setValue(p.laserPower);
    ui->lineEdit_current->setValue(p.current);
    ui->lineEdit_frequency->setValue(p.laserFreq);
    ui->lineEdit_mopaPulseWidth->setValue(p.mopaPulse);
    ui->lineEdit_QPulseWidth->setValue(p.pulseWidth);
    ui->lineEdit_openDelay->setValue(p.openDelay);
    ui->lineEdit_offDelay->setValue(p.shutDelay);
    ui->lineEdit_endDelay->setValue(p.endDelay);
    ui->lineEdit_cornerDelay->setValue(p.cornerDelay);
    ui->lineEdit_jumpSpeed->setValue(int(p.jumpSpeed));
    ui->lineEdit_jumpMinDelay->setValue(p.jumpMinDelay);
    ui->lineEdit_jumpMaxDelay->setValue(p.jumpMaxDelay);
    ui->lineEdit_jumpMaxDist->setValue(p.jumpMaxDist);
    ui->chk_vectorDot->setChecked(p.bVectorDot);
    ui->lineEdit_perPointPulses->setValue(p.pointPulses);
    ui->chk_jitter->setChecked(p.bJitter);
    ui->lineEdit_circleDiameter->setValue(p.jitterDiameter);
    ui->lineEdit_space->setValue(p.jitterSpace);
    ui->lineEdit_openingLag->setValue(p.openBehind);
    ui->lineEdit_dotTime->setValue(p.pointTime);
    ui->lineEdit_effectWaitTime->setValue(p.effectWaitTime);
}

void ALLPenPara::slot_editPenData()
{
    updatePenData(true);
}

void ALLPenPara::on_lineEdit_markNum_textEdited(const QString&)
{
    // Typing is held to 1 to 999: empty or non-numeric text reads as 0 and becomes 1, and 1000
    // becomes 999. The blocker keeps setText from announcing the correction as another change.
    bool ok = false;
    int n = ui->lineEdit_markNum->text().toInt(&ok);
    if (!ok)
        n = 0;
    const QSignalBlocker block(ui->lineEdit_markNum);
    ui->lineEdit_markNum->setText(QString::number(n <= 0 ? 1 : (n >= 1000 ? 999 : n)));
}

// The store runs before accept, so the caller finds the last edit in the record when exec returns.
void ALLPenPara::on_btn_OK_clicked()
{
    // An edit still being typed when OK is pressed counts as finished.
    if (const auto* edit = qobject_cast<QLineEdit*>(focusWidget()); edit && edit->isModified())
        updatePenData(true);
    accept();
}

void ALLPenPara::on_btn_Close_clicked()
{
    reject();
}
