/*
 * Edits a whole array record, rectangular or circular, through one form. setParam stores a record
 * and refresh copies it into the widgets; on_btn_ok_clicked makes the opposite trip, so a new
 * field needs a line in both. Until OK the record stays as it was set, whatever the user changes.
 * Switching between the two kinds only turns the page, and the values of both kinds are saved
 * whichever is chosen.
 */
#include "ArrayDialog.h"
#include "ui_ArrayDialog.h"

#include "core/context/AppContext.h"
#include "core/utils/Theme.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// The eight orders of a rectangular array: bit 0 starts right, bit 1 starts at the bottom, bit 2
// runs along columns first.
const char* const kDirectionPictures[8] = {
    "arraydir_hor_lefttop.png",     "arraydir_hor_righttop.png",    "arraydir_hor_leftbottom.png",
    "arraydir_hor_rightbottom.png", "arraydir_ver_lefttop.png",     "arraydir_ver_righttop.png",
    "arraydir_ver_leftbottom.png",  "arraydir_ver_rightbottom.png",
};
// Parts the order bits from the other flags in the same byte. The selector's values 0 to 7 go into
// the flags unshifted, so these three must stay the lowest bits.
constexpr uint8_t kDirectionBits = ArrayParam::kStartRight | ArrayParam::kStartBottom | ArrayParam::kVertical;

// Brings a count edit back to a whole number within [low, high] while the user types.
void clampCount(CNumberDoubleEdit* edit, int low, int high)
{
    // Keeps the edit from signalling its own correction while the text is rewritten.
    const QSignalBlocker block(edit);
    // The fraction is dropped before the limits apply: with 1 and 255, 12.7 becomes 12, 0.4
    // becomes 0 and then 1, and 300 becomes 255.
    const int value = std::clamp(static_cast<int>(std::trunc(edit->value())), low, high);
    edit->setText(QString::number(value));
}

// Cuts the fraction rather than rounding, so 12.9 counts as 12. The form's upper limit of 1000
// fits well within 16 bits.
uint16_t countOf(const CNumberDoubleEdit* edit)
{
    return static_cast<uint16_t>(std::trunc(edit->value()));
}

} // namespace

ArrayDialog::ArrayDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::ArrayDialog)
{
    ui->setupUi(this);
    initStyle();

    ui->edit_rect_horCount->setRange(1, 1000, 0);
    ui->edit_rect_verCount->setRange(1, 1000, 0);
    ui->edit_rect_horSpace->setRange(0, 1000, 2);
    ui->edit_rect_verSpace->setRange(0, 1000, 2);
    ui->edit_circle_count->setRange(1, 1000, 0);
    ui->edit_circle_radius->setRange(1, 1000, 2);
    ui->edit_circle_startAngle->setRange(0, 360, 2);
    ui->edit_circle_angleSpace->setRange(0, 360, 2);

    // The loop value is both picture index and stored flag bits: 5 is 4 + 1, column first from the
    // right, and shows arraydir_ver_righttop.png.
    for (int value = 0; value < 8; ++value)
        ui->tool_rect_direction->addItem(QIcon(ostrivane::Theme_ImagePath(QLatin1String(kDirectionPictures[value]))),
                                         value);
    ui->tool_rect_direction->rebuildMenu();
    ui->tool_rect_dual->addImage(ostrivane::Theme_ImagePath(QStringLiteral("arraydir_single.png")), false);
    ui->tool_rect_dual->addImage(ostrivane::Theme_ImagePath(QStringLiteral("arraydir_dual.png")), true);
    ui->tool_circle_direction->addImage(ostrivane::Theme_ImagePath(QStringLiteral("array_circle_clockwise.ico")), true);
    ui->tool_circle_direction->addImage(ostrivane::Theme_ImagePath(QStringLiteral("array_circle_unclockwise.ico")),
                                        false);

    // clicked comes from the user and not from setChecked, so showType can set the buttons without
    // calling this slot back.
    connect(ui->radio_rect, &QRadioButton::clicked, this, &ArrayDialog::slot_typeChanged);
    connect(ui->radio_circle, &QRadioButton::clicked, this, &ArrayDialog::slot_typeChanged);
    ui->check_disableSerialModify->setVisible(true);
    // Comes after the selectors are filled, because it picks their current entries by value.
    refresh();

    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &ArrayDialog::onNotifyLanguage);
}

ArrayDialog::~ArrayDialog() = default;

void ArrayDialog::setSerialLockHidden(bool hidden)
{
    // A hidden box is still filled by refresh and read at OK, so the record's setting passes
    // through unchanged.
    ui->check_disableSerialModify->setHidden(hidden);
}

void ArrayDialog::setParam(ArrayParam param)
{
    m_param = std::move(param);
    refresh();
}

