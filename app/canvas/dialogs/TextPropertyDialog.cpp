/*
 * Copies a text record into form fields and back. setParam() stores the record and refresh() shows
 * it; applyForm() writes the fields into the same m_param, which OK leaves for getParam() and
 * Apply sends out by signal. The widgets hold the pending edits, so m_param changes only in
 * setParam() and applyForm().
 */
#include "TextPropertyDialog.h"
#include "ui_TextPropertyDialog.h"

#include "widgets/controls/DialogAnswerHook.h"

#include <algorithm>

namespace {

// Every path is laid on a circle that the library accepts; a radius of 0 would be refused.
constexpr double kMinRadius = 0.001;
// The italic slant the program always uses.
constexpr double kItalicAngle = 15.0;

} // namespace

TextPropertyDialog::TextPropertyDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::TextPropertyDialog>())
{
    ui->setupUi(this);
    initStyle();
    // The order is that of the fields in TextArrangeButtons. All seven have the same type, so two
    // swapped buttons would compile and show the wrong alignment.
    m_arrange = {ui->radio_arrange_hor,  ui->radio_arrange_ver, ui->radio_align_center, ui->radio_align_top,
                 ui->radio_align_bottom, ui->radio_align_left,  ui->radio_align_right};
    // The clicked signal comes from a user's click and not from setChecked(), so refresh() can set
    // the radios without calling the slot.
    connect(ui->radio_arrange_hor, &QAbstractButton::clicked, this, &TextPropertyDialog::on_arrange_changed);
    connect(ui->radio_arrange_ver, &QAbstractButton::clicked, this, &TextPropertyDialog::on_arrange_changed);

    // Spacing may be negative, which draws characters or rows together; the width factor and the
    // radius start at 0.01 and so cannot become zero.
    ui->edit_charSpace->setRange(-1000, 1000, 2);
    ui->edit_rowSpace->setRange(-1000, 1000, 2);
    ui->edit_charWidthScale->setRange(0.01, 1000, 2);
    ui->edit_arc_offsetx->setRange(-5000, 5000, 2);
    ui->edit_arc_offsety->setRange(-5000, 5000, 2);
    ui->edit_arc_radius->setRange(0.01, 5000, 2);
    ui->edit_arc_startAngle->setRange(0, 360, 2);
    ui->edit_arc_angleSweep->setRange(0, 360, 2);

    ui->label_8->hide();
    ui->label_15->hide();
    ui->edit_arc_offsetx->hide();
    ui->edit_arc_offsety->hide();
    // Fills the form from the default record, so the fields agree with m_param even before
    // setParam() is called.
    refresh();
}

TextPropertyDialog::~TextPropertyDialog() = default;

void TextPropertyDialog::setParam(DS_Text param)
{
    m_param = std::move(param);
    refresh();
}

int TextPropertyDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

int TextPropertyDialog::alignment() const
{
    return m_arrange.alignment();
}

void TextPropertyDialog::setAlignment(int align)
{
    m_arrange.showAlignment(align);
}

// The numbers 0, 1 and 2 are what the record stores and what setSpaceType() expects. Edge and auto
// are tested by name; 2 is also the result when no button is checked.
int TextPropertyDialog::spaceType() const
{
    if (ui->radio_spacetype_auto->isChecked())
        return 0;
    if (ui->radio_spacetype_edge->isChecked())
        return 1;
    return 2;
}

void TextPropertyDialog::setSpaceType(int type)
{
    ui->radio_spacetype_auto->setChecked(type == 0);
    ui->radio_spacetype_edge->setChecked(type == 1);
    ui->radio_spacetype_center->setChecked(type == 2);
}

void TextPropertyDialog::setArrangement(bool horizontal)
{
    m_arrange.setArrangement(horizontal);
    ui->check_lefttoright->setVisible(horizontal);
    ui->check_toptobottom->setVisible(!horizontal);
}

void TextPropertyDialog::on_arrange_changed()
{
    // Any sender other than the vertical radio counts as horizontal.
    setArrangement(sender() != ui->radio_arrange_ver);
}

