#include "ALLPenPara.h"
#include "ui_ALLPenPara.h"

#include "PenDisplay.h"
#include "canvas/scene/DocScene.h"
#include "core/settings/UiParam.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CNumberIntEdit.h"

#include "param/PenRanges.h"
#include "zurDI/ZurDoc.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <utility>

namespace {

// The decimals of the dialog's decimal edits.
constexpr int kDecimals = 3;
// The width of the general group's fields in the form.
constexpr int kFieldWidth = 80;

} // namespace

ALLPenPara::ALLPenPara(QWidget* parent, ZurPenParam* pen, QSharedPointer<DocScene> scene)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , m_pen(pen)
    , m_scene(std::move(scene))
    , m_penArray(kPenCount)
    , ui(new Ui::ALLPenPara)
{
    ui->setupUi(this);
    initStyle();
    // The ranges of the pen window's editors for the same fields, so that nothing is kept here that
    // the pen window or the marking panel would show otherwise. The speed's follows the laser set.
    const std::pair<CNumberIntEdit*, const char*> wholeFields[]
        = {{ui->lineEdit_markNum, "markCount"},        {ui->lineEdit_power, "laserPower"},
           {ui->lineEdit_mopaPulseWidth, "mopaPulse"}, {ui->lineEdit_openDelay, "openDelay"},
           {ui->lineEdit_offDelay, "shutDelay"},       {ui->lineEdit_endDelay, "endDelay"},
           {ui->lineEdit_cornerDelay, "cornerDelay"}};
    for (const auto& [edit, key] : wholeFields) {
        const PenRanges::Range r = PenRanges::ofPenKey(key);
        edit->setRange(int(r.min), int(r.max));
    }
    const std::pair<CNumberDoubleEdit*, const char*> decimalFields[] = {{ui->lineEdit_current, "current"},
                                                                        {ui->lineEdit_frequency, "laserFreq"},
                                                                        {ui->lineEdit_QPulseWidth, "pulseWidth"}};
    for (const auto& [edit, key] : decimalFields) {
        const PenRanges::Range r = PenRanges::ofPenKey(key);
        edit->setRange(r.min, r.max, kDecimals);
    }
    setSpeedRange();
    // A group's minimum width in the form is a floor: as a widget's own minimum it would let the
    // layout squeeze the group, and cut its labels, below what they need in the language shown.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        if (group->minimumWidth() > 0)
            m_groupFloors.insert(group, group->minimumWidth());
    updatePenData(false);

    // The reset, default-management and document-default actions and these fields are not offered.
    for (QWidget* w : std::initializer_list<QWidget*> {
             ui->btn_reset, ui->btn_defaultMgr, ui->btn_setAsDefaultPen, ui->chk_vectorDot, ui->chk_jitter,
             ui->label_jumpMaxDelay, ui->lineEdit_jumpMaxDelay, ui->label_3, ui->label_jumpMaxDist,
             ui->lineEdit_jumpMaxDist, ui->label_4, ui->label_openingLag, ui->lineEdit_openingLag, ui->label_11,
             ui->lineEdit_effectWaitTime})
        w->hide();

    for (QLineEdit* edit : std::initializer_list<QLineEdit*> {
             ui->lineEdit_penName,        ui->lineEdit_markNum,        ui->lineEdit_speed,
             ui->lineEdit_power,          ui->lineEdit_current,        ui->lineEdit_frequency,
             ui->lineEdit_mopaPulseWidth, ui->lineEdit_QPulseWidth,    ui->lineEdit_openDelay,
             ui->lineEdit_offDelay,       ui->lineEdit_endDelay,       ui->lineEdit_cornerDelay,
             ui->lineEdit_jumpSpeed,      ui->lineEdit_jumpMinDelay,   ui->lineEdit_jumpMaxDelay,
             ui->lineEdit_jumpMaxDist,    ui->lineEdit_perPointPulses, ui->lineEdit_circleDiameter,
             ui->lineEdit_space,          ui->lineEdit_openingLag,     ui->lineEdit_dotTime,
             ui->lineEdit_effectWaitTime})
        connect(edit, &QLineEdit::editingFinished, this, &ALLPenPara::slot_editPenData);
    connect(ui->chk_vectorDot, &QGroupBox::clicked, this, &ALLPenPara::slot_editPenData);
    connect(ui->chk_jitter, &QGroupBox::clicked, this, &ALLPenPara::slot_editPenData);
    connect(ui->chk_penSwitch, &QCheckBox::stateChanged, this, &ALLPenPara::slot_editPenData);
    fitToTexts(); // without the fields not offered
}

ALLPenPara::~ALLPenPara()
{
    // The edits outlive the form object and report a last focus change while they are torn down.
    const auto children = findChildren<QObject*>();
    for (QObject* child : children)
        disconnect(child, nullptr, this, nullptr);
}