// Copies the record into the form. check_InnerArray is left alone, since its state is not part of
// the record.
void ArrayDialog::refresh()
{
    // A group that can't be checked has no on/off state to show; OK then always stores the array
    // as enabled.
    if (ui->group_enable->isCheckable())
        ui->group_enable->setChecked(m_param.enable != 0);
    showType(m_param.type);
    ui->check_disableSerialModify->setChecked(m_param.disableSerialModify);
    ui->edit_rect_horCount->setValue(m_param.horCount);
    ui->edit_rect_horSpace->setValue(m_param.horSpace);
    ui->edit_rect_verCount->setValue(m_param.verCount);
    ui->edit_rect_verSpace->setValue(m_param.verSpace);
    ui->radio_rect_center->setChecked(m_param.spaceByCenter());
    ui->radio_rect_space->setChecked(!m_param.spaceByCenter());
    // Masked because the selector knows only the values 0 to 7; a dual or spacing flag left in
    // would match no entry.
    ui->tool_rect_direction->setCurrentValue(int(m_param.flags & kDirectionBits));
    ui->tool_rect_dual->setCurrentValue(m_param.dual());
    ui->edit_circle_count->setValue(m_param.circleCount);
    ui->edit_circle_radius->setValue(m_param.radius);
    ui->edit_circle_startAngle->setValue(m_param.startAngle);
    ui->edit_circle_angleSpace->setValue(m_param.angleSpace);
    ui->tool_circle_direction->setCurrentValue(m_param.clockwise);
}

// Checks the button and shows the page of the record's type; an unknown type checks neither and
// keeps the page. The two buttons share a group, so they are unchecked with exclusivity off.
void ArrayDialog::showType(int type)
{
    // Qt refuses to uncheck the checked button of an exclusive group, so with exclusivity on, an
    // unknown type would leave the old choice standing.
    const bool exclusive = ui->radio_rect->autoExclusive();
    ui->radio_rect->setAutoExclusive(false);
    ui->radio_circle->setAutoExclusive(false);
    ui->radio_rect->setChecked(type == 0);
    ui->radio_circle->setChecked(type == 1);
    ui->radio_rect->setAutoExclusive(exclusive);
    ui->radio_circle->setAutoExclusive(exclusive);
    if (type == 0)
        ui->stackedWidget->setCurrentWidget(ui->page_rect);
    else if (type == 1)
        ui->stackedWidget->setCurrentWidget(ui->page_circle);
}

int ArrayDialog::exec()
{
    // Must be armed first, as exec() returns only once the dialog is closed.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void ArrayDialog::on_btn_ok_clicked()
{
    m_param.enable = ui->group_enable->isCheckable() ? (ui->group_enable->isChecked() ? 1 : 0) : 1;
    // With neither button checked, as after an unknown type, the record is saved as rectangular.
    m_param.type = ui->radio_circle->isChecked() ? 1 : 0;
    m_param.disableSerialModify = ui->check_disableSerialModify->isChecked();
    m_param.horCount = countOf(ui->edit_rect_horCount);
    m_param.horSpace = ui->edit_rect_horSpace->value();
    m_param.verCount = countOf(ui->edit_rect_verCount);
    m_param.verSpace = ui->edit_rect_verSpace->value();
    m_param.setFlag(ArrayParam::kSpaceByCenter, ui->radio_rect_center->isChecked());
    const uint8_t direction = uint8_t(ui->tool_rect_direction->currentValue().toInt()) & kDirectionBits;
    // Clears the three order bits before setting the new ones, so the other flags survive. Without
    // the clearing, going from 5 to 2 would give 7.
    m_param.flags = uint8_t((m_param.flags & ~kDirectionBits) | direction);
    m_param.setFlag(ArrayParam::kDual, ui->tool_rect_dual->currentValue().toBool());
    m_param.circleCount = countOf(ui->edit_circle_count);
    m_param.radius = ui->edit_circle_radius->value();
    m_param.startAngle = ui->edit_circle_startAngle->value();
    m_param.angleSpace = ui->edit_circle_angleSpace->value();
    m_param.clockwise = ui->tool_circle_direction->currentValue().toBool();
    // Kept beside the record in a member of its own, and updated only on OK.
    m_inner = ui->check_InnerArray->isChecked();
    accept();
}

void ArrayDialog::on_btn_cancel_clicked()
{
    // The record keeps its values, but the form isn't put back; setParam does that.
    reject();
}

// Any sender other than the circle button, including none on a direct call, selects the
// rectangular page.
void ArrayDialog::slot_typeChanged()
{
    // Only the form follows; the record changes at OK.
    showType(sender() == ui->radio_circle ? 1 : 0);
}

void ArrayDialog::on_edit_rect_horCount_textEdited(const QString&)
{
    clampCount(ui->edit_rect_horCount, 1, 255);
}

void ArrayDialog::on_edit_rect_verCount_textEdited(const QString&)
{
    clampCount(ui->edit_rect_verCount, 1, 255);
}

// Wired by setupUi through the slot's name, like the two handlers above, and runs on each edit of
// the text.
void ArrayDialog::on_edit_circle_count_textEdited(const QString&)
{
    clampCount(ui->edit_circle_count, 1, 1000);
}

void ArrayDialog::onNotifyLanguage()
{
    ui->retranslateUi(this);
}
