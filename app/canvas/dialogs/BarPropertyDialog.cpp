#include "BarPropertyDialog.h"
#include "ui_BarPropertyDialog.h"

#include "FillDialog.h"
#include "canvas/items/BarCodeObject.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "core/utils/Display.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/FormUtils.h"

#include <QPixmap>

BarPropertyDialog::BarPropertyDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::BarPropertyDialog>())
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &BarPropertyDialog::onNotifyLanguage);
    m_fontList = FontMgr::instance()->installedFontList();
    {
        const QSignalBlocker block(ui->combo_text_font);
        for (size_t i = 0; i < m_fontList.size(); ++i)
            ui->combo_text_font->addValueItem(QVariant(int(i)), QString::fromStdString(m_fontList[i]->name()));
    }
    fillPenComboBox(ui->combo_text_penID);
    ui->group_fill->hide();
    for (CNumberDoubleEdit* margin :
         {ui->edit_margin_top, ui->edit_margin_bottom, ui->edit_margin_left, ui->edit_margin_right})
        margin->setRange(0, 9999, 2);
    ui->edit_width->setRange(0.01, 5000, 2);
    ui->edit_text_height->setRange(1, 20, 0);
    for (CNumberDoubleEdit* edit : {ui->edit_text_offsetx, ui->edit_text_offsety, ui->edit_space})
        edit->setRange(-1000, 1000, 2);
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

bool BarPropertyDialog::offersCheckDigit(int codeType)
{
    return (codeType >= 1 && codeType <= 8) || codeType == 18;
}

void BarPropertyDialog::setParam(const DS_BarCode& param)
{
    m_param = param;
    QString note = Translate::barcodeDescription(m_param.codeType);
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
    if (!checkDigit)
        m_param.flags.setBit(BarCodeFlag::CheckDigit, false);
    ui->edit_margin_top->setValue(m_param.margin[0]);
    ui->edit_margin_bottom->setValue(m_param.margin[1]);
    ui->edit_margin_left->setValue(m_param.margin[2]);
    ui->edit_margin_right->setValue(m_param.margin[3]);
    ui->edit_width->setValue(m_param.moduleWidth);
    ui->check_reverse->setChecked(m_param.reverse);
    ui->check_sum->setChecked(m_param.flags.bit(BarCodeFlag::CheckDigit));
    ui->group_text->setChecked(m_param.flags.bit(BarCodeFlag::TextShown));
    const FontPtr font = m_param.textParam.getFont();
    int index = 0;
    for (size_t i = 0; font && i < m_fontList.size(); ++i) {
        if (m_fontList[i]->type() == font->type() && m_fontList[i]->name() == font->name()) {
            index = int(i);
            break;
        }
    }
    ui->combo_text_font->setCurrentIndexSilently(index);
    ui->edit_text_height->setValue(m_param.textParam.getFontSize());
    ui->edit_text_offsetx->setValue(m_param.textOffset.x());
    ui->edit_text_offsety->setValue(m_param.textOffset.y());
    ui->edit_space->setValue(m_param.textParam.getCharSpace());
    ui->combo_text_penID->setCurrentValue(QVariant(int(m_param.textPenNo)));
    ui->group_fill->setChecked(m_param.flags.bit(BarCodeFlag::TextStandaloneFill));
    ui->group_text_custom->setChecked(m_param.flags.bit(BarCodeFlag::TextMask));
    ui->edit_text_custom->setPlainText(QString::fromStdWString(m_param.textMask));
}

bool BarPropertyDialog::readAndCheck()
{
    const DS_BarCode kept = m_param;
    m_param.margin = {ui->edit_margin_top->value(), ui->edit_margin_bottom->value(), ui->edit_margin_left->value(),
                      ui->edit_margin_right->value()};
    m_param.moduleWidth = ui->edit_width->value();
    m_param.reverse = ui->check_reverse->isChecked();
    m_param.flags.setBit(BarCodeFlag::CheckDigit, offersCheckDigit(m_param.codeType) && ui->check_sum->isChecked());
    m_param.flags.setBit(BarCodeFlag::TextShown, ui->group_text->isChecked());
    const int font = ui->combo_text_font->currentIndex();
    if (font >= 0 && font < int(m_fontList.size()))
        m_param.textParam.changeFont(m_fontList[size_t(font)]);
    m_param.textParam.changeFontSize(float(ui->edit_text_height->value()));
    m_param.textOffset = Point2dConcept<double>(ui->edit_text_offsetx->value(), ui->edit_text_offsety->value());
    m_param.textParam.changeCharSpace(ui->edit_space->value());
    m_param.textPenNo = uint8_t(ui->combo_text_penID->currentValue().toInt());
    m_param.flags.setBit(BarCodeFlag::TextStandaloneFill, ui->group_fill->isChecked());
    m_param.flags.setBit(BarCodeFlag::TextMask, ui->group_text_custom->isChecked());
    m_param.textMask = ui->edit_text_custom->toPlainText().toStdWString();

    const SdkError err = BarCodeObject::checkParam(m_param);
    if (err == kErrSuccess)
        return true;
    CMessageBox::show(this, Translate::sdkErrorText(err), CMessageBox::titleTip(), CMessageBox::Ok);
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
    FillDialog dialog(this);
    dialog.setParam(FillDialogParam(m_param.textFillParam));
    if (dialog.exec() == QDialog::Accepted)
        m_param.textFillParam = FillParam(dialog.getParam());
}