void ALLPenPara::setLaserSet(const ZurLaserSet& set)
{
    m_laserSet = set;
    setSpeedRange();
    updatePenData(false);
}

void ALLPenPara::setSpeedRange()
{
    const PenRanges::Range r = pendisplay::speedRange(m_laserSet);
    ui->lineEdit_speed->setRange(int(r.min), int(r.max));
}

void ALLPenPara::retranslate()
{
    ui->retranslateUi(this);
    fitToTexts();
}

void ALLPenPara::fitToTexts()
{
    ensurePolished();
    // The name field shows the whole name (at least its form width).
    QLineEdit* name = ui->lineEdit_penName;
    QStyleOptionFrame option;
    option.initFrom(name);
    option.lineWidth = name->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, name);
    const QMargins margins = name->textMargins();
    // 2: the edit's own margin on either side of its text.
    const QSize text(name->fontMetrics().horizontalAdvance(name->text()) + 2 * 2 + margins.left() + margins.right() + 1,
                     name->fontMetrics().height());
    const int nameWidth = name->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, name).width();
    name->setMinimumWidth(std::max(kFieldWidth, nameWidth));
    name->setMaximumWidth(std::max(kFieldWidth, nameWidth));
    for (auto group = m_groupFloors.constBegin(); group != m_groupFloors.constEnd(); ++group) {
        QGroupBox* box = group.key();
        box->setMinimumWidth(0);
        if (QLayout* layout = box->layout())
            layout->invalidate();
        box->setMinimumWidth(std::max(group.value(), box->minimumSizeHint().width()));
    }
}

bool ALLPenPara::changedSinceShown(const QObject* editor, double now)
{
    const auto shown = m_shown.constFind(editor);
    if (shown != m_shown.constEnd() && *shown == now)
        return false;
    m_shown.insert(editor, now);
    return true;
}

template <typename Edit, typename Field> void ALLPenPara::takeEdited(Edit* edit, Field& field)
{
    const auto value = edit->value();
    if (changedSinceShown(edit, double(value)))
        field = static_cast<Field>(value); // an int field takes a decimal edit's value truncated
}

void ALLPenPara::updatePenData(bool toRecord)
{
    ZurPenParam& p = *m_pen;
    if (toRecord) {
        // Only what the user changed: writing back what an editor shows would round the field.
        const QString name = ui->lineEdit_penName->text();
        if (name != m_shownName) {
            p.setName(name.toUtf8().toStdString());
            m_shownName = name;
        }
        if (changedSinceShown(ui->chk_penSwitch, ui->chk_penSwitch->isChecked()))
            p.bEnable = ui->chk_penSwitch->isChecked();
        takeEdited(ui->lineEdit_markNum, p.markCount);
        takeEdited(ui->lineEdit_speed, p.runSpeed);
        takeEdited(ui->lineEdit_power, p.laserPower);
        takeEdited(ui->lineEdit_current, p.current);
        takeEdited(ui->lineEdit_frequency, p.laserFreq);
        takeEdited(ui->lineEdit_mopaPulseWidth, p.mopaPulse);
        takeEdited(ui->lineEdit_QPulseWidth, p.pulseWidth);
        takeEdited(ui->lineEdit_openDelay, p.openDelay);
        takeEdited(ui->lineEdit_offDelay, p.shutDelay);
        takeEdited(ui->lineEdit_endDelay, p.endDelay);
        takeEdited(ui->lineEdit_cornerDelay, p.cornerDelay);
        takeEdited(ui->lineEdit_jumpSpeed, p.jumpSpeed);
        takeEdited(ui->lineEdit_jumpMinDelay, p.jumpMinDelay);
        takeEdited(ui->lineEdit_jumpMaxDelay, p.jumpMaxDelay);
        takeEdited(ui->lineEdit_jumpMaxDist, p.jumpMaxDist);
        if (changedSinceShown(ui->chk_vectorDot, ui->chk_vectorDot->isChecked()))
            p.bVectorDot = ui->chk_vectorDot->isChecked();
        takeEdited(ui->lineEdit_perPointPulses, p.pointPulses);
        if (changedSinceShown(ui->chk_jitter, ui->chk_jitter->isChecked()))
            p.bJitter = ui->chk_jitter->isChecked();
        takeEdited(ui->lineEdit_circleDiameter, p.jitterDiameter);
        takeEdited(ui->lineEdit_space, p.jitterSpace);
        takeEdited(ui->lineEdit_openingLag, p.openBehind);
        takeEdited(ui->lineEdit_dotTime, p.pointTime);
        takeEdited(ui->lineEdit_effectWaitTime, p.effectWaitTime);
        return;
    }

    // Showing the record must not write it back through the check box's signal.
    const QSignalBlocker blockSwitch(ui->chk_penSwitch);
    ui->lineEdit_penID->setValue(p.penId);
    ui->lineEdit_penName->setText(pendisplay::penName(p));
    fitToTexts();
    ui->chk_penSwitch->setChecked(p.bEnable);

    // A pen number or colour index outside the tables shows colour 0.
    const int colourIndex = pendisplay::colourIndexOf(UiParam::get(), p.penId);
    ui->label_penColorValue->setStyleSheet(QStringLiteral("background-color:")
                                           + pendisplay::penColour(colourIndex).name());

    ui->lineEdit_markNum->setValue(p.markCount);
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
    rememberShown();
}

