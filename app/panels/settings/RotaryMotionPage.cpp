/*
 * Moves one rotary-move record between m_param and the form's controls, for all three attachment
 * pages. updateUI fills the controls and notes on each plain edit the text it left there;
 * updateParam reads the controls back and uses those notes to tell an edited field from an
 * untouched one. So updateUI must run after a record is handed in and before it is read back. Both
 * walk the same table from plainFields.
 */
#include "RotaryMotionPage.h"
#include "ui_RotaryMotionPage.h"

#include <QDebug>
#include <QSignalBlocker>

#include <cmath>

RotaryMotionPage::RotaryMotionPage(QWidget* parent, bool expansion)
    : CWidget(parent, Qt::WindowFlags(), QString())
    , ui(std::make_unique<Ui::RotaryMotionPage>())
    , m_expansion(expansion)
{
    ui->setupUi(this);
    // updateUI and updateParam use the row index, not the item data, as nProjectType. The order of
    // these two items therefore fixes the stored value: sideways is 0, upright is 1.
    ui->PlacementMode->addItem(tr("Swing sideways"), 0);
    ui->PlacementMode->addItem(tr("Swing upright"), 1);
    ui->SpeedInterpolationThreshold->setRange(1, 10, 0);
    if (expansion) {
        ui->leFiledAreSize_factor->setRange(1, 2000, 0);
        setAcceptDrops(true);
    } else {
        // All three pages share one form. The width controls mean nothing for the roller and the
        // clamp, and updateParam leaves the width in their records alone.
        for (QWidget* w :
             {static_cast<QWidget*>(ui->label_leFiledAreSize_factor), static_cast<QWidget*>(ui->leFiledAreSize_factor),
              static_cast<QWidget*>(ui->unit_leFiledAreSize_factor)})
            w->hide();
    }
}

RotaryMotionPage::~RotaryMotionPage() = default;

namespace {
// Name of the dynamic property through which updateUI tells updateParam what text it put in an
// edit.
constexpr char kShownText[] = "quorix_shownText";
}

// Pairs each edit with a pointer to its record member, so one entry serves both loading and
// saving. The flag picks the display: 1500.4 shows as "1500" when fixed, as "1500.4" otherwise.
std::vector<RotaryMotionPage::PlainField> RotaryMotionPage::plainFields() const
{
    return {{ui->JointAcceleration, &ZurRotMoveCtrlData::fAccSpeed, true},
            {ui->RollerMaxSpeed, &ZurRotMoveCtrlData::fSpeedMotor, false},
            {ui->RollerAcceleration, &ZurRotMoveCtrlData::fAccSpeedMotor, false},
            {ui->GalvanometerMaxSpeed, &ZurRotMoveCtrlData::fSpeedScan, false},
            {ui->GalvanometerAcceleration, &ZurRotMoveCtrlData::fAccSpeedScan, true},
            {ui->DeduplicationThreshold, &ZurRotMoveCtrlData::fSamePosFilter, false},
            {ui->SharpArcThreshold, &ZurRotMoveCtrlData::fSharpArcFilter, false}};
}

void RotaryMotionPage::updateUI()
{
    {
        const QSignalBlocker blocker(ui->PlacementMode);
        // A placement of 2 selects upright on the expansion page, but index -1, no selection, on
        // the other two.
        if (m_expansion)
            ui->PlacementMode->setCurrentIndex(m_param.nProjectType != 0 ? 1 : 0);
        else
            ui->PlacementMode->setCurrentIndex(
                m_param.nProjectType >= 0 && m_param.nProjectType < ui->PlacementMode->count() ? m_param.nProjectType
                                                                                               : -1);
    }
    for (const PlainField& f : plainFields()) {
        f.edit->setText(QString::number(double(m_param.*f.field), f.fixed ? 'f' : 'g', f.fixed ? 0 : 6));
        // Taken from the edit rather than from the formatted string, so that the later comparison
        // holds even if the edit altered the text, for example by cutting it to its maximum
        // length.
        f.edit->setProperty(kShownText, f.edit->text());
    }
    // Truncated toward zero first; a value that is no finite int shows as the range's bottom.
    const double step = std::trunc(double(m_param.fSpeedStep));
    // The bound comes before the cast because converting a double outside int's range is
    // undefined. A step of 2.9 shows as 2, a NaN as 1.
    ui->SpeedInterpolationThreshold->setValue(std::isfinite(step) && std::abs(step) < 1e9 ? int(step) : 1);
    ui->chk_Return->setChecked(m_param.bToZero);
    ui->chk_ChangePower->setChecked(m_param.bChangePower);
    if (m_expansion) {
        ui->leFiledAreSize_factor->setValue(double(m_param.workAreaWidth_WhirlHit));
        qDebug() << "present  rotMovePar.workAreaWidth_WhirlHit:  " << m_param.workAreaWidth_WhirlHit;
    }
}

void RotaryMotionPage::updateParam()
{
    m_param.nProjectType = ui->PlacementMode->currentIndex();
    // A field still showing what updateUI wrote keeps the record's value: the display rounds to
    // six digits, and reading the rounded text back would change a value nobody edited.
    for (const PlainField& f : plainFields()) {
        const QVariant shown = f.edit->property(kShownText);
        // Without a note, because updateUI has not run, the text is read in any case.
        if (!shown.isValid() || shown.toString() != f.edit->text())
            m_param.*f.field = f.edit->text().toFloat();
    }
    m_param.fSpeedStep = float(ui->SpeedInterpolationThreshold->value());
    m_param.bToZero = ui->chk_Return->isChecked();
    m_param.bChangePower = ui->chk_ChangePower->isChecked();
    if (m_expansion) {
        m_param.workAreaWidth_WhirlHit = float(ui->leFiledAreSize_factor->value());
        qDebug() << "rotMovePar.workAreaWidth_WhirlHit:  " << m_param.workAreaWidth_WhirlHit;
    }
    // These two have no control on the page: each read-back sets them, whatever the record held
    // before.
    m_param.bMarkToZero = true;
    m_param.bRedMarkToZero = true;
}

RollerWidget::RollerWidget(QWidget* parent)
    : RotaryMotionPage(parent, false)
{
    resize(452, 254);
}

ClampWidget::ClampWidget(QWidget* parent)
    : RotaryMotionPage(parent, false)
{
    resize(564, 288);
    // Relies on the base constructor having set up the form, which gives the page its layout.
    layout()->setContentsMargins(10, 10, 10, 10);
}

WhirlHitWidget::WhirlHitWidget(QWidget* parent)
    : RotaryMotionPage(parent, true)
{
}
