/*
 * Edits a copy of a 2-D code record, m_param, through a form whose choices depend on the code
 * type. setParam fills the option lists and then refresh shows the record; applyForm goes the
 * other way, checks the result and rolls back if it is refused. OK and Apply share applyForm and
 * differ only in what follows success: closing the dialog, or emitting the record with the dialog
 * still open.
 */
#include "QrCodePropertyDialog.h"
#include "ui_QrCodePropertyDialog.h"

#include "CodeTextForm.h"
#include "canvas/items/QrCodeObject.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/UiPropertyObj.h"

#include <QPixmap>
#include <QSignalBlocker>

namespace {

// The drawing modes offered (QRcodeMode values); the others have names but are not offered.
constexpr quint8 kOfferedModes[] = {0, 1, 2, 3, 5, 8};

// Fills a combo with a capability list; false when the list is missing or empty.
bool fillOptions(CComboBox* box, const CapabilityList& list)
{
    // Clearing and refilling change the current index, which must not be signalled as a user's
    // choice.
    const QSignalBlocker block(box);
    box->clear();
    if (!list)
        return false;
    for (const CapabilityItem* item : *list)
        box->addUtf8Item(QVariant(item->value), item->name);
    return !list->empty();
}

int currentData(const CComboBox* box)
{
    // A combo without a selection counts as 0, so applyForm stores 0 for an option the code type
    // does not offer.
    return box->currentIndex() < 0 ? 0 : box->currentValue().toInt();
}

} // namespace

QrCodePropertyDialog::QrCodePropertyDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::QrCodePropertyDialog>())
{
    ui->setupUi(this);
    initStyle();
    // Without an application context the dialog still works but does not follow language changes.
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &QrCodePropertyDialog::onNotifyLanguage);
    m_fontList = codetext::setUp(ui->combo_text_font, ui->combo_text_penID, ui->group_fill, ui->edit_text_height,
                                 {ui->edit_space, ui->edit_text_offsetx, ui->edit_text_offsety});
    {
        const QSignalBlocker block(ui->combo_mode);
        for (quint8 mode : kOfferedModes)
            ui->combo_mode->addValueItem(QVariant(int(mode)), Translate::qrModeName(mode));
    }
    ui->edit_ration->setRange(1, 100, 0);
    // The record holds the inner blank blocks in 8 bits.
    ui->edit_bank->setRange(0, 255, 0);
    ui->edit_scalex->setRange(1, 100, 0);
    ui->edit_scaley->setRange(1, 100, 0);
    setScaledMaximumHeight(ui->widget_hint, 70);
    ui->check_direction->hide();
    // Shows a default record; the version, level, row and mask lists are filled only by setParam.
    refresh();
}

QrCodePropertyDialog::~QrCodePropertyDialog() = default;

int QrCodePropertyDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void QrCodePropertyDialog::retranslate()
{
    ui->retranslateUi(this);
}

void QrCodePropertyDialog::onNotifyLanguage()
{
    retranslate();
}

void QrCodePropertyDialog::setParam(const DS_QrCode& param)
{
    m_param = param;
    QString note = Translate::barcodeDescription(m_param.codeType);
    // A type without a description shows its name instead.
    if (note.isEmpty())
        note = Translate::barcodeTypeName(m_param.codeType, QString());
    ui->edit_note->setPlainText(note);
    ui->label_icon->setPixmap(QPixmap(Translate::barcodeImagePath(m_param.codeType)));
    // The lists must be filled before refresh, which selects entries by value and would find none
    // of the new type's choices.
    fillCodeOptions(m_param.codeType);
    refresh();
}

void QrCodePropertyDialog::fillCodeOptions(int codeType)
{
    // Each call starts the lists afresh, so a second record of another type offers its own choices.
    ui->combo_level->setEnabled(fillOptions(ui->combo_level, BarcodeProperty::supportedECCOptions(codeType)));
    ui->combo_version->setEnabled(fillOptions(ui->combo_version, BarcodeProperty::supportedSizeOptions(codeType)));
    const bool rows = fillOptions(ui->combo_row, BarcodeProperty::supportedRowsOptions(codeType));
    // The row choice disappears when the type has none, whereas the level, version and mask boxes
    // are only disabled.
    ui->combo_row->setVisible(rows);
    ui->label_row->setVisible(rows);
    ui->combo_mask->setEnabled(fillOptions(ui->combo_mask, BarcodeProperty::supportedMaskOptions(codeType)));
}