void ALLPenPara::rememberShown()
{
    m_shown.clear();
    m_shownName = ui->lineEdit_penName->text();
    for (const QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (const auto* number = qobject_cast<const CNumberIntEdit*>(edit))
            m_shown.insert(number, double(number->value()));
        else if (const auto* decimal = qobject_cast<const CNumberDoubleEdit*>(edit))
            m_shown.insert(decimal, decimal->value());
    }
    for (const QGroupBox* group : {ui->chk_vectorDot, ui->chk_jitter})
        m_shown.insert(group, group->isChecked());
    m_shown.insert(ui->chk_penSwitch, ui->chk_penSwitch->isChecked());
}

void ALLPenPara::slot_editPenData()
{
    updatePenData(true);
}

void ALLPenPara::on_lineEdit_markNum_textEdited(const QString& text)
{
    // A fraction being typed stays as typed, for the edit to round on confirm: rewriting "12." as a
    // whole number would run the digits after the point into it.
    if (text.contains(QLatin1Char('.')))
        return;
    bool ok = false;
    int n = ui->lineEdit_markNum->text().toInt(&ok);
    if (!ok)
        n = 0;
    const QSignalBlocker block(ui->lineEdit_markNum);
    ui->lineEdit_markNum->setText(QString::number(n <= 0 ? 1 : (n >= 1000 ? 999 : n)));
    // setText clears the typed-by-the-user flag that OK reads; the text is still the user's.
    ui->lineEdit_markNum->setModified(true);
}

void ALLPenPara::on_btn_OK_clicked()
{
    // A value still being typed counts as entered, also when OK is reached without the focus
    // leaving its edit (Enter on the default button, a shortcut). The check box and the checkable
    // groups write at once; only the edits can hold something unwritten.
    const auto edits = findChildren<QLineEdit*>();
    if (std::any_of(edits.begin(), edits.end(), [](const QLineEdit* e) { return e->isModified(); }))
        updatePenData(true);
    accept();
}

void ALLPenPara::on_btn_Close_clicked()
{
    reject();
}

void ALLPenPara::on_btn_reset_clicked()
{
    ZurPenParam& p = *m_pen;
    p.setName("Default");
    p.markCount = 1;
    p.runSpeed = 1000.0f;
    p.laserPower = 50;
    p.current = 1.0f;
    p.laserFreq = 200.0f;
    p.mopaPulse = 5;
    p.pulseWidth = 1.0f;
    p.openDelay = 100;
    p.shutDelay = 100;
    p.endDelay = 300;
    p.cornerDelay = 100;
    p.jumpSpeed = 400.0f;
    p.jumpMaxDelay = 500;
    p.jumpMinDelay = 100;
    p.jumpMaxDist = 20.0f;
    p.bVectorDot = false;
    p.pointPulses = 1;
    p.bJitter = false;
    p.jitterDiameter = 1.0f;
    p.jitterSpace = 0.5f;
    p.openBehind = 0;
    p.pointTime = 100;
    updatePenData(false);
}

void ALLPenPara::on_btn_defaultMgr_clicked()
{
}

void ALLPenPara::on_btn_setAsDefaultPen_clicked()
{
    updatePenData(true);
    const std::shared_ptr<ZurDoc> doc = m_scene ? m_scene->doc() : nullptr;
    if (!doc)
        return;
    doc->setDefaultPenId(penIndex());
    storeDefaultPen();
    CMessageBox::show(this, tr("save successful!"), CMessageBox::titleTip(), CMessageBox::Ok);
}

int ALLPenPara::penIndex() const
{
    const int id = m_pen->penId;
    return id >= 0 && id < kPenCount && size_t(id) < m_penArray.size() ? id : 0;
}

void ALLPenPara::storeDefaultPen()
{
    const std::shared_ptr<ZurDoc> doc = m_scene ? m_scene->doc() : nullptr;
    if (!doc || m_penArray.empty())
        return;
    m_penArray[size_t(penIndex())] = *m_pen;
    doc->setZurPenArray(m_penArray);
}
