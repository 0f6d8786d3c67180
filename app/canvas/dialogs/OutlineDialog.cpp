/*
 * Keeps a spin box, a slider and m_offset in step while the user picks an offset, and holds the
 * corner and side choices. A change in either control updates the other with its signals blocked,
 * so it does not bounce back. The corner buttons and the remembered setting both go through
 * selectCorner, while the side boxes are saved when contourMode is read.
 */
#include "OutlineDialog.h"
#include "ui_OutlineDialog.h"

#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

const QString kGroup = QStringLiteral("OutlineDialog");
const QString kCornerKey = QStringLiteral("CornerType");

} // namespace

OutlineDialog::OutlineDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::OutlineDialog)
{
    ui->setupUi(this);
    ui->IsRetain->hide();
    setWindowTitle(tr("内外轮廓"));
    const std::pair<QPushButton*, const char*> corners[] = {
        {ui->pushButton_StraightCorner, "cornertype_straight.png"},
        {ui->pushButton_RoundCorner, "cornertype_round.png"},
        {ui->pushButton_ObliqueCorner, "cornertype_oblique.png"},
    };
    for (const auto& [button, picture] : corners) {
        button->setContentsMargins(5, 5, 5, 5);
        button->setIcon(QIcon(ostrivane::Theme_ImagePath(QLatin1String(picture))));
        const QSize size = button->minimumSize();
        // The icon leaves 5 pixels on each side but is at least 16: a minimum width of 40 gives
        // 30, and an unset minimum of 0 gives 16.
        button->setIconSize(QSize(std::max(16, size.width() - 10), std::max(16, size.height() - 10)));
    }
    selectCorner(ostrivane::UiCache_GetInt(kGroup, kCornerKey, 0));
    ui->checkBox_Outside->setChecked(ostrivane::UiCache_GetInt(kGroup, QStringLiteral("Outside"), 1) != 0);
    ui->checkBox_Inside->setChecked(ostrivane::UiCache_GetInt(kGroup, QStringLiteral("Inside"), 1) != 0);
}

OutlineDialog::~OutlineDialog() = default;

void OutlineDialog::setOffsetRange(double min, double max, int steps)
{
    // An empty or reversed range, or a step count that would divide by zero, leaves the controls
    // as they were.
    if (!(max > min) || steps <= 0)
        return;
    const QSignalBlocker blockSpin(ui->offsetDistance);
    const QSignalBlocker blockSlider(ui->slider);
    ui->offsetDistance->setValue(0);
    ui->slider->setValue(0);
    ui->offsetDistance->setRange(min, max);
    ui->offsetDistance->setSingleStep((max - min) / steps);
    const int low = static_cast<int>(min * 100), high = static_cast<int>(max * 100);
    ui->slider->setRange(low, high);
    ui->slider->setSingleStep((high - low) / steps);
    // The controls show what OK will use, so that the dialog can be confirmed as it opens.
    ui->offsetDistance->setValue(double(m_offset));
    // Read back after setRange and setValue, because the spin box clamps: a held 1 mm in a range
    // of 2 to 10 becomes 2.
    m_offset = static_cast<float>(ui->offsetDistance->value());
    ui->slider->setValue(static_cast<int>(std::lround(ui->offsetDistance->value() * 100)));
}

int OutlineDialog::contourMode() const
{
    const int mode = (ui->checkBox_Outside->isChecked() ? 1 : 0) | (ui->checkBox_Inside->isChecked() ? 2 : 0);
    ostrivane::UiCache_SetInt(kGroup, QStringLiteral("Outside"), mode & 1);
    ostrivane::UiCache_SetInt(kGroup, QStringLiteral("Inside"), (mode >> 1) & 1);
    return mode;
}

// The button tests accept values outside 0 to 2, as a stored setting may hold them: 7 checks the
// oblique button and is then clamped to 2. The cache is written only when the type differs from
// m_cornerType.
void OutlineDialog::selectCorner(int type)
{
    ui->pushButton_StraightCorner->setChecked(type <= 0);
    ui->pushButton_RoundCorner->setChecked(type == 1);
    ui->pushButton_ObliqueCorner->setChecked(type >= 2);
    type = std::clamp(type, 0, 2);
    if (type != m_cornerType) {
        m_cornerType = type;
        ostrivane::UiCache_SetInt(kGroup, kCornerKey, type);
    }
}

void OutlineDialog::on_offsetDistance_valueChanged(double value)
{
    {
        const QSignalBlocker block(ui->slider);
        // Rounding matters: 1.15 * 100 falls just below 115 in binary, and a plain cast would give
        // 114.
        ui->slider->setValue(static_cast<int>(std::lround(value * 100)));
    }
    m_offset = static_cast<float>(value);
}

void OutlineDialog::on_slider_valueChanged(int value)
{
    m_offset = static_cast<float>(value / 100.0);
    const QSignalBlocker block(ui->offsetDistance);
    ui->offsetDistance->setValue(value / 100.0);
}

void OutlineDialog::on_pushButton_StraightCorner_clicked()
{
    selectCorner(0);
}

void OutlineDialog::on_pushButton_RoundCorner_clicked()
{
    selectCorner(1);
}

void OutlineDialog::on_pushButton_ObliqueCorner_clicked()
{
    selectCorner(2);
}

int OutlineDialog::exec()
{
    // Armed before the modal loop because CDialog::exec blocks; the answer clicks a button, so it
    // takes the same path as the user.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->pbOk->click() : ui->pbClose->click(); });
    return CDialog::exec();
}

void OutlineDialog::on_pbOk_clicked()
{
    accept();
}

void OutlineDialog::on_pbClose_clicked()
{
    close();
}