void QrCodePropertyDialog::refresh()
{
    ui->check_gs1->setVisible(m_param.isDataMatrix());
    // Runs before the boxes are set, so that they show the adjusted GS1 fields; it changes m_param
    // itself, not only the form.
    m_param.normalizeGs1();
    ui->combo_version->setCurrentValue(QVariant(int(m_param.matrixSize)));
    ui->combo_level->setCurrentValue(QVariant(int(m_param.eccLevel)));
    ui->combo_row->setCurrentValue(QVariant(int(m_param.rows)));
    ui->combo_mask->setCurrentValue(QVariant(int(m_param.dataMask)));
    ui->combo_mode->setCurrentValue(QVariant(m_param.mode));
    ui->edit_ration->setValue(m_param.ratio);
    ui->edit_scalex->setValue(m_param.multiplierX);
    ui->edit_scaley->setValue(m_param.multiplierY);
    ui->edit_bank->setValue(m_param.deleteInnerBlock);
    ui->check_reverse->setChecked(m_param.reverse);
    ui->check_dual->setChecked(m_param.dualDirection);
    ui->check_gs1->setChecked(m_param.gs1);
    ui->check_gs1Separ->setChecked(m_param.gsSeparator);
    ui->check_bracket->setChecked(m_param.gsBrackets);
    codetext::load(ui.get(), m_param, m_fontList, QRcodeFlag::TextShown, QRcodeFlag::TextStandaloneFill,
                   QRcodeFlag::TextMask);
}

// Writes the whole form into m_param, then has the record checked. True means m_param holds the
// accepted values; on false the user has seen the error and both record and form are back at their
// former state.
bool QrCodePropertyDialog::applyForm()
{
    // Copied before the first field is written, because the check needs the complete new record
    // and a refusal must undo all of it.
    const DS_QrCode kept = m_param;
    m_param.matrixSize = int16_t(currentData(ui->combo_version));
    m_param.eccLevel = int8_t(currentData(ui->combo_level));
    m_param.rows = uint8_t(currentData(ui->combo_row));
    m_param.dataMask = uint16_t(currentData(ui->combo_mask));
    m_param.mode = currentData(ui->combo_mode);
    // The ranges set in the constructor, 1 to 100 and 0 to 255, fit the 8-bit fields these values
    // are cast to.
    m_param.ratio = uint8_t(ui->edit_ration->value());
    m_param.multiplierX = uint8_t(ui->edit_scalex->value());
    m_param.multiplierY = uint8_t(ui->edit_scaley->value());
    m_param.deleteInnerBlock = uint8_t(ui->edit_bank->value());
    m_param.reverse = ui->check_reverse->isChecked();
    m_param.dualDirection = ui->check_dual->isChecked();
    m_param.gs1 = ui->check_gs1->isChecked();
    m_param.gsSeparator = ui->check_gs1Separ->isChecked();
    m_param.gsBrackets = ui->check_bracket->isChecked();
    // Read before the check, so the text settings are judged together with the code settings.
    codetext::read(ui.get(), m_param, m_fontList, QRcodeFlag::TextShown, QRcodeFlag::TextStandaloneFill,
                   QRcodeFlag::TextMask);

    const SdkError err = QrCodeObject::checkParam(m_param);
    if (err == kErrSuccess)
        return true;
    CMessageBox::show(this, Translate::sdkErrorText(err), CMessageBox::titleTip(), CMessageBox::Ok);
    m_param = kept;
    // Replaces the refused entries on screen; otherwise the form would show values that m_param no
    // longer holds.
    refresh();
    return false;
}

void QrCodePropertyDialog::on_btn_ok_clicked()
{
    // A refused record keeps the dialog open for correction.
    if (applyForm())
        accept();
}

void QrCodePropertyDialog::on_btn_cancel_clicked()
{
    reject();
}

void QrCodePropertyDialog::on_btn_apply_clicked()
{
    // The applied values stay in m_param, so a later refused entry falls back to them and not to
    // the record first given.
    if (applyForm())
        emit signal_apply(m_param);
}

void QrCodePropertyDialog::on_btn_fill_clicked()
{
    // Works on the fill settings of the held record without calling applyForm, so entries pending
    // in the other fields are neither checked nor stored at this point.
    codetext::editFill(this, m_param.textFillParam);
}
