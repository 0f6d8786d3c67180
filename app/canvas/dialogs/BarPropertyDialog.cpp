/*
 * Moves a bar code record between m_param and the form: setParam and load fill the fields,
 * readAndCheck writes them back and tests the result. OK and Apply share that check; OK then
 * closes the dialog, while Apply emits the record and leaves it open. The text settings go through
 * the codetext functions, which use the font combo's index as an index into m_fontList, so the two
 * must keep the same order.
 */
#include "BarPropertyDialog.h"
#include "ui_BarPropertyDialog.h"

#include "CodeTextForm.h"
#include "canvas/items/BarCodeObject.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "core/utils/Display.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QPixmap>

BarPropertyDialog::BarPropertyDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::BarPropertyDialog>())
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &BarPropertyDialog::onNotifyLanguage);
    // Must run before load(), which looks the record's font up in m_fontList.
    m_fontList = codetext::setUp(ui->combo_text_font, ui->combo_text_penID, ui->group_fill, ui->edit_text_height,
                                 {ui->edit_text_offsetx, ui->edit_text_offsety, ui->edit_space});
    for (CNumberDoubleEdit* margin :
         {ui->edit_margin_top, ui->edit_margin_bottom, ui->edit_margin_left, ui->edit_margin_right})
        margin->setRange(0, 9999, 2);
    ui->edit_width->setRange(0.01, 5000, 2);
    ui->label_icon->setMaximumWidth(ostrivane::Display_PointsToPixels(90));
    ui->widget_hint->setMaximumHeight(ostrivane::Display_PointsToPixelsY(52.5));
    load();
}

BarPropertyDialog::~BarPropertyDialog() = default;

int BarPropertyDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void BarPropertyDialog::retranslate()
{
    ui->retranslateUi(this);
}

void BarPropertyDialog::onNotifyLanguage()
{
    retranslate();
}

// Codes 8 and 18 pass, 0 and 9 do not. load uses the answer to show or hide the box, readAndCheck
// to keep the flag off for other types.
bool BarPropertyDialog::offersCheckDigit(int codeType)
{
    return (codeType >= 1 && codeType <= 8) || codeType == 18;
}

void BarPropertyDialog::setParam(const DS_BarCode& param)
{
    m_param = param;
    QString note = Translate::barcodeDescription(m_param.codeType);
    // A type without a description shows its name instead, so the note is not left blank when a
    // name exists.
    if (note.isEmpty())
        note = Translate::barcodeTypeName(m_param.codeType, QString());
    ui->edit_note->setPlainText(note);
    ui->label_icon->setPixmap(QPixmap(Translate::barcodeImagePath(m_param.codeType)));
    load();
}

void BarPropertyDialog::load()
{
    const bool checkDigit = offersCheckDigit(m_param.codeType);
    ui->check_sum->setVisible(checkDigit);
    // With the box hidden the user could not turn the flag off, so it is cleared in the record
    // itself.
    if (!checkDigit)
        m_param.flags.setBit(BarCodeFlag::CheckDigit, false);
    // The margin array runs top, bottom, left, right; readAndCheck writes it in the same order.
    ui->edit_margin_top->setValue(m_param.margin[0]);
    ui->edit_margin_bottom->setValue(m_param.margin[1]);
    ui->edit_margin_left->setValue(m_param.margin[2]);
    ui->edit_margin_right->setValue(m_param.margin[3]);
    ui->edit_width->setValue(m_param.moduleWidth);
    ui->check_reverse->setChecked(m_param.reverse);
    ui->check_sum->setChecked(m_param.flags.bit(BarCodeFlag::CheckDigit));
    codetext::load(ui.get(), m_param, m_fontList, BarCodeFlag::TextShown, BarCodeFlag::TextStandaloneFill,
                   BarCodeFlag::TextMask);
}

bool BarPropertyDialog::readAndCheck()
{
    // The whole record is copied before any field is read, because the check needs the new values
    // in m_param and a failure has to undo them all.
    const DS_BarCode kept = m_param;
    m_param.margin = {ui->edit_margin_top->value(), ui->edit_margin_bottom->value(), ui->edit_margin_left->value(),
                      ui->edit_margin_right->value()};
    m_param.moduleWidth = ui->edit_width->value();
    m_param.reverse = ui->check_reverse->isChecked();
    m_param.flags.setBit(BarCodeFlag::CheckDigit, offersCheckDigit(m_param.codeType) && ui->check_sum->isChecked());
    codetext::read(ui.get(), m_param, m_fontList, BarCodeFlag::TextShown, BarCodeFlag::TextStandaloneFill,
                   BarCodeFlag::TextMask);

    const SdkError err = BarCodeObject::checkParam(m_param);
    if (err == kErrSuccess)
        return true;
    CMessageBox::show(this, Translate::sdkErrorText(err), CMessageBox::titleTip(), CMessageBox::Ok);
    // A rejected record is rolled back and shown again, so everything typed since the last good
    // record is replaced, not just the value that failed.
    m_param = kept;
    load();
    return false;
}

void BarPropertyDialog::on_btn_ok_clicked()
{
    if (readAndCheck())
        accept();
}

void BarPropertyDialog::on_btn_apply_clicked()
{
    if (readAndCheck())
        emit signal_apply(m_param);
}

void BarPropertyDialog::on_btn_cancel_clicked()
{
    reject();
}

void BarPropertyDialog::on_btn_fill_clicked()
{
    // An accepted fill goes into m_param at once, not through a form field; the next OK or Apply
    // checks it and hands it over with the rest.
    codetext::editFill(this, m_param.textFillParam);
}