void TextPropertyDialog::refresh()
{
    const TextParam& text = m_param.textParam;
    const TextContentParam& content = m_param.textContentParam;
    const PathTextParam& path = m_param.pathTextParam;
    // The alignment must be shown before the arrangement is set, because setArrangement() checks
    // the alignment it finds. A vertical text stored with left alignment thus appears centred, and
    // applyForm() writes the centre back.
    setAlignment(int(content.getCharAlignType()));
    setArrangement(!content.getVerticalText());
    ui->check_lefttoright->setChecked(content.getLeftToRight());
    ui->check_toptobottom->setChecked(content.getTopToBottom());
    ui->check_bold->setChecked(text.getBold());
    ui->check_italic->setChecked(text.getItalic());
    ui->check_dot->setChecked(text.getDotted());

    setSpaceType(int(text.getCharSpaceType()));
    ui->edit_charSpace->setValue(text.getCharSpace());
    ui->edit_rowSpace->setValue(content.getLineSpace());
    ui->edit_charWidthScale->setValue(text.getCharWidthFactor());
    ui->check_charEqualWidth->setChecked(text.getMonoSpaced());
    ui->check_fixedWidth->setChecked(content.getFixedSize());

    ui->group_arc->setChecked(path.getEnabled());
    ui->edit_arc_radius->setValue(path.getRadius());
    ui->edit_arc_startAngle->setValue(path.getBaseAngle());
    ui->edit_arc_angleSweep->setValue(path.getFixedAngle());
    ui->check_arc_fixedSweep->setChecked(path.getEnableFixedAngle());
    ui->check_arc_clockwise->setChecked(path.getClockwise());
    // Any nonzero side shows as checked; applyForm() writes it back as 1.
    ui->check_arc_outdirection->setChecked(path.getSide() != 0);
    // The offsets are not offered: whatever the record held, the text goes back on its circle.
    ui->edit_arc_offsetx->setValue(0);
    ui->edit_arc_offsety->setValue(0);
}

void TextPropertyDialog::applyForm()
{
    TextParam& text = m_param.textParam;
    TextContentParam& content = m_param.textContentParam;
    PathTextParam& path = m_param.pathTextParam;
    content.changeCharAlignType(alignment());
    // Taken from the horizontal radio alone, so a form with neither radio checked would give a
    // vertical text.
    content.changeVerticalText(!ui->radio_arrange_hor->isChecked());
    content.changeLeftToRight(ui->check_lefttoright->isChecked());
    content.changeTopToBottom(ui->check_toptobottom->isChecked());

    text.changeBold(ui->check_bold->isChecked());
    text.changeItalic(ui->check_italic->isChecked());
    text.changeDotted(ui->check_dot->isChecked());
    // Written whether or not italic is checked, so an angle the record held before is replaced by
    // the fixed one.
    text.changeItalicAngle(kItalicAngle);
    text.changeCharSpaceType(spaceType());
    text.changeCharSpace(ui->edit_charSpace->value());

    content.changeLineSpace(ui->edit_rowSpace->value());
    text.changeCharWidthFactor(ui->edit_charWidthScale->value());
    text.changeMonoSpaced(ui->check_charEqualWidth->isChecked());
    content.changeFixedSize(ui->check_fixedWidth->isChecked());

    path.changeEnabled(ui->group_arc->isChecked());
    // These hidden fields were set to 0 by refresh(), so applying the form clears the offsets of
    // the record.
    path.changeOffsetX(ui->edit_arc_offsetx->value());
    path.changeOffsetY(ui->edit_arc_offsety->value());
    // The circle is written even when group_arc is unchecked. The field's lower limit of 0.01 is
    // ten times kMinRadius, so a radius within the field's range passes the floor unchanged.
    path.setCirclePath(std::max(kMinRadius, ui->edit_arc_radius->value()), ui->check_arc_clockwise->isChecked(),
                       ui->check_arc_fixedSweep->isChecked(), ui->edit_arc_startAngle->value(),
                       ui->edit_arc_angleSweep->value());
    path.changeSide(ui->check_arc_outdirection->isChecked() ? 1 : 0);
}

void TextPropertyDialog::on_btn_ok_clicked()
{
    applyForm();
    accept();
}

void TextPropertyDialog::on_btn_cancel_clicked()
{
    // The fields are dropped without being read; m_param stays as the last setParam() or Apply
    // left it.
    reject();
}

void TextPropertyDialog::on_btn_apply_clicked()
{
    // The form is written first, so the signal carries the current fields. The dialog stays open
    // and further edits start from the applied record.
    applyForm();
    emit signal_apply(m_param);
}
