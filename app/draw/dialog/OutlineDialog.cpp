/*
 * Asks for a contour's offset distance, its sides and its corner style. The two side boxes start
 * from the UI cache, while the distance and corner start from fixed values. After the dialog
 * closes, the caller reads the result through the accessors, and contourMode also saves the sides
 * for the next opening.
 */
#include "draw/dialog/OutlineDialog.h"
#include "ui_OutlineDialog.h"

#include "Utils/IniFiles.h"
#include "customUi/DialogAnswerHook.h"

#include <cmath>

namespace {

const QString kGroup = QStringLiteral("OutlineDialog");
constexpr double kStartOffset = 1.0; // mm: what the dialog shows and holds when it opens

} // namespace

OutlineDialog::OutlineDialog(bool textMode, QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString()), ui(new Ui::OutlineDialog), m_textMode(textMode)
{
    ui->setupUi(this);
    ui->offsetDistance->setValue(kStartOffset);
    // Both sides are on when the cache has no entry yet.
    ui->checkBox_Outside->setChecked(ostrivane::UiCache_GetInt(kGroup, QStringLiteral("Outside"), 1) != 0);
    ui->checkBox_Inside->setChecked(ostrivane::UiCache_GetInt(kGroup, QStringLiteral("Inside"), 1) != 0);
    connect(ui->pushButton_StraightCorner, &QPushButton::clicked, this, [this] { selectCorner(0); });
    connect(ui->pushButton_RoundCorner, &QPushButton::clicked, this, [this] { selectCorner(1); });
    connect(ui->pushButton_ObliqueCorner, &QPushButton::clicked, this, [this] { selectCorner(2); });
    selectCorner(0);
}

OutlineDialog::~OutlineDialog() = default;

void OutlineDialog::setOffsetRange(double min, double max, int steps)
{
    // Written as a negation so that a NaN limit is refused along with an empty or reversed range.
    if (!(max > min) || steps <= 0)
        return;
    const double shown = ui->offsetDistance->value();
    ui->offsetDistance->setRange(min, max);
    // A range of 0 to 10 in 100 steps moves by 0.1 per click.
    ui->offsetDistance->setSingleStep((max - min) / steps);
    ui->offsetDistance->setValue(shown);
}

float OutlineDialog::offset() const
{
    return static_cast<float>(ui->offsetDistance->value());
}

int OutlineDialog::contourMode() const
{
    // Bit 1 is outside and bit 2 inside, so both give 3 and neither gives 0. Inside alone gives 2,
    // which caches Outside as 0 and Inside as 1.
    const int mode = (ui->checkBox_Outside->isChecked() ? 1 : 0) | (ui->checkBox_Inside->isChecked() ? 2 : 0);
    ostrivane::UiCache_SetInt(kGroup, QStringLiteral("Outside"), mode & 1);
    ostrivane::UiCache_SetInt(kGroup, QStringLiteral("Inside"), (mode >> 1) & 1);
    return mode;
}

void OutlineDialog::selectCorner(int type)
{
    m_cornerType = type;
    // Sets all three buttons, so one stays checked even when a click has just toggled it off.
    ui->pushButton_StraightCorner->setChecked(type == 0);
    ui->pushButton_RoundCorner->setChecked(type == 1);
    ui->pushButton_ObliqueCorner->setChecked(type == 2);
}

int OutlineDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->pbOk->click() : ui->pbClose->click(); });
    return CDialog::exec();
}

void OutlineDialog::on_pbOk_clicked()
{
    accept();
}

void OutlineDialog::on_pbClose_clicked()
{
    reject();
}
