#pragma once

// The human-readable text group that the bar code and 2-D code property dialogs share: the font,
// pen, size, spacing, offset, own fill and custom text of the text printed with a code. Both forms
// name these controls alike, so one set of functions loads and reads either; the records differ
// only in their flag type.

#include "shape/Fonts.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CPlainTextEdit.h"

#include <QGroupBox>

#include <initializer_list>
#include <vector>

class QWidget;
struct FillParam;

namespace codetext {

// Fills the font combo with the installed fonts (data = index) and returns them; fills the pen
// combo, hides the fill group and sets the ranges of the text's number fields.
std::vector<FontPtr> setUp(CComboBox* fonts, CComboBox* pens, QGroupBox* fill, CNumberDoubleEdit* height,
                           std::initializer_list<CNumberDoubleEdit*> spans);
// The place of `font` in `fonts` (same type and name), 0 when it is not there.
int fontIndex(const std::vector<FontPtr>& fonts, const FontPtr& font);
// Runs the fill dialog over `fill`; an accepted run replaces it.
void editFill(QWidget* parent, FillParam& fill);

template <class Form, class Record, class Flag>
void load(Form* ui, const Record& r, const std::vector<FontPtr>& fonts, Flag shown, Flag standaloneFill, Flag mask)
{
    ui->group_text->setChecked(r.flags.bit(shown));
    ui->combo_text_font->setCurrentIndexSilently(fontIndex(fonts, r.textParam.getFont()));
    ui->edit_text_height->setValue(r.textParam.getFontSize());
    ui->edit_text_offsetx->setValue(r.textOffset.x());
    ui->edit_text_offsety->setValue(r.textOffset.y());
    ui->edit_space->setValue(r.textParam.getCharSpace());
    ui->combo_text_penID->setCurrentValue(QVariant(int(r.textPenNo)));
    ui->group_fill->setChecked(r.flags.bit(standaloneFill));
    ui->group_text_custom->setChecked(r.flags.bit(mask));
    ui->edit_text_custom->setPlainText(QString::fromStdWString(r.textMask));
}

template <class Form, class Record, class Flag>
void read(const Form* ui, Record& r, const std::vector<FontPtr>& fonts, Flag shown, Flag standaloneFill, Flag mask)
{
    r.flags.setBit(shown, ui->group_text->isChecked());
    const int font = ui->combo_text_font->currentIndex();
    if (font >= 0 && font < int(fonts.size()))
        r.textParam.changeFont(fonts[size_t(font)]);
    r.textParam.changeFontSize(float(ui->edit_text_height->value()));
    r.textOffset = {ui->edit_text_offsetx->value(), ui->edit_text_offsety->value()};
    r.textParam.changeCharSpace(ui->edit_space->value());
    r.textPenNo = uint8_t(ui->combo_text_penID->currentValue().toInt());
    r.flags.setBit(standaloneFill, ui->group_fill->isChecked());
    r.flags.setBit(mask, ui->group_text_custom->isChecked());
    r.textMask = ui->edit_text_custom->toPlainText().toStdWString();
}

} // namespace codetext
